// The batch: the checked rows of the owner's file list converted one after
// another on a worker thread, while the interface thread stays free.
//
// The worker reaches its owner only through BatchOwner, whose calls reach the
// owner's windows through messages that run on the interface thread while
// the worker waits. So the interface thread never waits for the worker
// without going on serving those messages, or each would wait for the other.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/thread.h"

class KeywordFiles;

// What a batch needs from the window that owns it. Every call comes from the
// worker thread. The rows are asked afresh each time they are needed, never
// kept, since the user may add, close, check and uncheck rows while the batch
// runs: the checked rows are counted once for startProgress, then each row is
// asked again before it is converted. The owner answers each call in one go
// on its own thread, so the rows cannot change halfway through an answer.
class BatchOwner {
 public:
  virtual int rowCount() = 0;
  // How many rows are checked now.
  virtual int checkedRowCount() = 0;
  // The source path of a row as the list shows it, if the row is there and
  // checked: its check box and its path read together, so that a row is
  // never converted on another row's check.
  virtual std::optional<std::wstring> checkedRowPath(int row) = 0;
  // The progress: rows to convert, then rows converted so far.
  virtual void startProgress(int rows) = 0;
  virtual void progress(int rowsDone) = 0;
  // The batch is over, stopped or not: the owner goes back to idle.
  virtual void batchFinished() = 0;

 protected:
  ~BatchOwner() = default;
};

namespace batch {

// Each row, checked or not, is followed by this pause: the pace the batch has
// always kept, and what its users know. A list of small files still walks the
// progress bar row by row where the eye can follow it, and between rows the
// interface thread has the processor to itself to repaint the list and bar.
// A batch over N rows lasts at least N x 25 ms; the dialog's benchmark
// (bench/dialog_batch_bench.cpp) measures it against that floor.
constexpr DWORD kRowPauseMs = 25;

// A path as the worker hands it to the converter: white space cut from both
// ends, ASCII letters lower-cased, every other character left as it is.
std::wstring normalizePath(std::wstring_view text);

// What starts the worker thread; tests put a failing starter in its place.
// Returns the starter it replaces; null restores the real one.
using ThreadStarter = std::unique_ptr<fw::Thread> (*)(fw::Thread::Procedure procedure, void* parameter, int priority,
                                                      UINT stackSize, DWORD createFlags, SECURITY_ATTRIBUTES* security);
ThreadStarter setThreadStarter(ThreadStarter starter);

}  // namespace batch

class BatchRun {
 public:
  explicit BatchRun(BatchOwner& owner) : owner_(owner) {}
  ~BatchRun() { shutDown(); }
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // Starts a batch with these keyword files (which outlive it). A batch
  // still running stops after its current file and finishes first. Without
  // a thread there is no batch: the owner hears batchFinished at once.
  void start(const KeywordFiles& keywords);

  // For the owner's closing: a running batch stops after its current file,
  // and this returns once the worker, its finishing steps included, has
  // ended.
  void shutDown();

  // A worker has started and not yet reached its finishing steps.
  bool working() const { return working_.load(); }
  // Returns once the last worker has ended (its finishing steps included).
  void waitForWorker() const;

 private:
  static UINT work(void* self);
  void run();
  void requestStop();

  BatchOwner& owner_;
  const KeywordFiles* keywords_ = nullptr;
  // True while a batch may go on: set by start, cleared by a stop request
  // and by the worker as it ends. The worker reads it before every row.
  std::atomic<bool> running_{false};
  std::atomic<bool> working_{false};
  // Kept until the next start or the shut-down, so that both can wait for it.
  std::unique_ptr<fw::Thread> thread_;
};
