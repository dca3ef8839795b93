#include "jobs/batch_run.h"

#include "engine/char_classes.h"
#include "engine/html_converter.h"
#include "engine/source_language.h"
#include "jobs/keyword_files.h"

namespace batch {
namespace {

ThreadStarter startThread = &fw::Thread::Begin;

}  // namespace

std::wstring normalizePath(std::wstring_view text) {
  // The white space of the C library's isspace in the "C" locale, and
  // nothing beyond ASCII: a name may well hold other blanks.
  auto isWhiteSpace = [](wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); };
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  std::wstring path(text);
  for (wchar_t& c : path) {
    if (c < 0x80) c = static_cast<wchar_t>(charclass::asciiLower(static_cast<unsigned char>(c)));
  }
  return path;
}

ThreadStarter setThreadStarter(ThreadStarter starter) {
  ThreadStarter previous = startThread;
  startThread = starter ? starter : &fw::Thread::Begin;
  return previous;
}

}  // namespace batch

void BatchRun::requestStop() {
  // The worker reads the flag before every row.
  running_.store(false);
}

void BatchRun::start(const KeywordFiles& keywords) {
  // One worker at a time: the previous one stops after its current file and
  // finishes before the next starts.
  if (thread_ && !thread_->hasEnded()) {
    requestStop();
    thread_->WaitServingSentMessages();
  }
  thread_.reset();

  // The flags are set before the worker first reads them (and before it can
  // clear them): the thread starts suspended and runs once they are.
  keywords_ = &keywords;
  running_.store(true);
  thread_ = batch::startThread(&BatchRun::work, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (!thread_) {
    // No thread, no batch: back to idle rather than leaving the owner busy
    // with nobody to finish.
    running_.store(false);
    owner_.batchFinished();
    return;
  }
  working_.store(true);
  ::ResumeThread(thread_->handle());
}

void BatchRun::shutDown() {
  if (thread_ && !thread_->hasEnded()) {
    if (running_.load()) requestStop();
    thread_->WaitServingSentMessages();
  }
  thread_.reset();
}

void BatchRun::waitForWorker() const {
  if (thread_) thread_->WaitServingSentMessages();
}

UINT BatchRun::work(void* self) {
  static_cast<BatchRun*>(self)->run();
  return 0;
}

void BatchRun::run() {
  owner_.startProgress(owner_.checkedRowCount());

  HtmlConverter converter;
  int handledRows = 0;
  for (int row = 0; row < owner_.rowCount(); ++row) {
    if (!running_.load()) break;
    if (std::optional<std::wstring> rowPath = owner_.checkedRowPath(row)) {
      std::wstring path = batch::normalizePath(*rowPath);
      const Language language = isJavaPath(path) ? Language::Java : Language::C;
      // A file that cannot be converted is passed over without a word.
      keywords_->convert(converter, path.c_str(), language);
      ++handledRows;
      owner_.progress(handledRows);
    }
    ::Sleep(batch::kRowPauseMs);
  }

  working_.store(false);
  running_.store(false);
  owner_.batchFinished();
}
