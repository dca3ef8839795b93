// Returns success from main, then crashes in a static destructor: the run
// must still fail (tests/crash_exit.cpp).
#include <cstdio>

namespace {

struct CrashOnExit {
  ~CrashOnExit() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
} crash_on_exit;

}  // namespace

int main() {
  std::puts("main returned 0");
  std::fflush(stdout);
  return 0;
}
