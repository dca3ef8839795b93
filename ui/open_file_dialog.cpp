#include "ui/open_file_dialog.h"

#include <cwchar>

namespace {

BOOL showSystemDialog(OPENFILENAMEW* ofn) { return ::GetOpenFileNameW(ofn); }

ShowOpenDialog showDialog = &showSystemDialog;

// The Explorer-style dialog takes a hook only together with OFN_ENABLEHOOK;
// ours leaves every message to the dialog.
UINT_PTR CALLBACK passEverythingOn(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The length of the string at `text`, never reaching past `end`.
size_t boundedLength(const wchar_t* text, const wchar_t* end) {
  const wchar_t* nul = wmemchr(text, L'\0', static_cast<size_t>(end - text));
  return nul ? static_cast<size_t>(nul - text) : static_cast<size_t>(end - text);
}

}  // namespace

ShowOpenDialog setShowOpenDialog(ShowOpenDialog show) {
  ShowOpenDialog previous = showDialog;
  showDialog = show ? show : &showSystemDialog;
  return previous;
}

OpenFileDialog::OpenFileDialog(DWORD flags, HWND owner) {
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file_;
  ofn.nMaxFile = kMaxFile;
  ofn.lpstrFileTitle = fileTitle_;
  ofn.nMaxFileTitle = kMaxFileTitle;
  // A hooked dialog can only be resized when it says so.
  ofn.Flags = flags | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_EXPLORER;
  ofn.lpfnHook = &passEverythingOn;
}

INT_PTR OpenFileDialog::DoModal() {
  if (!showDialog(&ofn)) return IDCANCEL;
  // Windows fails a selection that does not fit in the buffer; Wine fills the
  // buffer to the brim and reports success. Either way it is dropped whole,
  // rather than read as paths cut anywhere.
  return resultFits() ? IDOK : IDCANCEL;
}

bool OpenFileDialog::resultFits() const {
  const wchar_t* end = file_ + kMaxFile;
  const wchar_t* text = file_;
  size_t length = boundedLength(text, end);
  if (text + length == end) return false;
  bool several = (ofn.Flags & OFN_ALLOWMULTISELECT) && text + length + 1 < end && text[length + 1] != '\0';
  if (!several) return true;
  // The folder, the names, and the empty string that ends them.
  do {
    text += length + 1;
    if (text >= end) return false;
    length = boundedLength(text, end);
    if (text + length == end) return false;
  } while (length != 0);
  return true;
}

OpenFileDialog::Position OpenFileDialog::GetStartPosition() const { return file_[0] != '\0' ? file_ : nullptr; }

std::wstring OpenFileDialog::GetNextPathName(Position& position) const {
  const wchar_t* end = file_ + kRead;
  if (!position || position < file_ || position >= end) {
    position = nullptr;
    return {};
  }

  // One file: its full path, and nothing after it. Several: the folder first,
  // then the names, each ended by a NUL, and an empty string at the end.
  size_t folderLength = boundedLength(file_, end);
  const wchar_t* afterFolder = file_ + folderLength + 1;
  bool several = (ofn.Flags & OFN_ALLOWMULTISELECT) && afterFolder < end && *afterFolder != '\0';
  if (!several) {
    position = nullptr;
    return std::wstring(file_, folderLength);
  }

  const wchar_t* name = position == file_ ? afterFolder : position;
  size_t nameLength = boundedLength(name, end);
  const wchar_t* next = name + nameLength + 1;
  position = next < end && *next != '\0' ? next : nullptr;

  std::wstring path(file_, folderLength);
  // The root of a drive comes with its backslash already.
  if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
  path.append(name, nameLength);
  return path;
}
