#include "cli/converter_run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cli/file_system.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/source_search.h"
#include "cli/stop_signals.h"
#include "engine/char_classes.h"
#include "engine/html_converter.h"
#include "engine/source_language.h"
#include "resources/keyword_data.h"

namespace {

constexpr const char* ProgramName = "chromark-convert";
// As a source: standard input; as a page: standard output.
const std::string StandardStream = "-";

enum ExitStatus { Success = 0, Failure = 1, WrongUsage = 2 };

// Both lists of one language, read once and shared read-only by every thread.
struct KeywordSet {
  KeywordList keywords;
  KeywordList classNames;
};

struct KeywordSets {
  KeywordSet c;
  KeywordSet java;
  const KeywordSet& of(Language language) const { return language == Language::Java ? java : c; }
};

struct Source {
  std::string path;
  std::string page;
  Language language;
  // Known only when a progress line counts the bytes.
  std::uint64_t size = 0;
  // A page that is a device or a pipe (-o /dev/null, -o /dev/stdout) is
  // written into directly, with no temporary file to move over it.
  bool pageInPlace = false;
};

// How a path appears in a message: quoted, or the stream it stands for.
std::string shown(const std::string& path, const char* what) {
  if (path != StandardStream) return "'" + path + "'";
  return std::strcmp(what, "read") == 0 ? "standard input" : "standard output";
}

// Where messages and page names go; lines from different threads never mix.
// Page names go to standard output unless the run is quiet; the progress
// line, when there is one, is cleared before any other line reaches the
// terminal and drawn again by the next source.
class Reporter {
 public:
  Reporter(std::FILE* out, std::FILE* err, bool quiet)
      : out_(out), err_(err), quiet_(quiet), outIsTerminal_(!quiet && isTerminal(out)) {}

  void showProgress(std::size_t files, std::uint64_t bytes, std::size_t passedOver) {
    progress_ = std::make_unique<ProgressLine>(err_, files, bytes);
    (void)passedOver;
  }

  void written(const std::string& page) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quiet_ || outFailed_) return;
    if (progress_ && outIsTerminal_) progress_->hide();
    errno = 0;
    bool failed = std::fprintf(out_, "%s\n", page.c_str()) < 0;
    if (std::fflush(out_) != 0 || failed) standardOutputFailed(lastErrorCode());
  }

  // The page list stops at the first error; the pages go on being written.
  // A closed pipe is a request to stop, no error of its own.
  void standardOutputFailed(int errorCode) {
    outFailed_ = true;
    if (StopSignals::received() != 0) return;
    say("cannot write standard output: " + std::string(std::strerror(errorCode)));
  }

  void failed(const char* what, const std::string& path, int errorCode) {
    failed(what, path, std::strerror(errorCode));
  }

  void failed(const char* what, const std::string& path, const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    say("cannot " + std::string(what) + " " + shown(path, what) + ": " + reason);
  }

  // A line of its own, for a failure that fits no other form.
  void complain(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    say(text);
  }

  // A source is done with, whether its page was written or not.
  void handled(std::uint64_t bytes, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (progress_) progress_->advance(bytes, !ok);
  }

  void finish() {
    if (progress_) progress_->finish();
  }

  bool anyFailed() const { return failures_; }

 private:
  void say(const std::string& text) {
    if (progress_) progress_->hide();
    std::fprintf(err_, "%s: %s\n", ProgramName, text.c_str());
    std::fflush(err_);
    failures_ = true;
  }

  std::mutex mutex_;
  std::FILE* out_;
  std::FILE* err_;
  bool quiet_;
  bool outIsTerminal_;
  bool outFailed_ = false;
  std::unique_ptr<ProgressLine> progress_;
  bool failures_ = false;
};

