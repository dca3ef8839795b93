// "HTML로 변환": the text of the edit box is saved to a temporary source file,
// converted in the language the radio buttons chose, and its page opened in
// the browser. All of it on the interface thread, in one press.
#include <cstring>
#include <string>

#include "engine/html_converter.h"
#include "framework/program_text.h"
#include "jobs/cp949_text.h"
#include "jobs/file_handle.h"
#include "ui/launcher.h"
#include "ui/main_dialog.h"

namespace {

// Fewer bytes than this, once trimmed, are taken for an empty box.
constexpr size_t kShortestText = 10;
constexpr char kTooShortMessage[] = "내용을 입력 해주세요";
constexpr char kTooShortCaption[] = "알림";
constexpr wchar_t kFolderVariable[] = L"TEMP";
// Appended to the folder as it stands, with or without a backslash at its end.
constexpr char kSourceName[] = "\\pelkor0001.cpp";
constexpr DWORD kPathBufferSize = 1024;

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The length of the text without the white space around it. Steps over
// whole characters: only single-byte characters count as white space.
size_t trimmedLength(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && isWhiteSpace(text[begin])) ++begin;
  size_t end = begin;
  for (size_t at = begin; at < text.size();) {
    int length = cp949::charLength(text.c_str() + at);
    if (length > 1 || !isWhiteSpace(text[at])) end = at + length;
    at += length;
  }
  return end - begin;
}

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

void MainDialog::convertTypedText() {
  std::string text = sourceEdit.GetWindowText();
  // Only the length test sees the trimmed text; the file gets all of it.
  if (trimmedLength(text) < kShortestText) {
    ::MessageBoxW(GetSafeHwnd(), fw::toWide(kTooShortMessage).c_str(), fw::toWide(kTooShortCaption).c_str(), MB_OK);
    return;
  }

  char path[kPathBufferSize];
  if (!chooseFolder(path, sizeof path)) return;
  // A source path the converter would refuse gets nothing written, converted
  // or opened, like any other path that cannot be made here; within that
  // limit the page's name always fits the buffer.
  if (std::strlen(path) + std::strlen(kSourceName) > HtmlConverter::MaxSourcePathLength) return;
  std::strcat(path, kSourceName);

  {
    FileHandle file(createFileAnew(path));
    if (!file.valid()) return;
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

  HtmlConverter converter;
  convertSource(converter, path, javaMode);
  std::strcat(path, HtmlConverter::PageSuffix);
  launcher().launch("open", "iexplore.exe", path, SW_SHOW);
}
