#pragma once
// Where messages and page names go; lines from different threads never mix.
// Page names go to standard output unless the run is quiet; the progress
// line, when there is one, is cleared before any other line reaches the
// terminal and drawn again by the next source.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "cli/progress_line.h"

inline constexpr const char* ProgramName = "chromark-convert";
// As a source: standard input; as a page: standard output.
inline const std::string StandardStream = "-";

// How a path appears in a message: quoted, or the stream it stands for.
std::string shown(const std::string& path, const char* what);

// Every public call takes the lock, whichever thread makes it; the private
// ones are made with it held.
class Reporter {
 public:
  Reporter(std::FILE* out, std::FILE* err, bool quiet);

  void showProgress(std::size_t files, std::uint64_t bytes);

  void written(const std::string& page);

  // The page list stops at the first error; the pages go on being written.
  // A closed pipe is a request to stop, no error of its own.
  void standardOutputFailed(int errorCode);

  void failed(const char* what, const std::string& path, int errorCode);
  void failed(const char* what, const std::string& path, const std::string& reason);

  // A line of its own, for a failure that fits no other form.
  void complain(const std::string& text);
  // A line about something that is likely a mistake but fails nothing (a
  // pattern that matched nothing); shown even when the run is quiet.
  void warn(const std::string& text);
  // A line for the record (what was passed over); not when the run is quiet.
  void note(const std::string& text);

  // A source is done with, whether its page was written or not.
  void handled(std::uint64_t bytes, bool ok);

  void finish();

  bool anyFailed() const;

 private:
  void outputFailed(int errorCode);
  void say(const std::string& text);
  void line(const std::string& text);

  mutable std::mutex mutex_;
  std::FILE* out_;
  std::FILE* err_;
  bool quiet_;
  bool outIsTerminal_;
  bool outFailed_ = false;
  std::unique_ptr<ProgressLine> progress_;
  bool failures_ = false;
};
