// chromark-measure: runs one command several times and prints the median of
// its wall-clock times, the median of its processor times (user + system) and
// the largest resident set any run reached, as
//
//     <wall seconds> <processor seconds> <peak resident KiB>
//
// The benchmark script calls it for every row of its table; with commands
// joined by "--then" it runs them in turns and prints a line for each. The
// peak comes from the kernel's own account of the child (wait4), so it needs
// no sampling and misses no short peak.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* Usage = "usage: chromark-measure RUNS COMMAND [ARGUMENT...] [--then COMMAND [ARGUMENT...]]...\n";

struct Run {
  double wallSeconds;
  double processorSeconds;
  long peakKib;
};

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// One run of the command, its standard output thrown away. False when it could not
// be started or did not exit with status 0: a failed run's time means nothing.
bool runOnce(char** command, Run& run) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("chromark-measure: fork");
    return false;
  }
  if (child == 0) {
    // The command's own output (page names, messages) would mix with the figures.
    int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, STDOUT_FILENO);
    execvp(command[0], command);
    std::fprintf(stderr, "chromark-measure: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("chromark-measure: wait4");
    return false;
  }
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "chromark-measure: %s failed (status %d)\n", command[0], status);
    return false;
  }
  run.wallSeconds = std::chrono::duration<double>(end - start).count();
  run.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  // Linux counts ru_maxrss in KiB.
  run.peakKib = usage.ru_maxrss;
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  int runs = std::atoi(argv[1]);
  if (runs < 1) {
    std::fputs(Usage, stderr);
    return 2;
  }
  // Several commands, split at "--then", take turns run by run, so that a
  // change in the machine's load or in its page cache during the
  // measurement falls on all of them alike; one line of figures each.
  std::vector<char**> commands{argv + 2};
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--then") != 0) continue;
    argv[i] = nullptr;
    if (i + 1 >= argc) {
      std::fputs(Usage, stderr);
      return 2;
    }
    commands.push_back(argv + i + 1);
  }
  std::vector<std::vector<double>> wall(commands.size());
  std::vector<std::vector<double>> processor(commands.size());
  std::vector<long> peakKib(commands.size(), 0);
  for (int i = 0; i < runs; ++i) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      Run run{};
      if (!runOnce(commands[c], run)) return 1;
      wall[c].push_back(run.wallSeconds);
      processor[c].push_back(run.processorSeconds);
      peakKib[c] = std::max(peakKib[c], run.peakKib);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c)
    std::printf("%.4f %.4f %ld\n", median(wall[c]), median(processor[c]), peakKib[c]);
  return 0;
}
