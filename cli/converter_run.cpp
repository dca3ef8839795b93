#include "cli/converter_run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/cross_reference.h"
#include "cli/file_system.h"
#include "cli/options.h"
#include "cli/page_conversion.h"
#include "cli/reporter.h"
#include "cli/run_index.h"
#include "cli/source_list.h"
#include "cli/stop_signals.h"
#include "engine/html5_markup.h"
#include "engine/keyword_list.h"
#include "engine/source_language.h"
#include "engine/text_stream.h"
#include "resources/keyword_data.h"

namespace {

enum ExitStatus { Success = 0, Failure = 1, WrongUsage = 2 };

// Reads the lists as a conversion would; false when the keyword file given
// on the command line cannot be read.
// The HTML5 page and the fragment have today's lists, the classic page the
// classic ones.
bool loadKeywords(const Options& options, Language language, KeywordSet& set, int& errorCode) {
  TextReader text;
  if (options.keywordFile) {
    if (!text.open(nativePath(*options.keywordFile).c_str())) {
      errorCode = text.errorCode();
      return false;
    }
  } else {
    KeywordData data =
        options.pageKind == Options::PageKind::Classic ? builtInKeywords(language) : currentKeywords(language);
    text.openBytes(data.bytes, data.size);
  }
  readKeywordText(set.keywords, set.classNames, text, language);
  if (text.failed()) {
    errorCode = text.errorCode();
    return false;
  }
  return true;
}

// As many threads as asked (by default one a core), but never more than
// the files the process may open allow: each has a source and a page open,
// and the run a few files of its own. An explicit -j that does not fit is
// lowered with a word; one that is not needed, without.
unsigned threadsFor(unsigned jobs, std::size_t sources, Reporter& reporter) {
  constexpr std::size_t FilesPerThread = 3;
  constexpr std::size_t FilesOfTheRun = 8;
  unsigned threads = jobs != 0 ? jobs : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  if (threads > sources) threads = static_cast<unsigned>(sources);
  if (threads <= 1) return 1;
  const std::size_t allowed = openFilesAllowed();
  const std::size_t fitting = allowed > FilesOfTheRun + FilesPerThread ? (allowed - FilesOfTheRun) / FilesPerThread : 1;
  if (threads <= fitting) return threads;
  if (jobs != 0)
    reporter.warn("-j " + std::to_string(jobs) + " lowered to " + std::to_string(fitting) + ": the process may open " +
                  std::to_string(allowed) + " files at most");
  return static_cast<unsigned>(fitting);
}

// Calls work(source, thread) for every source, on as many threads, each
// source once, until a stop is asked for.
template <class Work>
void forEachSource(std::size_t count, unsigned threads, Work work) {
  std::atomic<std::size_t> next{0};
  auto run = [&](unsigned thread) {
    for (std::size_t i = next++; i < count && StopSignals::received() == 0; i = next++) work(i, thread);
  };
  if (threads <= 1) {
    run(0);
    return;
  }
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(run, t);
  for (std::thread& thread : pool) thread.join();
}

// With an index, each page written leaves its entry there (one slot for each
// source, so the threads need no lock), and each HTML5 page leads back to it.
// A code browser first finds every source's declarations, then writes the
// pages with their links, each thread's uses into a spool of its own, then
// the names' pages.
void convertAll(const std::vector<Source>& sources, const KeywordSets& sets, const PageFormat& format, unsigned jobs,
                Reporter& reporter, std::FILE* in, std::FILE* out, const RunIndex* index,
                std::vector<IndexEntry>& entries, CrossReference* xref) {
  const unsigned threads = threadsFor(jobs, sources.size(), reporter);
  std::vector<std::unique_ptr<UseSpool>> spools;
  if (xref != nullptr) {
    forEachSource(sources.size(), threads,
                  [&](std::size_t i, unsigned) { xref->find(i, sets, format.encoding); });
    if (StopSignals::received() != 0) return;
    xref->link(threads);
    for (unsigned t = 0; t < std::max(threads, 1u); ++t) spools.push_back(std::make_unique<UseSpool>(xref->namePages()));
  }
  forEachSource(sources.size(), threads, [&](std::size_t i, unsigned thread) {
    const Source& source = sources[i];
    std::uint64_t lines = 0;
    bool ok;
    if (index != nullptr && format.kind != Options::PageKind::Classic) {
      PageFormat own = format;
      RunIndex::WayBack way = index->wayBackFrom(source.page);
      own.html5.indexHref = std::move(way.href);
      own.html5.folderName = std::move(way.folder);
      PageLinks links;
      if (xref != nullptr) {
        links = xref->linksFor(i, spools[thread].get());
        own.links = &links;
      }
      ok = convertOne(source, sets, own, reporter, in, out, &lines);
    } else {
      ok = convertOne(source, sets, format, reporter, in, out, index != nullptr ? &lines : nullptr);
    }
    if (ok && index != nullptr) {
      const std::uint64_t size = source.size != 0 ? source.size : fileSize(source.path);
      entries[i] = index->entryFor(source.page, source.language, lines, size);
    }
    if (StopSignals::received() == 0) reporter.handled(source.size, ok);
  });
  if (xref != nullptr && StopSignals::received() == 0) xref->writeNamePages(spools, reporter, threads);
}

PageFormat pageFormatOf(const Options& options) {
  PageFormat format;
  format.kind = options.pageKind;
  format.html5.fragment = options.pageKind == Options::PageKind::Fragment;
  format.html5.lineNumbers = options.lineNumbers;
  format.html5.stylesheetUrl = options.stylesheetUrl.value_or("");
  format.encoding = options.encoding.value_or("");
  return format;
}

// The HTML5 page's own stylesheet, to start one's own from; false (said)
// when it cannot be written.
bool writeStylesheet(const std::string& path, std::FILE* err) {
  TextWriter writer;
  if (writer.open(path.c_str())) {
    writer.write(html5::Stylesheet.data(), html5::Stylesheet.size());
    if (writer.close()) return true;
  }
  std::fprintf(err, "%s: cannot write '%s': %s\n", ProgramName, path.c_str(), std::strerror(writer.errorCode()));
  return false;
}

int wrongUsage(std::FILE* err, const std::string& reason) {
  writeText(err, std::string(ProgramName) + ": " + reason + " (see --help)\n");
  return WrongUsage;
}

// Prints a fixed answer (--help, --version); a failure to write it is one.
int answer(const char* text, std::FILE* out, std::FILE* err) {
  errno = 0;
  bool failed = std::fputs(text, out) < 0;
  if (std::fflush(out) == 0 && !failed) return Success;
  std::fprintf(err, "%s: cannot write standard output: %s\n", ProgramName, std::strerror(lastErrorCode()));
  return Failure;
}

}  // namespace

