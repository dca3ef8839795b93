#include "cli/options.h"

#include <cstring>

const char* const UsageText =
    "usage: chromark-convert [--java | --c] [--keywords FILE] [-j N] [-q] PATH...\n"
    "Writes PATH.html beside each source file and prints its name. A folder is\n"
    "searched, with its subfolders, for *.c, *.cpp, *.h and *.java.\n"
    "  --java           colour every source as Java\n"
    "  --c              colour every source as C/C++\n"
    "                   (by default a path that contains \".java\" is Java)\n"
    "  --keywords FILE  read the keyword list from FILE, not the built-in one\n"
    "  -j N             convert N files at a time (default: number of cores)\n"
    "  -q, --quiet      print errors only: no page names, no progress line\n"
    "  -                read a source from standard input, write its page to\n"
    "                   standard output\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "With standard error on a terminal, a run over a folder or several files\n"
    "shows its progress there. Exit status: 0 all pages written, 1 a source or\n"
    "page failed, 2 wrong command line.\n";

const char* const VersionText = "chromark-convert " CHROMARK_VERSION "\n";

namespace {

bool parseJobs(const char* text, unsigned& jobs) {
  if (*text == '\0') return false;
  unsigned long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    if (value > 1024) return false;
  }
  if (value == 0) return false;
  jobs = static_cast<unsigned>(value);
  return true;
}

bool setLanguage(Options& options, Language language, std::string& error) {
  if (options.language && *options.language != language) {
    error = "--java and --c exclude each other";
    return false;
  }
  options.language = language;
  return true;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
      options.paths.push_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      options.version = true;
    } else if (std::strcmp(arg, "--quiet") == 0 || std::strcmp(arg, "-q") == 0) {
      options.quiet = true;
    } else if (std::strcmp(arg, "--java") == 0) {
      if (!setLanguage(options, Language::Java, error)) return false;
    } else if (std::strcmp(arg, "--c") == 0) {
      if (!setLanguage(options, Language::C, error)) return false;
    } else if (std::strcmp(arg, "--keywords") == 0) {
      if (i + 1 == argc) {
        error = "--keywords needs a file";
        return false;
      }
      options.hasKeywordFile = true;
      options.keywordFile = argv[++i];
    } else if (std::strncmp(arg, "-j", 2) == 0) {
      const char* count = arg[2] != '\0' ? arg + 2 : (i + 1 < argc ? argv[++i] : "");
      if (!parseJobs(count, options.jobs)) {
        error = "-j needs a number from 1 to 1024";
        return false;
      }
    } else {
      error = std::string("unknown option ") + arg;
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (options.paths.empty()) {
    error = "no PATH given";
    return false;
  }
  int fromStandardInput = 0;
  for (const std::string& path : options.paths) fromStandardInput += path == "-" ? 1 : 0;
  // Standard output carries either one page or the list of written pages.
  if (fromStandardInput > 0 && options.paths.size() > 1) {
    error = "- cannot be combined with other paths";
    return false;
  }
  return true;
}
