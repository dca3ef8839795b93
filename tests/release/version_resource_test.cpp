// The version resource of both Windows programs, read back the way Explorer's
// file properties read it: the numeric version, the product name and the
// version texts all give the release version of the build. The programs are
// those of the build, or those in $CHROMARK_PROGRAM_DIR when it is set.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Program {
  const char* file;
  const char* description;
};

const Program programs[] = {
    {"chromark.exe", "Chromark: C, C++ and Java source to coloured HTML pages"},
    {"chromark-convert.exe", "Chromark command-line converter"},
};

std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string text(const std::vector<char>& block, const wchar_t* name) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return "(missing)";
  std::wstring wide(static_cast<const wchar_t*>(value));
  return std::string(wide.begin(), wide.end());
}

void PrintTo(const Program& program, std::ostream* out) { *out << program.file; }

class VersionResource : public ::testing::TestWithParam<Program> {};

TEST_P(VersionResource, CarriesTheReleaseVersion) {
  // The release checks point the test at the programs of a package.
  const char* folder = std::getenv("CHROMARK_PROGRAM_DIR");
  const std::wstring path = widened(std::string(folder ? folder : CHROMARK_PROGRAM_DIR) + "/" + GetParam().file);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_NE(size, 0u) << GetParam().file << ": no version resource";
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(CHROMARK_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, patch));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(text(block, L"ProductName"), "Chromark");
  EXPECT_EQ(text(block, L"FileVersion"), CHROMARK_VERSION);
  EXPECT_EQ(text(block, L"ProductVersion"), CHROMARK_VERSION);
  EXPECT_EQ(text(block, L"FileDescription"), GetParam().description);
  EXPECT_EQ(text(block, L"OriginalFilename"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionResource, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& row) {
                           return row.index == 0 ? std::string("chromark") : std::string("chromark_convert");
                         });

}  // namespace
