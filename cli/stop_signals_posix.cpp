// Stop requests on POSIX systems: signal handlers that record the first
// signal.

#include <signal.h>

#include <atomic>

#include "cli/stop_signals.h"

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may touch only a lock-free atomic");

struct sigaction previous[sizeof Signals / sizeof Signals[0]];
bool installed[sizeof Signals / sizeof Signals[0]];
struct sigaction previousFileSizeLimit;
bool fileSizeLimitIgnored = false;

extern "C" void recordSignal(int number) {
  int none = 0;
  firstSignal.compare_exchange_strong(none, number);
}

}  // namespace

StopSignals::StopSignals() {
  firstSignal = 0;
  struct sigaction action = {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read of standard input waiting on a terminal or a
  // pipe comes back, so that the run sees the request.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < sizeof Signals / sizeof Signals[0]; ++i) {
    // A signal the caller ignores stays ignored: nohup's SIGHUP, or SIGINT
    // of a job a shell started in the background.
    installed[i] = sigaction(Signals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN &&
                   sigaction(Signals[i], &action, nullptr) == 0;
  }
  // A page that outgrows the file-size limit (ulimit -f) is a failed write
  // (EFBIG) like any other, which removes its temporary file; the signal
  // would end the process and leave the file behind.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  fileSizeLimitIgnored = sigaction(SIGXFSZ, &ignore, &previousFileSizeLimit) == 0;
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < sizeof Signals / sizeof Signals[0]; ++i)
    if (installed[i]) sigaction(Signals[i], &previous[i], nullptr);
  if (fileSizeLimitIgnored) sigaction(SIGXFSZ, &previousFileSizeLimit, nullptr);
}

int StopSignals::received() { return firstSignal.load(); }
