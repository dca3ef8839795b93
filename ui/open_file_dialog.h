// The system's Open dialog in the form the file list needs it: one object for
// one use, its OPENFILENAMEW open to the caller before DoModal, its result
// read path by path afterwards. Wide throughout, so that any file name the
// system allows comes back whole, whatever the system's code page.
//
// What actually shows the dialog is one replaceable function, so that tests can
// hand back exactly what the real dialog writes into its result buffer (a
// path, or a folder and names each ended by a NUL, and a closing NUL) or fail
// as it does.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

class OpenFileDialog {
 public:
  static constexpr DWORD kMaxFile = 260;
  static constexpr DWORD kMaxFileTitle = 64;

  // Open mode, no default extension, no initial name, the system's own title,
  // the first filter pair selected. `flags` get the hook, resizing and
  // Explorer style added, as the dialog always has them.
  OpenFileDialog(DWORD flags, HWND owner);
  OpenFileDialog(const OpenFileDialog&) = delete;
  OpenFileDialog& operator=(const OpenFileDialog&) = delete;

  // IDOK when the user chose one or more files; IDCANCEL when the dialog was
  // cancelled or failed, or the selection did not fit in the buffer.
  INT_PTR DoModal();

  // Walking the chosen paths, in the order the dialog wrote them:
  //   for (auto position = dialog.GetStartPosition(); position;)
  //     use(dialog.GetNextPathName(position));
  // A position is null once the last path has been read.
  using Position = const wchar_t*;
  Position GetStartPosition() const;
  std::wstring GetNextPathName(Position& position) const;

  OPENFILENAMEW ofn{};

 private:
  // Whether what the dialog wrote ends within the buffer.
  bool resultFits() const;

  // Two NULs past what the dialog may write, so that reading the result never
  // runs off the end, whatever the dialog left in it. Behind them, room for
  // Wine's wide dialog, which writes a multi-selection whole however long it
  // is, where Windows fails one that does not fit nMaxFile: such a selection
  // lands here instead of on whatever follows (up to the 32,767 characters
  // an edit box holds by default), and resultFits drops it as Windows would.
  static constexpr DWORD kRead = kMaxFile + 2;
  static constexpr DWORD kOverflowRoom = 32768;
  wchar_t file_[kRead + kOverflowRoom] = {};
  wchar_t fileTitle_[kMaxFileTitle] = {};
};

// What shows the dialog: GetOpenFileNameW unless replaced. Returns the
// function it replaces; null restores the system's dialog.
using ShowOpenDialog = BOOL (*)(OPENFILENAMEW* ofn);
ShowOpenDialog setShowOpenDialog(ShowOpenDialog show);
