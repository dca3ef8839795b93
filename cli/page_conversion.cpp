#include "cli/page_conversion.h"

#include <cerrno>
#include <string>

#include "cli/file_system.h"
#include "cli/input_spool.h"
#include "cli/reporter.h"
#include "cli/stop_signals.h"
#include "engine/html_converter.h"

namespace {

void reportUnreadable(const std::string& path, int errorCode, Reporter& reporter) {
  std::string target;
  if (errorCode == ENOENT && danglingLinkTarget(path, target))
    reporter.failed("read", path, "a dangling link (to '" + target + "')");
  else
    reporter.failed("read", path, errorCode);
}

}  // namespace

bool convertOne(const Source& source, const KeywordSets& sets, const PageFormat& format, Reporter& reporter,
                std::FILE* in, std::FILE* out) {
  // The spool outlives the reader that reads from its file.
  InputSpool spool;
  TextReader reader;
  if (source.path == StandardStream) {
    setBinary(in);
    if (!spool.fill(in, reporter)) return false;
    spool.attachTo(reader);
  } else if (!reader.open(nativePath(source.path).c_str())) {
    reportUnreadable(source.path, reader.errorCode(), reporter);
    return false;
  }
  // The page goes to standard output, straight into a device or pipe, or
  // through a temporary file beside it. Only the last one is named in the
  // list of pages: the other two are where the user sent the page itself.
  const bool toStandardOutput = source.page == StandardStream;
  const bool toFile = !toStandardOutput && !source.pageInPlace;
  const std::string temporary = toFile ? temporaryNameFor(source.page) : std::string();
  TextWriter writer;
  if (toStandardOutput) {
    setBinary(out);
    writer.attach(out);
  } else if (!writer.open(nativePath(toFile ? temporary : source.page).c_str())) {
    reporter.failed("write", source.page, writer.errorCode());
    return false;
  }
  const KeywordSet& set = sets.of(source.language);
  if (format.kind == Options::PageKind::Classic) {
    HtmlConverter::writePage(reader, source.language, set.keywords, set.classNames, writer);
  } else {
    Html5Options options = format.html5;
    options.title = source.path == StandardStream ? "standard input" : lastComponent(source.path);
    // The charset's name was checked with the command line.
    HtmlConverter::writeHtml5Page(reader, source.language, set.keywords, set.classNames, options, format.encoding,
                                  writer);
  }
  const bool written = writer.close();
  const bool stopped = StopSignals::received() != 0;
  if (toFile && (reader.failed() || !written || stopped)) removeFile(temporary);
  if (reader.failed()) {
    reporter.failed("read", source.path, reader.errorCode());
    return false;
  }
  if (!written) {
    if (toStandardOutput)
      reporter.standardOutputFailed(writer.errorCode());
    else
      reporter.failed("write", source.page, writer.errorCode());
    return false;
  }
  if (!toFile) return true;
  // A page finished after a request to stop is not put in place: the run
  // ends with the pages it had replaced before, each whole.
  if (stopped) return false;
  keepAttributes(source.page, temporary);
  if (int error = replaceFile(temporary, source.page); error != 0) {
    removeFile(temporary);
    reporter.failed("write", source.page, error);
    return false;
  }
  reporter.written(source.page);
  return true;
}