// The language of a file by its own name: a folder called "x.java" holds
// no Java by that, and the same file is the same language from wherever
// it is named.
Language languageOf(const std::string& path, const Options& options) {
  if (options.language) return *options.language;
  std::string name = lastComponent(path);
  for (char& c : name) c = static_cast<char>(charclass::asciiLower(static_cast<unsigned char>(c)));
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".java") == 0 ? Language::Java : Language::C;
}

// Reads the lists as a conversion would; false when the keyword file given
// on the command line cannot be read.
bool loadKeywords(const Options& options, Language language, KeywordSet& set, int& errorCode) {
  TextReader text;
  if (options.keywordFile) {
    if (!text.open(options.keywordFile->c_str())) {
      errorCode = text.errorCode();
      return false;
    }
  } else {
    KeywordData data = builtInKeywords(language);
    text.openBytes(data.bytes, data.size);
  }
  readKeywordText(set.keywords, set.classNames, text, language);
  if (text.failed()) {
    errorCode = text.errorCode();
    return false;
  }
  return true;
}

// Standard input is read whole before its page is begun: the page's head
// names the charset, which only the whole text decides, and a pipe cannot be
// read twice. Up to SpoolInMemory bytes stay in memory; a longer input goes to
// a scratch file, so memory stays bounded whatever comes in.
class InputSpool {
 public:
  static constexpr std::size_t SpoolInMemory = 4u << 20;
  static constexpr std::size_t BlockSize = 64u << 10;

  ~InputSpool() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // Reads in up to a Ctrl-Z (nothing after it is ever converted) or the
  // end. False when something failed (reported) or the run was asked to
  // stop.
  bool fill(std::FILE* in, Reporter& reporter) {
    std::vector<unsigned char> block(BlockSize);
    for (;;) {
      errno = 0;
      std::size_t count = std::fread(block.data(), 1, block.size(), in);
      if (StopSignals::received() != 0) return false;
      if (count == 0) {
        if (std::ferror(in)) {
          reporter.failed("read", StandardStream, lastErrorCode());
          return false;
        }
        break;
      }
      const void* ctrlZ = std::memchr(block.data(), CtrlZ, count);
      if (ctrlZ != nullptr) count = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - block.data());
      if (!keep(block.data(), count, reporter)) return false;
      if (ctrlZ != nullptr) break;
    }
    errno = 0;
    if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
      return spoolFailed(reporter);
    return true;
  }

  void attachTo(TextReader& reader) {
    if (file_ != nullptr)
      reader.attach(file_, true);
    else
      reader.openBytes(bytes_.data(), bytes_.size());
  }

 private:
  static constexpr unsigned char CtrlZ = 26;

  bool keep(const unsigned char* data, std::size_t count, Reporter& reporter) {
    if (file_ == nullptr && bytes_.size() + count <= SpoolInMemory) {
      bytes_.insert(bytes_.end(), data, data + count);
      return true;
    }
    if (file_ == nullptr) {
      int errorCode = 0;
      file_ = openScratchFile(errorCode, folder_);
      if (file_ == nullptr) return spoolFailed(reporter, errorCode);
      // Whole blocks go in and out; the reader buffers for itself.
      std::setvbuf(file_, nullptr, _IONBF, 0);
      if (!write(bytes_.data(), bytes_.size())) return spoolFailed(reporter);
      std::vector<unsigned char>().swap(bytes_);
    }
    return write(data, count) || spoolFailed(reporter);
  }

  bool write(const unsigned char* data, std::size_t count) {
    errno = 0;
    return std::fwrite(data, 1, count, file_) == count;
  }

  bool spoolFailed(Reporter& reporter, int errorCode = lastErrorCode()) {
    reporter.complain("cannot spool standard input into '" + folder_ + "': " + std::strerror(errorCode));
    return false;
  }

  std::vector<unsigned char> bytes_;
  std::FILE* file_ = nullptr;
  std::string folder_;
};

void reportUnreadable(const std::string& path, int errorCode, Reporter& reporter) {
  std::string target;
  if (errorCode == ENOENT && danglingLinkTarget(path, target))
    reporter.failed("read", path, "a dangling link (to '" + target + "')");
  else
    reporter.failed("read", path, errorCode);
}

