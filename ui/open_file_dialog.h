// The system's Open dialog in the form the file list needs it: one object for
// one use, its OPENFILENAMEA open to the caller before DoModal, its result
// read path by path afterwards.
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
  using Position = const char*;
  Position GetStartPosition() const;
  std::string GetNextPathName(Position& position) const;

  OPENFILENAMEA ofn{};

 private:
  // Whether what the dialog wrote ends within the buffer.
  bool resultFits() const;

  // Two NULs past what the dialog may write, so that reading the result never
  // runs off the end, whatever the dialog left in it.
  char file_[kMaxFile + 2] = {};
  char fileTitle_[kMaxFileTitle] = {};
};

// What shows the dialog: GetOpenFileNameA unless replaced. Returns the
// function it replaces; null restores the system's dialog.
using ShowOpenDialog = BOOL (*)(OPENFILENAMEA* ofn);
ShowOpenDialog setShowOpenDialog(ShowOpenDialog show);
