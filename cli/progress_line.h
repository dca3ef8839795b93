#pragma once
// The one line on a terminal that shows how far a run over many sources has
// come (files, MiB, rate), rewritten in place, and the summary line that
// replaces it at the end. The caller serialises every call.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, std::size_t totalFiles, std::uint64_t totalBytes);

  // One more source handled, converted or not.
  void advance(std::uint64_t bytes, bool failed);
  // Clears the line so that another line can be written to the terminal;
  // the next advance draws it again.
  void hide();
  // Replaces the line with the summary and ends it.
  void finish();

 private:
  void draw(const std::string& text);
  std::string summary(bool final) const;
  double elapsedSeconds() const;

  std::FILE* terminal_;
  std::size_t totalFiles_;
  std::uint64_t totalBytes_;
  std::size_t doneFiles_ = 0;
  std::size_t failedFiles_ = 0;
  std::uint64_t doneBytes_ = 0;
  std::size_t shownLength_ = 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};
