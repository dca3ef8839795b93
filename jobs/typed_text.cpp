#include "jobs/typed_text.h"

#include <cstring>

#include "engine/html_converter.h"
#include "jobs/cp949_text.h"
#include "jobs/file_handle.h"
#include "jobs/keyword_files.h"

namespace {

// Fewer bytes than this, once trimmed, are taken for an empty box.
constexpr size_t kShortestText = 10;
constexpr wchar_t kFolderVariable[] = L"TEMP";
// Appended to the folder as it stands, with or without a backslash at its end.
constexpr char kSourceName[] = "\\pelkor0001.cpp";
constexpr DWORD kPathBufferSize = 1024;

// The folder for the temporary file: TEMP when it is set, else the current
// directory. False when the folder does not fit the buffer. TEMP is read wide
// and turned into the system's code page, as the file functions take it: the
// narrow call cuts a value with Korean in it short under Wine.
bool chooseFolder(char* folder, DWORD size) {
  wchar_t value[kPathBufferSize];
  ::SetLastError(ERROR_SUCCESS);
  DWORD length = ::GetEnvironmentVariableW(kFolderVariable, value, kPathBufferSize);
  if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    length = ::GetCurrentDirectoryA(size, folder);
    return length > 0 && length < size;
  }
  if (length >= kPathBufferSize) return false;
  if (length == 0) {
    folder[0] = '\0';
    return true;
  }
  int bytes = ::WideCharToMultiByte(CP_ACP, 0, value, static_cast<int>(length), folder, static_cast<int>(size) - 1,
                                    nullptr, nullptr);
  if (bytes <= 0) return false;
  folder[bytes] = '\0';
  return true;
}

}  // namespace

TypedTextResult convertTypedText(const std::string& text, Language language, const KeywordFiles& keywords) {
  // Only the length test sees the trimmed text; the file gets all of it.
  if (cp949::trimmed(text).size() < kShortestText) return {TypedTextResult::TooShort, {}};

  char path[kPathBufferSize];
  if (!chooseFolder(path, sizeof path)) return {TypedTextResult::NotSaved, {}};
  // A source path the converter would refuse gets nothing written, converted
  // or opened, like any other path that cannot be made here; within that
  // limit the page's name always fits the buffer.
  if (std::strlen(path) + std::strlen(kSourceName) > HtmlConverter::MaxSourcePathLength) {
    return {TypedTextResult::NotSaved, {}};
  }
  std::strcat(path, kSourceName);

  {
    FileHandle file(createFileAnew(path));
    if (!file.valid()) return {TypedTextResult::NotSaved, {}};
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

  HtmlConverter converter;
  // The page is opened whatever the conversion made of it: an older page at
  // that path is better than nothing, and a missing one is the browser's to say.
  keywords.convert(converter, path, language);
  std::strcat(path, HtmlConverter::PageSuffix);
  return {TypedTextResult::Converted, path};
}
