#include "jobs/typed_text.h"

#include <string>

#include "engine/html_converter.h"
#include "jobs/cp949_text.h"
#include "jobs/file_handle.h"
#include "jobs/keyword_files.h"

namespace {

// Fewer bytes than this, once trimmed, are taken for an empty box.
constexpr size_t kShortestText = 10;
constexpr wchar_t kFolderVariable[] = L"TEMP";
// Appended to the folder as it stands, with or without a backslash at its end.
constexpr wchar_t kSourceName[] = L"\\pelkor0001.cpp";
constexpr DWORD kPathBufferSize = 1024;

// The folder for the temporary file: TEMP when it is set, else the current
// directory. False when the folder does not fit the buffer. Wide, so that a
// folder whose name the system's code page cannot hold is reached all the
// same.
bool chooseFolder(std::wstring& folder) {
  wchar_t value[kPathBufferSize];
  ::SetLastError(ERROR_SUCCESS);
  DWORD length = ::GetEnvironmentVariableW(kFolderVariable, value, kPathBufferSize);
  if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    length = ::GetCurrentDirectoryW(kPathBufferSize, value);
    if (length == 0 || length >= kPathBufferSize) return false;
  }
  if (length >= kPathBufferSize) return false;
  folder.assign(value, length);
  return true;
}

}  // namespace

TypedTextResult convertTypedText(const std::string& text, Language language, const KeywordFiles& keywords) {
  // Only the length test sees the trimmed text; the file gets all of it.
  if (cp949::trimmed(text).size() < kShortestText) return {TypedTextResult::TooShort, {}};

  std::wstring path;
  if (!chooseFolder(path)) return {TypedTextResult::NotSaved, {}};
  // A source path the converter would refuse gets nothing written, converted
  // or opened, like any other path that cannot be made here.
  path += kSourceName;
  if (path.size() > HtmlConverter::MaxSourcePathLength) return {TypedTextResult::NotSaved, {}};

  {
    FileHandle file(createFileAnew(path.c_str()));
    if (!file.valid()) return {TypedTextResult::NotSaved, {}};
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

  HtmlConverter converter;
  // The page is opened whatever the conversion made of it: an older page at
  // that path is better than nothing, and a missing one is the browser's to say.
  keywords.convert(converter, path.c_str(), language);
  return {TypedTextResult::Converted, HtmlConverter::pagePathOf<wchar_t>(path)};
}
