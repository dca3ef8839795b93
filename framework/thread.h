// Starting a worker thread, and waiting for one from the interface thread
// without shutting out the calls it makes on that thread.
#pragma once

#include <windows.h>

#include <memory>

namespace fw {

class Thread {
 public:
  using Procedure = UINT (*)(void* parameter);

  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `procedure(parameter)`; null when the thread cannot be created.
  static std::unique_ptr<Thread> Begin(Procedure procedure, void* parameter, int priority = THREAD_PRIORITY_NORMAL,
                                       UINT stackSize = 0, DWORD createFlags = 0,
                                       SECURITY_ATTRIBUTES* security = nullptr);

  HANDLE handle() const { return handle_; }
  DWORD id() const { return id_; }
  bool hasEnded() const { return ::WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

  // Waits until the thread has ended. Messages that other threads send to
  // this thread's windows are handled meanwhile, so a worker that waits on a
  // SendMessage to the interface thread can always finish. Posted messages
  // and input stay queued.
  void WaitServingSentMessages() const;

 private:
  Thread(HANDLE handle, DWORD id) : handle_(handle), id_(id) {}
  HANDLE handle_;
  DWORD id_;
};

}  // namespace fw
