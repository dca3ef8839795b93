// The dialog's side of the batch: "HTML 파일로 변환" starts it, the worker asks
// the file list for rows and reports progress through the BatchOwner calls
// (on its own thread: each is one window message, answered on the interface
// thread), and
// its finishing steps put the dialog back in its idle state. The dialog
// closes only once the worker has ended.
#include <windows.h>

#include "ui/file_list.h"
#include "ui/main_dialog.h"

using namespace file_list;

void MainDialog::OnOK() {
  // The dialog stays open: IDOK starts a batch.
  batchStarter_ = ::GetFocus();
  showBatchState(BatchState::Busy);
  focusDuringBatch_ = ::GetFocus();
  ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  batch_.start(keywordFiles_);
}

// The one place that says which file buttons a batch leaves usable: none of
// the four while it runs; afterwards "파일 열기" and "모두 선택", while
// "HTML 파일로 변환" and "파일 닫기" wait for a row to be checked again.
void MainDialog::showBatchState(BatchState state) {
  const bool idle = state == BatchState::Idle;
  enableControl(IDOK, false);
  enableControl(IDC_OPEN_FILES, idle);
  enableControl(IDC_SELECT_ALL, idle);
  enableControl(IDC_CLOSE_FILES, false);
  if (!idle) return;
  // Back to where the batch was started from, unless the user has moved
  // the focus meanwhile; a control that is off now leaves it to the list.
  HWND focus = ::GetFocus();
  if (focus && focus == focusDuringBatch_) {
    auto usable = [](HWND control) { return control && ::IsWindowEnabled(control) && ::IsWindowVisible(control); };
    HWND target = usable(batchStarter_) ? batchStarter_ : fileList.GetSafeHwnd();
    if (usable(target) && target != focus) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
  batchStarter_ = focusDuringBatch_ = nullptr;
}

int MainDialog::rowCount() { return fileList.GetItemCount(); }

int MainDialog::checkedRowCount() { return static_cast<int>(SendMessage(kCountCheckedRows)); }

LRESULT MainDialog::countCheckedRows(WPARAM, LPARAM) {
  int checked = 0;
  const int rows = fileList.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    if (isCheckedRow(fileList, row)) ++checked;
  }
  return checked;
}

std::optional<std::wstring> MainDialog::checkedRowPath(int row) {
  std::optional<std::wstring> path;
  SendMessage(kReadCheckedRow, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&path));
  return path;
}

LRESULT MainDialog::readCheckedRow(WPARAM row, LPARAM answer) {
  auto& path = *reinterpret_cast<std::optional<std::wstring>*>(answer);
  const int index = static_cast<int>(row);
  // A row closed since the worker asked how many there are is not there: a
  // missing row has no check box image, which would make it count as checked.
  if (index >= 0 && index < fileList.GetItemCount() && isCheckedRow(fileList, index)) {
    path = fileList.GetItemText(index, kPathColumn);
  }
  return 0;
}

void MainDialog::startProgress(int rows) { progressBar.SetRange32(0, rows); }

void MainDialog::progress(int rowsDone) { progressBar.SetPos(rowsDone); }

void MainDialog::batchFinished() { SendMessage(kFinishBatch); }

LRESULT MainDialog::finishBatch(WPARAM, LPARAM) {
  selectAllButton.SetWindowText(kSelectAllCaption);
  for (int row = 0; row < fileList.GetItemCount(); ++row) fileList.SetStateImage(row, kUncheckedBox);
  allChecked.store(false);
  progressBar.SetPos(0);
  showBatchState(BatchState::Idle);
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return 0;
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
