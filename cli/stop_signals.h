#pragma once
// A run asked to stop from outside: SIGINT, SIGTERM, SIGHUP and SIGPIPE on
// POSIX systems, Ctrl-C, Ctrl-Break and the console's closing on Windows.
// The signal only raises a flag: the run stops starting pages, removes its
// temporary files and ends its progress line itself, which a handler could
// not do safely while other threads write.

// While one is alive, the signals above raise the flag instead of ending
// the process; the handlers that were there before come back when it goes.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal number of the first request (2 for Ctrl-C on Windows, 1 for
  // the console's closing), or 0 while none came.
  static int received();
};
