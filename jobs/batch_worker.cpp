// The batch: OnOK starts ConversionWorker on a thread of its own, which
// converts the checked rows one after another while the interface thread stays
// free, and finishes by putting the dialog back in its idle state.
//
// The two threads share, without a lock, the running flag, the stop event and
// the dialog's workerThread. The worker reaches the controls only through
// window messages, which run on the interface thread while the worker waits;
// so the interface thread never waits for the worker without going on serving
// those messages, or each would wait for the other.
#include "jobs/batch_worker.h"

#include <atomic>

#include "engine/html_converter.h"
#include "jobs/cp949_text.h"
#include "ui/file_list.h"
#include "ui/main_dialog.h"

namespace batch {
namespace {

// 1 while a batch may go on: set by startWorker, cleared by a stop request and
// by the worker as it ends. The worker reads it before every row.
std::atomic<LONG> running{0};

// Records, until the worker resets it, that a stop was requested. Nobody waits
// on it. Owned here from the dialog's initialisation until it is destroyed.
HANDLE stopEvent = nullptr;

ThreadStarter startThread = &fw::Thread::Begin;

// First the flag, which the worker reads, then the event.
void requestStop() {
  running.store(0);
  if (stopEvent) ::SetEvent(stopEvent);
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string normalizePath(std::string_view text) {
  std::string path(text);
  const char* begin = path.c_str();
  while (isWhiteSpace(*begin)) ++begin;
  // Walk whole characters, so that the end found is never inside one.
  const char* end = begin;
  for (const char* c = begin; *c != '\0'; c += cp949::charLength(c)) {
    if (!isWhiteSpace(*c)) end = c + cp949::charLength(c);
  }
  std::string trimmed(begin, end);
  for (size_t i = 0; i < trimmed.size(); i += static_cast<size_t>(cp949::charLength(&trimmed[i]))) {
    char& c = trimmed[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return trimmed;
}

bool isJavaPath(std::string_view path) {
  std::string text(path);
  constexpr std::string_view kJava = ".java";
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(cp949::charLength(&text[i]))) {
    if (text.compare(i, kJava.size(), kJava) == 0) return true;
  }
  return false;
}

ThreadStarter setThreadStarter(ThreadStarter starter) {
  ThreadStarter previous = startThread;
  startThread = starter ? starter : &fw::Thread::Begin;
  return previous;
}

}  // namespace batch

using namespace file_list;

void MainDialog::createStopEvent() {
  // Manual reset, not signalled, no name. Without it a stop request only
  // clears the running flag.
  if (batch::stopEvent) ::CloseHandle(batch::stopEvent);
  batch::stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

void MainDialog::OnOK() {
  // The dialog stays open: IDOK starts a batch.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDC_OPEN_FILES)->EnableWindow(FALSE);
  GetDlgItem(IDC_SELECT_ALL)->EnableWindow(FALSE);
  GetDlgItem(IDC_CLOSE_FILES)->EnableWindow(FALSE);
  startWorker();
}

void MainDialog::startWorker() {
  ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));

  // One worker at a time: the previous one stops after its current file and
  // finishes before the next starts.
  if (workerThreadOwner && !workerThreadOwner->hasEnded()) {
    batch::requestStop();
    workerThreadOwner->WaitServingSentMessages();
  }
  workerThreadOwner.reset();

  // The flag is 1 before the worker first reads it, and workerThread names
  // the thread before the worker can clear it: the thread starts suspended
  // and runs once both are in place.
  batch::running.store(1);
  workerThreadOwner = batch::startThread(&ConversionWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (!workerThreadOwner) {
    // No thread, no batch: back to idle rather than leaving the buttons
    // disabled with nobody to enable them.
    batch::running.store(0);
    finishBatch();
    return;
  }
  workerThread.store(workerThreadOwner.get());
  ::ResumeThread(workerThreadOwner->handle());
}

UINT ConversionWorker(void* parameter) {
  auto* dialog = static_cast<MainDialog*>(parameter);
  fw::ListCtrl& list = dialog->fileList;

  int checkedRows = 0;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (isCheckedRow(list, row)) ++checkedRows;
  }
  dialog->progressBar.SetRange(0, static_cast<short>(checkedRows));

  HtmlConverter converter;
  int handledRows = 0;
  // The row count and each row's check box are asked afresh: the user may
  // change both while the batch runs.
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (batch::running.load() == 0) break;
    if (isCheckedRow(list, row)) {
      std::string path = batch::normalizePath(list.GetItemText(row, kPathColumn));
      int javaMode = batch::isJavaPath(path) ? 1 : 0;
      // A file that cannot be converted is passed over without a word.
      dialog->convertSource(converter, path.c_str(), javaMode);
      ++handledRows;
      dialog->progressBar.SetPos(handledRows);
    }
    ::Sleep(batch::kRowPauseMs);
  }

  if (batch::stopEvent) ::ResetEvent(batch::stopEvent);
  dialog->workerThread.store(nullptr);
  batch::running.store(0);
  dialog->finishBatch();
  return 0;
}

void MainDialog::finishBatch() {
  selectAllButton.SetWindowText(kSelectAllCaption);
  for (int row = 0; row < fileList.GetItemCount(); ++row) fileList.SetStateImage(row, kUncheckedBox);
  std::atomic_ref<int>(allChecked).store(0);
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
  if (workerThreadOwner && !workerThreadOwner->hasEnded()) {
    if (batch::running.load() == 1) batch::requestStop();
    workerThreadOwner->WaitServingSentMessages();
  }
  workerThreadOwner.reset();

  if (batch::stopEvent) ::CloseHandle(batch::stopEvent);
  batch::stopEvent = nullptr;

  freeFileEntries();
  // A list view destroys its image lists with itself; ours is destroyed by
  // its owner, so the list lets go of it first.
  if (fileList.GetSafeHwnd()) fileList.SetImageList(nullptr, LVSIL_SMALL);
  return fw::Dialog::DestroyWindow();
}