// One source to its page. A page in a file goes through a temporary file
// beside it that replaces the page only when everything was read and
// written. True when the page was written.
bool convertOne(const Source& source, const KeywordSets& sets, Reporter& reporter, std::FILE* in, std::FILE* out) {
  // The spool outlives the reader that reads from its file.
  InputSpool spool;
  TextReader reader;
  if (source.path == StandardStream) {
    setBinary(in);
    if (!spool.fill(in, reporter)) return false;
    spool.attachTo(reader);
  } else if (!reader.open(source.path.c_str())) {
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
  } else if (!writer.open(toFile ? temporary.c_str() : source.page.c_str())) {
    reporter.failed("write", source.page, writer.errorCode());
    return false;
  }
  const KeywordSet& set = sets.of(source.language);
  HtmlConverter::writePage(reader, source.language, set.keywords, set.classNames, writer);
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

void convertAll(const std::vector<Source>& sources, const KeywordSets& sets, unsigned jobs, Reporter& reporter,
                std::FILE* in, std::FILE* out) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < sources.size() && StopSignals::received() == 0; i = next++) {
      bool ok = convertOne(sources[i], sets, reporter, in, out);
      if (StopSignals::received() == 0) reporter.handled(sources[i].size, ok);
    }
  };
  unsigned threads = jobs != 0 ? jobs : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  if (threads > sources.size()) threads = static_cast<unsigned>(sources.size());
  if (threads <= 1) {
    work();
    return;
  }
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (std::thread& thread : pool) thread.join();
}

// The sources of the command line with their pages, in the order given and,
// within a folder, in name order.
class SourceList {
 public:
  SourceList(const Options& options, Reporter& reporter) : options_(options), reporter_(reporter) {
    std::string ignored;
    for (const std::string& text : options.includes)
      filter_.includes.push_back({*PathPattern::parse(text, NamesIgnoreCase, ignored)});
    for (const std::string& text : options.excludes)
      filter_.excludes.push_back({*PathPattern::parse(text, NamesIgnoreCase, ignored)});
  }

  // False with error set when the command line asks what cannot be done.
  bool gather(std::string& error) {
    for (const std::string& path : options_.paths) {
      if (path == StandardStream) {
        add(path, options_.output.value_or(StandardStream));
      } else if (isDirectory(path)) {
        if (options_.output) {
          error = "-o takes one source file, and '" + path + "' is a folder";
          return false;
        }
        addFolder(path);
      } else {
        addFile(path);
      }
    }
    dropSharedPages();
    if (options_.outputDir) makePageFolders();
    return true;
  }

  std::vector<Source>& sources() { return sources_; }
  bool anyFolder() const { return anyFolder_; }
  std::size_t passedOver() const { return passedOver_; }

 private:
  void addFolder(const std::string& folder) {
    anyFolder_ = true;
    FolderSearch search;
    search.take = [&](FoundSource&& found) {
      if (!options_.outputDir) {
        std::string page = found.path + HtmlConverter::PageSuffix;
        add(std::move(found.path), std::move(page));
        return;
      }
      for (char& c : found.relative)
        if (c == '/') c = PathSeparator;
      add(std::move(found.path), joined(*options_.outputDir, found.relative) + HtmlConverter::PageSuffix);
    };
    findSources(folder, filter_, search);
    for (const auto& [unreadable, errorCode] : search.unreadable)
      reporter_.failed("read folder", unreadable, errorCode);
    passedOver_ += search.passedOver.files();
  }

