// The dialog's side of the batch: "HTML 파일로 변환" starts it, the worker asks
// the file list for rows and reports progress through the BatchOwner calls
// (on its own thread: each reaches a control through a window message), and
// its finishing steps put the dialog back in its idle state. The dialog
// closes only once the worker has ended.
#include <windows.h>

#include "ui/file_list.h"
#include "ui/main_dialog.h"

using namespace file_list;

void MainDialog::OnOK() {
  // The dialog stays open: IDOK starts a batch.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDC_OPEN_FILES)->EnableWindow(FALSE);
  GetDlgItem(IDC_SELECT_ALL)->EnableWindow(FALSE);
  GetDlgItem(IDC_CLOSE_FILES)->EnableWindow(FALSE);
  ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  batch_.start(keywordFiles_);
}

int MainDialog::rowCount() { return fileList.GetItemCount(); }

bool MainDialog::isRowChecked(int row) { return isCheckedRow(fileList, row); }

std::string MainDialog::rowPath(int row) { return fileList.GetItemText(row, kPathColumn); }

void MainDialog::startProgress(int rows) { progressBar.SetRange(0, static_cast<short>(rows)); }

void MainDialog::progress(int rowsDone) { progressBar.SetPos(rowsDone); }

void MainDialog::batchFinished() {
  selectAllButton.SetWindowText(kSelectAllCaption);
  for (int row = 0; row < fileList.GetItemCount(); ++row) fileList.SetStateImage(row, kUncheckedBox);
  allChecked.store(false);
  progressBar.SetPos(0);
  GetDlgItem(IDC_OPEN_FILES)->EnableWindow(TRUE);
  GetDlgItem(IDC_SELECT_ALL)->EnableWindow(TRUE);
  GetDlgItem(IDC_CLOSE_FILES)->EnableWindow(FALSE);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL MainDialog::DestroyWindow() {
  // A running batch stops after its current file; the window goes only once
  // the worker, its finishing steps included, has ended.
  batch_.shutDown();

  freeFileEntries();
  // A list view destroys its image lists with itself; ours is destroyed by
  // its owner, so the list lets go of it first.
  if (fileList.GetSafeHwnd()) fileList.SetImageList(nullptr, LVSIL_SMALL);
  return fw::Dialog::DestroyWindow();
}
