#include "cli/converter_run.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/file_system.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "engine/char_classes.h"
#include "engine/html_converter.h"
#include "engine/source_language.h"
#include "resources/keyword_data.h"

namespace {

constexpr const char* ProgramName = "chromark-convert";

enum ExitStatus { Success = 0, Failure = 1, WrongUsage = 2 };

// Both lists of one language, read once and shared read-only by every thread.
struct KeywordSet {
  KeywordList keywords;
  KeywordList classNames;
};

// The lists of both languages.
struct KeywordSets {
  KeywordSet c;
  KeywordSet java;

  const KeywordSet& of(Language language) const { return language == Language::Java ? java : c; }
  KeywordSet& of(Language language) { return language == Language::Java ? java : c; }
};

struct Source {
  std::string path;
  Language language;
  // Known only when a progress line counts the bytes.
  std::uint64_t size = 0;
};

// Where messages and page names go; lines from different threads never mix.
// Page names go to standard output unless the run is quiet; the progress
// line, when there is one, is cleared before any other line reaches the
// terminal and drawn again by the next source.
class Reporter {
 public:
  Reporter(std::FILE* out, std::FILE* err, bool quiet)
      : out_(out), err_(err), quiet_(quiet), outIsTerminal_(!quiet && isTerminal(out)) {}

  void showProgress(std::size_t files, std::uint64_t bytes) {
    progress_ = std::make_unique<ProgressLine>(err_, files, bytes);
  }

  void written(const std::string& page) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quiet_) return;
    if (progress_ && outIsTerminal_) progress_->hide();
    std::fprintf(out_, "%s\n", page.c_str());
    std::fflush(out_);
  }

  void failed(const char* what, const std::string& path, int errorCode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (progress_) progress_->hide();
    std::fprintf(err_, "%s: cannot %s '%s': %s\n", ProgramName, what, path.c_str(), std::strerror(errorCode));
    failures_ = true;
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
  std::mutex mutex_;
  std::FILE* out_;
  std::FILE* err_;
  bool quiet_;
  bool outIsTerminal_;
  std::unique_ptr<ProgressLine> progress_;
  bool failures_ = false;
};

// The language of a file: the options', or the program's rule on the
// lower-cased path.
Language languageFor(const std::string& path, std::optional<Language> language) {
  if (language) return *language;
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(charclass::asciiLower(static_cast<unsigned char>(c)));
  return isJavaPath(lower) ? Language::Java : Language::C;
}

