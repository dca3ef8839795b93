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
#include <string>
#include <string_view>

#include "framework/thread.h"

class KeywordFiles;

// What a batch needs from the window that owns it. Every call comes from the
// worker thread, in the order the old single-file worker asked its controls:
// the row count and each row's check box afresh for every row, since the
// user may change both while the batch runs.
class BatchOwner {
 public:
  virtual int rowCount() = 0;
  virtual bool isRowChecked(int row) = 0;
  // The source path of a row as the list shows it.
  virtual std::wstring rowPath(int row) = 0;
  // The progress: rows to convert, then rows converted so far.
  virtual void startProgress(int rows) = 0;
  virtual void progress(int rowsDone) = 0;
  // The batch is over, stopped or not: the owner goes back to idle.
  virtual void batchFinished() = 0;

 protected:
  ~BatchOwner() = default;
};

namespace batch {

// Each row, checked or not, is followed by this pause.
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

  // The stop event that records stop requests; made when the owner opens.
  void createStopEvent();

  // Starts a batch with these keyword files (which outlive it). A batch
  // still running stops after its current file and finishes first. Without
  // a thread there is no batch: the owner hears batchFinished at once.
  void start(const KeywordFiles& keywords);

  // For the owner's closing: a running batch stops after its current file,
  // and this returns once the worker, its finishing steps included, has
  // ended; then the stop event goes.
  void shutDown();

  // A worker has started and not yet reached its finishing steps.
  bool working() const { return working_.load(); }
  // Returns once the last worker has ended (its finishing steps included).
  void waitForWorker() const;

 private:
  static UINT work(void* self);
  void run();
  // First the flag, which the worker reads, then the event.
  void requestStop();

  BatchOwner& owner_;
  const KeywordFiles* keywords_ = nullptr;
  // True while a batch may go on: set by start, cleared by a stop request
  // and by the worker as it ends. The worker reads it before every row.
  std::atomic<bool> running_{false};
  std::atomic<bool> working_{false};
  // Records, until the worker resets it, that a stop was requested. Nobody
  // waits on it.
  HANDLE stopEvent_ = nullptr;
  // Kept until the next start or the shut-down, so that both can wait for it.
  std::unique_ptr<fw::Thread> thread_;
};
