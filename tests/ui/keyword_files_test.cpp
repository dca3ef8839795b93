// The keyword files: written out at every start from the program's own data,
// at the root of drive C:, and chosen by language for every conversion.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

constexpr char kCppPath[] = "c:\\pelkor.tok";
constexpr char kJavaPath[] = "c:\\tumbrel.tok";

std::string builtIn(const char* name) { return readFile(std::string(CHROMARK_SOURCE_DIR) + "/resources/" + name); }

std::string resourceBytes(int id) {
  HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), "Text");
  if (!resource) return {};
  const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, resource)));
  return std::string(bytes, ::SizeofResource(nullptr, resource));
}

TEST(KeywordFiles, StartWritesBothListsByteForByte) {
  ::DeleteFileA(kCppPath);
  ::DeleteFileA(kJavaPath);
  MainDialog dialog;
  ASSERT_TRUE(dialog.Create());
  std::string cpp = builtIn("pelkor.tok");
  std::string java = builtIn("tumbrel.tok");
  ASSERT_FALSE(cpp.empty());
  ASSERT_FALSE(java.empty());
  EXPECT_EQ(resourceBytes(IDR_CPP_KEYWORDS), cpp);
  EXPECT_EQ(resourceBytes(IDR_JAVA_KEYWORDS), java);
  EXPECT_EQ(readFile(kCppPath), cpp);
  EXPECT_EQ(readFile(kJavaPath), java);
  dialog.DestroyWindow();
}

TEST(KeywordFiles, AnEditedFileIsReplacedAtTheNextStart) {
  {
    MainDialog first;
    ASSERT_TRUE(first.Create());
    first.DestroyWindow();
  }
  std::string edited(20000, 'x');  // longer than the list, so a left-over tail would show
  writeFile(kCppPath, edited);
  writeFile(kJavaPath, "class\r\n");
  MainDialog second;
  ASSERT_TRUE(second.Create());
  EXPECT_EQ(readFile(kCppPath), builtIn("pelkor.tok"));
  EXPECT_EQ(readFile(kJavaPath), builtIn("tumbrel.tok"));
  second.DestroyWindow();
}

TEST(KeywordFiles, AFileThatCannotBeReplacedKeepsItsPath) {
  writeFile(kCppPath, "mine\r\n");
  // Held open by someone who shares it with nobody.
  HANDLE held = ::CreateFileA(kCppPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  MainDialog dialog;
  bool created = dialog.Create();
  ::CloseHandle(held);
  ASSERT_TRUE(created);
  EXPECT_STREQ(dialog.keywordPathFor(0), kCppPath);
  EXPECT_EQ(readFile(kCppPath), "mine\r\n");
  EXPECT_EQ(readFile(kJavaPath), builtIn("tumbrel.tok"));
  dialog.DestroyWindow();
}

TEST(KeywordFiles, AnyNonZeroFlagMeansJava) {
  MainDialog dialog;
  EXPECT_STREQ(dialog.keywordPathFor(0), "");
  EXPECT_STREQ(dialog.keywordPathFor(1), "");
  ASSERT_TRUE(dialog.Create());
  struct Case {
    int javaMode;
    const char* path;
  };
  for (Case c : {Case{0, kCppPath}, Case{1, kJavaPath}, Case{2, kJavaPath}, Case{-1, kJavaPath}}) {
    EXPECT_STREQ(dialog.keywordPathFor(c.javaMode), c.path) << c.javaMode;
  }
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace ui_test
