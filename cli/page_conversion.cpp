#include "cli/page_conversion.h"

#include <cerrno>
#include <string>

#include "cli/file_system.h"
#include "cli/input_spool.h"
#include "cli/reporter.h"
#include "cli/stop_signals.h"
#include "cli/whole_file.h"
#include "engine/html_converter.h"
#include "engine/link_writer.h"

namespace {

bool stopRequested() { return StopSignals::received() != 0; }

void reportUnreadable(const std::string& path, int errorCode, Reporter& reporter) {
  std::string target;
  if (errorCode == ENOENT && danglingLinkTarget(path, target))
    reporter.failed("read", path, "a dangling link (to '" + target + "')");
  else
    reporter.failed("read", path, errorCode);
}

// Opens the source for reading; a pipe, and standard input, are read whole
// into the spool first. False when it cannot be read (reported, unless the
// run was asked to stop meanwhile).
bool openSource(const Source& source, std::FILE* in, InputSpool& spool, TextReader& reader, Reporter& reporter) {
  if (source.path != StandardStream && !source.isPipe) {
    if (reader.open(nativePath(source.path).c_str())) return true;
    // Opening a named pipe waits for its writer, and a stop request ends
    // the wait: no failure of the source's.
    if (!stopRequested()) reportUnreadable(source.path, reader.errorCode(), reporter);
    return false;
  }
  std::FILE* pipe = in;
  if (source.path == StandardStream) {
    setBinary(in);
  } else {
    // Opening a named pipe waits for its writer: an interruption that was
    // no request to stop opens it again.
    do {
      errno = 0;
      pipe = openNativeFile(nativePath(source.path).c_str(), "rb");
    } while (pipe == nullptr && errno == EINTR && !stopRequested());
    if (pipe == nullptr) {
      if (!stopRequested()) reportUnreadable(source.path, lastErrorCode(), reporter);
      return false;
    }
  }
  const bool filled = spool.fill(pipe, source.path, reporter);
  if (pipe != in) std::fclose(pipe);
  if (!filled) return false;
  spool.attachTo(reader);
  return true;
}

}  // namespace

bool convertOne(const Source& source, const KeywordSets& sets, const PageFormat& format, Reporter& reporter,
                std::FILE* in, std::FILE* out, std::uint64_t* lines) {
  // The one stop rule of a page. The writer looks at the result of every
  // block it hands to the system, and its first failure ends the writing;
  // the reading ends with it, since a page that cannot be written needs no
  // more of its source (a huge source on a full disk stops at the first
  // write that fails, not at its end). A request to stop is looked at
  // before every block either side reads or writes. Whatever ended the page
  // early, its temporary file goes below and the page there stays as it was.
  TextWriter writer;
  writer.stopWhen(stopRequested);
  // The spool outlives the reader that reads from its file.
  InputSpool spool;
  TextReader reader;
  reader.stopWhen([&writer] { return stopRequested() || writer.failed(); });
  if (lines != nullptr) reader.countLines();

  if (!openSource(source, in, spool, reader, reporter)) return false;

  // The page goes to standard output, straight into a device or pipe, or
  // through a temporary file beside it. Only the last one is named in the
  // list of pages: the other two are where the user sent the page itself.
  const bool toStandardOutput = source.page == StandardStream;
  const bool toFile = !toStandardOutput && !source.pageInPlace;
  const std::string& pageFile = source.pageFile.empty() ? source.page : source.pageFile;
  WholeFile temporary;
  if (toStandardOutput) {
    setBinary(out);
    writer.attach(out);
  } else {
    int errorCode = 0;
    std::FILE* file = nullptr;
    if (toFile) {
      errorCode = temporary.create(pageFile);
      file = temporary.file();
    } else {
      // A pipe's opening waits for its reader, as a source's for its writer.
      do file = openInPlace(pageFile, errorCode);
      while (file == nullptr && errorCode == EINTR && !stopRequested());
    }
    if (file == nullptr) {
      if (!stopRequested()) reporter.failed("write", source.page, errorCode);
      return false;
    }
    // The temporary page is closed below, once its last bytes are written.
    if (toFile)
      writer.attach(file);
    else
      writer.adoptFile(file);
  }

  const KeywordSet& set = sets.of(source.language);
  if (format.kind == Options::PageKind::Classic) {
    HtmlConverter::writePage(reader, source.language, *set.words, writer);
  } else {
    Html5Options options = format.html5;
    options.title = source.path == StandardStream ? "standard input" : lastComponent(source.path);
    // The charset's name was checked with the command line.
    if (format.links != nullptr)
      writeLinkedPage(reader, source.language, *set.words, options, format.encoding, *format.links, writer);
    else
      HtmlConverter::writeHtml5Page(reader, source.language, *set.words, options, format.encoding, writer);
  }
  bool written = writer.close();
  int writeError = writer.errorCode();
  if (toFile) {
    const int closeError = temporary.close();
    if (written && closeError != 0) {
      written = false;
      writeError = closeError;
    }
  }
  // A page finished after a request to stop is not put in place either:
  // the run ends with the pages it had replaced before, each whole.
  const bool stopped = stopRequested();
  if (toFile && (stopped || !written || reader.failed())) temporary.discard();
  if (stopped) return false;
  if (!written) {
    if (toStandardOutput)
      reporter.standardOutputFailed(writeError);
    else
      reporter.failed("write", source.page, writeError);
    return false;
  }
  if (reader.failed()) {
    reporter.failed("read", source.path, reader.errorCode());
    return false;
  }
  if (!toFile) return true;
  if (int error = temporary.putInPlace(); error != 0) {
    reporter.failed("write", source.page, error);
    return false;
  }
  reporter.written(source.page);
  if (lines != nullptr) *lines = reader.lineCount();
  return true;
}