// Reads the lists as a conversion would; false when the keyword file given
// on the command line cannot be read.
bool loadKeywords(const Options& options, Language language, KeywordSet& set, int& errorCode) {
  TextReader text;
  if (options.hasKeywordFile) {
    if (!text.open(options.keywordFile.c_str())) {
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

// One source to its page, through a temporary file that replaces the page
// only when everything was read and written. True when the page was written.
bool convertFile(const Source& source, const KeywordSets& sets, Reporter& reporter) {
  const KeywordSet& set = sets.of(source.language);
  const std::string page = source.path + HtmlConverter::PageSuffix;
  TextReader reader;
  if (!reader.open(source.path.c_str())) {
    reporter.failed("read", source.path, reader.errorCode());
    return false;
  }
  const std::string temporary = temporaryNameFor(page);
  TextWriter writer;
  if (!writer.open(temporary.c_str())) {
    reporter.failed("write", page, writer.errorCode());
    return false;
  }
  HtmlConverter converter;
  converter.writePage(reader, source.language, set.keywords, set.classNames, writer);
  if (reader.failed()) {
    writer.close();
    removeFile(temporary);
    reporter.failed("read", source.path, reader.errorCode());
    return false;
  }
  if (!writer.close()) {
    removeFile(temporary);
    reporter.failed("write", page, writer.errorCode());
    return false;
  }
  if (int error = replaceFile(temporary, page); error != 0) {
    removeFile(temporary);
    reporter.failed("write", page, error);
    return false;
  }
  reporter.written(page);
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
  // end. False with what and errorCode set when something failed.
  bool fill(std::FILE* in, const char*& what, int& errorCode) {
    std::vector<unsigned char> block(BlockSize);
    for (;;) {
      errno = 0;
      std::size_t count = std::fread(block.data(), 1, block.size(), in);
      if (count == 0) {
        if (std::ferror(in)) {
          what = "read standard input";
          errorCode = errno != 0 ? errno : EIO;
          return false;
        }
        break;
      }
      const void* ctrlZ = std::memchr(block.data(), CtrlZ, count);
      if (ctrlZ != nullptr) count = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - block.data());
      if (!keep(block.data(), count, what, errorCode)) return false;
      if (ctrlZ != nullptr) break;
    }
    if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)) {
      what = "spool standard input";
      errorCode = errno != 0 ? errno : EIO;
      return false;
    }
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

  bool keep(const unsigned char* data, std::size_t count, const char*& what, int& errorCode) {
    if (file_ == nullptr && bytes_.size() + count <= SpoolInMemory) {
      bytes_.insert(bytes_.end(), data, data + count);
      return true;
    }
    what = "spool standard input";
    if (file_ == nullptr) {
      file_ = openScratchFile(errorCode);
      if (file_ == nullptr) return false;
      // Whole blocks go in and out; the reader buffers for itself.
      std::setvbuf(file_, nullptr, _IONBF, 0);
      if (!write(bytes_.data(), bytes_.size(), errorCode)) return false;
      std::vector<unsigned char>().swap(bytes_);
    }
    return write(data, count, errorCode);
  }

  bool write(const unsigned char* data, std::size_t count, int& errorCode) {
    errno = 0;
    if (std::fwrite(data, 1, count, file_) == count) return true;
    errorCode = errno != 0 ? errno : EIO;
    return false;
  }

  std::vector<unsigned char> bytes_;
  std::FILE* file_ = nullptr;
};

int convertStandardInput(const Options& options, const KeywordSets& sets, std::FILE* in, std::FILE* out,
                         std::FILE* err) {
  const Language language = options.language.value_or(Language::C);
  const KeywordSet& set = sets.of(language);
  InputSpool spool;
  const char* what = "";
  int spoolError = 0;
  if (!spool.fill(in, what, spoolError)) {
    std::fprintf(err, "%s: cannot %s: %s\n", ProgramName, what, std::strerror(spoolError));
    return Failure;
  }
  TextReader reader;
  spool.attachTo(reader);
  TextWriter writer;
  writer.attach(out);
  HtmlConverter converter;
  converter.writePage(reader, language, set.keywords, set.classNames, writer);
  bool readFailed = reader.failed();
  int readError = reader.errorCode();
  bool written = writer.close();
  if (readFailed) {
    std::fprintf(err, "%s: cannot read standard input: %s\n", ProgramName, std::strerror(readError));
    return Failure;
  }
  if (!written) {
    std::fprintf(err, "%s: cannot write standard output: %s\n", ProgramName, std::strerror(writer.errorCode()));
    return Failure;
  }
  return Success;
}

void convertAll(const std::vector<Source>& sources, const KeywordSets& sets, unsigned jobs, Reporter& reporter) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < sources.size(); i = next++) {
      bool ok = convertFile(sources[i], sets, reporter);
      reporter.handled(sources[i].size, ok);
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

}  // namespace

int runConverter(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(err, "%s: %s\n%s", ProgramName, error.c_str(), UsageText);
    return WrongUsage;
  }
  if (options.help) {
    std::fputs(UsageText, out);
    return Success;
  }
  if (options.version) {
    std::fputs(VersionText, out);
    return Success;
  }

  KeywordSets sets;
  for (Language language : {Language::C, Language::Java}) {
    int errorCode = 0;
    if (!loadKeywords(options, language, sets.of(language), errorCode)) {
      std::fprintf(err, "%s: cannot read '%s': %s\n", ProgramName, options.keywordFile.c_str(),
                   std::strerror(errorCode));
      return Failure;
    }
  }

  if (options.paths.size() == 1 && options.paths[0] == "-") return convertStandardInput(options, sets, in, out, err);

  Reporter reporter(out, err, options.quiet);
  std::vector<Source> sources;
  bool anyFolder = false;
  for (const std::string& path : options.paths) {
    if (isDirectory(path)) {
      anyFolder = true;
      std::vector<std::string> found;
      findSources(path, found);
      for (std::string& file : found) sources.push_back({file, languageFor(file, options.language)});
    } else {
      sources.push_back({path, languageFor(path, options.language)});
    }
  }
  // Progress is for a person watching a run of some length; a script that
  // reads standard error, or a single file, gets none.
  if (!options.quiet && (anyFolder || sources.size() > 1) && isTerminal(err)) {
    std::uint64_t total = 0;
    for (Source& source : sources) {
      source.size = fileSize(source.path);
      total += source.size;
    }
    reporter.showProgress(sources.size(), total);
  }
  convertAll(sources, sets, options.jobs, reporter);
  reporter.finish();
  return reporter.anyFailed() ? Failure : Success;
}
