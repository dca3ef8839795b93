#include "ui/open_file_dialog.h"

#include <cstring>

namespace {

BOOL showSystemDialog(OPENFILENAMEA* ofn) { return ::GetOpenFileNameA(ofn); }

ShowOpenDialog showDialog = &showSystemDialog;

// The Explorer-style dialog takes a hook only together with OFN_ENABLEHOOK;
// ours leaves every message to the dialog.
UINT_PTR CALLBACK passEverythingOn(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The length of the string at `text`, never reaching past `end`.
size_t boundedLength(const char* text, const char* end) {
  const void* nul = memchr(text, '\0', static_cast<size_t>(end - text));
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : static_cast<size_t>(end - text);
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
  const char* end = file_ + kMaxFile;
  const char* text = file_;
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

std::string OpenFileDialog::GetNextPathName(Position& position) const {
  const char* end = file_ + sizeof file_;
  if (!position || position < file_ || position >= end) {
    position = nullptr;
    return {};
  }

  // One file: its full path, and nothing after it. Several: the folder first,
  // then the names, each ended by a NUL, and an empty string at the end.
  size_t folderLength = boundedLength(file_, end);
  const char* afterFolder = file_ + folderLength + 1;
  bool several = (ofn.Flags & OFN_ALLOWMULTISELECT) && afterFolder < end && *afterFolder != '\0';
  if (!several) {
    position = nullptr;
    return std::string(file_, folderLength);
  }

  const char* name = position == file_ ? afterFolder : position;
  size_t nameLength = boundedLength(name, end);
  const char* next = name + nameLength + 1;
  position = next < end && *next != '\0' ? next : nullptr;

  std::string path(file_, folderLength);
  // The root of a drive comes with its backslash already. (No trail byte of a
  // Korean character is a backslash or a slash, so the last byte tells.)
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path.append(name, nameLength);
  return path;
}
