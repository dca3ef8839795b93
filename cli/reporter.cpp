/*
 * Serialises every message, page name and progress update of a run behind one mutex. Public
 * methods lock first. Failures go through say, which also marks the run failed; other messages go
 * through line, which clears the progress line before writing to err_. showProgress must come
 * before handled and finish can draw anything.
 */
#include "cli/reporter.h"

#include <cerrno>
#include <cstring>

#include "cli/file_system.h"
#include "cli/stop_signals.h"
#include "engine/text_stream.h"

// Only the exact path "-" becomes a stream name: the verb "read" gives standard input, and any
// other verb, such as "write", gives standard output.
std::string shown(const std::string& path, const char* what) {
  if (path != StandardStream) return "'" + path + "'";
  return std::strcmp(what, "read") == 0 ? "standard input" : "standard output";
}

Reporter::Reporter(std::FILE* out, std::FILE* err, bool quiet)
    : out_(out), err_(err), quiet_(quiet), outIsTerminal_(!quiet && isTerminal(out)) {}

void Reporter::showProgress(std::size_t files, std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_ = std::make_unique<ProgressLine>(err_, files, bytes);
}

void Reporter::written(const std::string& page) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (quiet_ || outFailed_) return;
  // The progress line goes to err_, so a page name written to out_ needs it cleared only when out_
  // is a terminal too.
  if (progress_ && outIsTerminal_) progress_->hide();
  // errno is reset so that any value seen after the write comes from this write or flush.
  errno = 0;
  bool failed = !writeText(out_, page + "\n");
  // The flush runs even when writeText failed; either failure sets outFailed_, so no later page is
  // listed.
  if (std::fflush(out_) != 0 || failed) outputFailed(lastErrorCode());
}

void Reporter::standardOutputFailed(int errorCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  outputFailed(errorCode);
}

void Reporter::outputFailed(int errorCode) {
  outFailed_ = true;
  // A failure once a stop was requested, such as SIGPIPE from a closed pipe, leaves failures_
  // unset and prints nothing.
  if (StopSignals::received() != 0) return;
  say("cannot write standard output: " + std::string(std::strerror(errorCode)));
}

void Reporter::failed(const char* what, const std::string& path, int errorCode) {
  failed(what, path, std::strerror(errorCode));
}

void Reporter::failed(const char* what, const std::string& path, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  say("cannot " + std::string(what) + " " + shown(path, what) + ": " + reason);
}

void Reporter::complain(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  say(text);
}

void Reporter::warn(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  line(text);
}

void Reporter::note(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!quiet_) line(text);
}

void Reporter::handled(std::uint64_t bytes, bool ok) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (progress_) progress_->advance(bytes, !ok);
}

void Reporter::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (progress_) progress_->finish();
}

bool Reporter::anyFailed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

void Reporter::say(const std::string& text) {
  line(text);
  failures_ = true;
}

void Reporter::line(const std::string& text) {
  if (progress_) progress_->hide();
  writeText(err_, std::string(ProgramName) + ": " + text + "\n");
  std::fflush(err_);
}
