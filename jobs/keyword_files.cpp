// The keyword files go to the root of drive C:, as they always have.
// Current Windows lets a standard user make folders but no files in the root
// of C:, and a 64-bit program gets no file virtualisation. So where no file
// can be made there and none stands there already, the list goes to the
// user's own folder instead, and where that fails too, conversions use the
// program's copy of the list directly: never a conversion without keywords
// merely because a disk is not writable.
#include "jobs/keyword_files.h"

#include <string>

#include "engine/html_converter.h"
#include "jobs/file_handle.h"

namespace {

constexpr char kResourceType[] = "Text";
// Always tried first: the root of drive C:.
constexpr wchar_t kKeywordFolder[] = L"c:";
// The per-user place: this variable's folder, with a folder of our own in it.
constexpr wchar_t kUserFolderVariable[] = L"LOCALAPPDATA";
constexpr wchar_t kUserSubfolder[] = L"Chromark";
// A longer value is no folder the file functions could reach anyway.
constexpr DWORD kUserFolderSize = 512;

bool writeWhole(const std::wstring& path, const void* bytes, DWORD size) {
  FileHandle file(createFileAnew(path.c_str()));
  if (!file.valid()) return false;
  DWORD written = 0;
  if (bytes) ::WriteFile(file.get(), bytes, size, &written, nullptr);
  return true;
}

// A file (not a folder) stands at path.
bool fileStandsAt(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes the list to the per-user folder; its path in `path` when that worked.
bool writeToUserFolder(const wchar_t* baseName, const void* bytes, DWORD size, std::wstring& path) {
  wchar_t folder[kUserFolderSize];
  DWORD length = ::GetEnvironmentVariableW(kUserFolderVariable, folder, kUserFolderSize);
  if (length == 0 || length >= kUserFolderSize) return false;
  const std::wstring ours = std::wstring(folder, length) + L"\\" + kUserSubfolder;
  ::CreateDirectoryW(ours.c_str(), nullptr);  // an existing folder is fine
  const std::wstring candidate = ours + L"\\" + baseName;
  if (!writeWhole(candidate, bytes, size)) return false;
  path = candidate;
  return true;
}

}  // namespace

void KeywordFiles::provision(WORD cppResource, WORD javaResource) {
  write(cppResource, L"pelkor.tok", cppPath_, cppBuiltIn_);
  write(javaResource, L"tumbrel.tok", javaPath_, javaBuiltIn_);
}

void KeywordFiles::write(WORD resourceId, const wchar_t* baseName, std::wstring& path, std::string_view& builtIn) {
  HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), kResourceType);
  if (!resource) return;
  HGLOBAL loaded = ::LoadResource(nullptr, resource);
  if (!loaded) return;
  DWORD size = ::SizeofResource(nullptr, resource);
  const void* bytes = ::LockResource(loaded);

  // The path is recorded only once the list is there to be written; it stays
  // recorded even when the file cannot be made, so that conversions read
  // whatever older file stands there (a list an administrator made read-only
  // is meant to be read).
  path = std::wstring(kKeywordFolder) + L"\\" + baseName;
  if (writeWhole(path, bytes, size) || fileStandsAt(path)) return;
  if (writeToUserFolder(baseName, bytes, size, path)) return;
  if (bytes) builtIn = std::string_view(static_cast<const char*>(bytes), size);
}

int KeywordFiles::convert(HtmlConverter& converter, const wchar_t* sourcePath, Language language) const {
  std::string_view list = language == Language::Java ? javaBuiltIn_ : cppBuiltIn_;
  if (list.empty()) return converter.convert(sourcePath, pathFor(language), language);
  return converter.convertWithKeywordText(sourcePath, reinterpret_cast<const unsigned char*>(list.data()), list.size(),
                                          language);
}
