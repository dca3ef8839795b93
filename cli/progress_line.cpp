#include "cli/progress_line.h"

namespace {

// Often enough to look alive, rarely enough that a fast run over thousands
// of small files spends nothing on drawing.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr double BytesPerMiB = 1024.0 * 1024.0;

std::string formatted(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, std::size_t totalFiles, std::uint64_t totalBytes)
    : terminal_(terminal),
      totalFiles_(totalFiles),
      totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ProgressLine::advance(std::uint64_t bytes, bool failed) {
  ++doneFiles_;
  doneBytes_ += bytes;
  failedFiles_ += failed ? 1 : 0;
  auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < RedrawInterval && doneFiles_ < totalFiles_) return;
  lastDrawn_ = now;
  draw(summary(false));
}

void ProgressLine::hide() {
  if (!shown_) return;
  // Spaces rather than an erase sequence: a Windows console without
  // virtual terminal processing would print the sequence as text.
  std::fprintf(terminal_, "\r%*s\r", static_cast<int>(shownLength_), "");
  std::fflush(terminal_);
  shown_ = false;
  shownLength_ = 0;
}

void ProgressLine::finish() {
  draw(summary(true));
  std::fputc('\n', terminal_);
  std::fflush(terminal_);
  shown_ = false;
  shownLength_ = 0;
}

void ProgressLine::draw(const std::string& text) {
  // A shorter text than the one before is padded so that no tail remains.
  std::size_t padding = shown_ && shownLength_ > text.size() ? shownLength_ - text.size() : 0;
  std::fprintf(terminal_, "\r%s%*s", text.c_str(), static_cast<int>(padding), "");
  std::fflush(terminal_);
  shown_ = true;
  shownLength_ = text.size() + padding;
}

std::string ProgressLine::summary(bool final) const {
  double seconds = elapsedSeconds();
  double doneMiB = static_cast<double>(doneBytes_) / BytesPerMiB;
  double rate = seconds > 0 ? doneMiB / seconds : 0;
  std::string text = "chromark-convert: ";
  if (final) {
    text += formatted("%.0f files, %.1f MiB in %.2f s, %.1f MiB/s", static_cast<double>(doneFiles_), doneMiB, seconds,
                      rate);
    if (failedFiles_ > 0) text += formatted(", %.0f failed", static_cast<double>(failedFiles_));
    return text;
  }
  text += formatted("%.0f of %.0f files, ", static_cast<double>(doneFiles_), static_cast<double>(totalFiles_));
  text += formatted("%.1f of %.1f MiB, %.1f MiB/s", doneMiB, static_cast<double>(totalBytes_) / BytesPerMiB, rate);
  return text;
}

double ProgressLine::elapsedSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}