int runConverter(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) return wrongUsage(err, error);
  if (options.help) return answer(UsageText, out, err);
  if (options.version) return answer(VersionText, out, err);
  if (options.stylesheetFile && !writeStylesheet(*options.stylesheetFile, err)) return Failure;
  if (options.paths.empty()) return Success;

  KeywordSets sets;
  for (Language language : {Language::C, Language::Java}) {
    int errorCode = 0;
    if (!loadKeywords(options, language, language == Language::Java ? sets.java : sets.c, errorCode)) {
      writeText(err, std::string(ProgramName) + ": cannot read '" + *options.keywordFile +
                         "': " + std::strerror(errorCode) + "\n");
      return Failure;
    }
  }

  StopSignals stopSignals;
  Reporter reporter(out, err, options.quiet);
  std::optional<RunIndex> index;
  if (options.index) index.emplace(*options.outputDir);
  SourceList list(options, reporter, index ? &*index : nullptr);
  if (!list.gather(error)) return wrongUsage(err, error);
  std::vector<Source>& sources = list.sources();
  // Progress is for a person watching a run of some length; a script that
  // reads standard error, or a single file, gets none.
  if (!options.quiet && (list.anyFolder() || sources.size() > 1) && isTerminal(err)) {
    std::uint64_t total = 0;
    for (Source& source : sources) {
      source.size = fileSize(source.path);
      total += source.size;
    }
    reporter.showProgress(sources.size(), total);
  }
  for (const Source& source : sources) sets.makeWordsOf(source.language);
  std::vector<IndexEntry> entries(index ? sources.size() : 0);
  std::optional<CrossReference> xref;
  if (options.xref) xref.emplace(sources, *index, options.includeFolders);
  convertAll(sources, sets, pageFormatOf(options), options.jobs, reporter, in, out, index ? &*index : nullptr, entries,
             xref ? &*xref : nullptr);
  reporter.finish();
  if (int signal = StopSignals::received(); signal != 0) return 128 + signal;
  // Terminal or not: a file left out unnoticed is one the user thinks has
  // its page.
  if (std::string passedOver = list.passedOver().summary(); !passedOver.empty()) reporter.note(passedOver);
  // The index comes last, so that it links only pages that are there. A
  // run that failed with nothing written (a mistyped path) leaves the index
  // it found alone.
  const bool anyWritten =
      std::any_of(entries.begin(), entries.end(), [](const IndexEntry& entry) { return !entry.page.empty(); });
  if (index && (anyWritten || !reporter.anyFailed())) {
    if (int errorCode = index->write(entries, xref.has_value()); errorCode != 0) {
      reporter.failed("write", index->path(), errorCode);
    } else if (int signal = StopSignals::received(); signal != 0) {
      return 128 + signal;
    } else {
      reporter.written(index->path());
      // The old names' pages go only once the index that leads to the new
      // ones is in place.
      if (xref) xref->sweep();
    }
  }
  return reporter.anyFailed() ? Failure : Success;
}