  void addFile(const std::string& path) {
    // A page named among sources is most likely the page of an earlier run
    // caught by a wildcard: converting it would make x.c.html.html.
    if (!options_.language && isPageName(lastComponent(path))) {
      reporter_.complain("not converting '" + path + "': it is an HTML page (--c or --java converts it anyway)");
      return;
    }
    std::string page = path + HtmlConverter::PageSuffix;
    if (options_.output)
      page = *options_.output;
    else if (options_.outputDir)
      page = joined(*options_.outputDir, lastComponent(path)) + HtmlConverter::PageSuffix;
    if (page != StandardStream && sameFile(path, page)) {
      reporter_.failed("write", page, "it is the source itself");
      return;
    }
    add(path, page);
  }

  void add(std::string path, std::string page) {
    Language language = languageOf(path, options_);
    // Only a page named with -o can be a device: asked of that one page, not
    // of every page of a tree.
    bool inPlace = options_.output && page != StandardStream && isSpecialFile(page);
    sources_.push_back({std::move(path), std::move(page), language, 0, inPlace});
  }

  // Two sources with one page (a.c named twice, or two folders' a.c
  // mirrored into one -d folder): the first keeps it, and a second source
  // of another name is reported. Found by sorting, which keeps no second
  // copy of every path.
  void dropSharedPages() {
    std::vector<std::size_t> order(sources_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable: of the sources of one page, the first given comes first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sources_[a].page < sources_[b].page; });
    std::vector<bool> keep(sources_.size(), true);
    bool anyDropped = false;
    for (std::size_t i = 1, first = 0; i < order.size(); ++i) {
      const Source& kept = sources_[order[first]];
      const Source& again = sources_[order[i]];
      if (again.page != kept.page) {
        first = i;
        continue;
      }
      // The same file named twice, perhaps spelt two ways (a/x.c, a\x.c).
      if (again.path != kept.path && !sameFile(again.path, kept.path))
        reporter_.failed("write", again.page, "it is the page of '" + kept.path + "' already");
      keep[order[i]] = false;
      anyDropped = true;
    }
    if (!anyDropped) return;
    std::vector<Source> kept;
    for (std::size_t i = 0; i < sources_.size(); ++i)
      if (keep[i]) kept.push_back(std::move(sources_[i]));
    sources_ = std::move(kept);
  }

  // The folders of -d are made before any page is begun; a page whose folder
  // cannot be made fails with the folder's reason.
  void makePageFolders() {
    std::unordered_map<std::string, int> made;
    std::vector<Source> kept;
    kept.reserve(sources_.size());
    for (Source& source : sources_) {
      const std::string folder = folderPart(source.page);
      auto [at, isNew] = made.emplace(folder, 0);
      if (isNew) {
        at->second = makeFolders(folder);
        if (at->second != 0) reporter_.failed("make folder", folder, at->second);
      }
      if (at->second == 0) kept.push_back(std::move(source));
    }
    sources_ = std::move(kept);
  }

  const Options& options_;
  Reporter& reporter_;
  SourceFilter filter_;
  std::vector<Source> sources_;
  bool anyFolder_ = false;
  std::size_t passedOver_ = 0;
};

int wrongUsage(std::FILE* err, const std::string& reason) {
  std::fprintf(err, "%s: %s\nTry '%s --help'.\n", ProgramName, reason.c_str(), ProgramName);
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

  KeywordSets sets;
  for (Language language : {Language::C, Language::Java}) {
    int errorCode = 0;
    if (!loadKeywords(options, language, language == Language::Java ? sets.java : sets.c, errorCode)) {
      std::fprintf(err, "%s: cannot read '%s': %s\n", ProgramName, options.keywordFile->c_str(),
                   std::strerror(errorCode));
      return Failure;
    }
  }

  StopSignals stopSignals;
  Reporter reporter(out, err, options.quiet);
  SourceList list(options, reporter);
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
    reporter.showProgress(sources.size(), total, list.passedOver());
  }
  convertAll(sources, sets, options.jobs, reporter, in, out);
  reporter.finish();
  if (int signal = StopSignals::received(); signal != 0) return 128 + signal;
  return reporter.anyFailed() ? Failure : Success;
}
