// Stop requests on Windows: the console control handler.

#include <windows.h>

#include <atomic>

#include "cli/stop_signals.h"

namespace {

std::atomic<int> firstSignal{0};
// Set when the run has cleaned up: the system ends the process as soon as
// the handler of a closing console returns, so that handler waits for it.
HANDLE cleanedUp = nullptr;

BOOL WINAPI recordControl(DWORD control) {
  // The numbers of SIGINT and SIGHUP, so that the exit status reads the
  // same as on other systems.
  int number = control == CTRL_C_EVENT || control == CTRL_BREAK_EVENT ? 2 : 1;
  int none = 0;
  firstSignal.compare_exchange_strong(none, number);
  if (number == 1 && cleanedUp != nullptr) WaitForSingleObject(cleanedUp, 5000);
  return TRUE;
}

}  // namespace

StopSignals::StopSignals() {
  firstSignal = 0;
  cleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(recordControl, TRUE);
}

StopSignals::~StopSignals() {
  SetEvent(cleanedUp);
  SetConsoleCtrlHandler(recordControl, FALSE);
}

int StopSignals::received() { return firstSignal.load(); }
