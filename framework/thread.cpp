#include "framework/thread.h"

#include <process.h>

namespace fw {
namespace {

struct StartBlock {
  Thread::Procedure procedure;
  void* parameter;
};

unsigned __stdcall threadEntry(void* raw) {
  std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(raw));
  return start->procedure(start->parameter);
}

}  // namespace

Thread::~Thread() {
  if (handle_) ::CloseHandle(handle_);
}

std::unique_ptr<Thread> Thread::Begin(Procedure procedure, void* parameter, int priority, UINT stackSize,
                                      DWORD createFlags, SECURITY_ATTRIBUTES* security) {
  auto start = std::make_unique<StartBlock>(StartBlock{procedure, parameter});
  unsigned id = 0;
  // Created suspended so that the priority is in place before it runs.
  uintptr_t handle =
      ::_beginthreadex(security, stackSize, &threadEntry, start.get(), createFlags | CREATE_SUSPENDED, &id);
  if (!handle) return nullptr;
  start.release();
  HANDLE thread = reinterpret_cast<HANDLE>(handle);
  ::SetThreadPriority(thread, priority);
  if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(thread);
  return std::unique_ptr<Thread>(new Thread(thread, id));
}

void Thread::WaitServingSentMessages() const {
  for (;;) {
    DWORD woke = ::MsgWaitForMultipleObjects(1, &handle_, FALSE, INFINITE, QS_SENDMESSAGE);
    if (woke != WAIT_OBJECT_0 + 1) return;  // the thread ended, or the wait failed
    // Peeking handles every message sent to this thread's windows.
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace fw
