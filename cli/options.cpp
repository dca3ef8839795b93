/*
 * Turns the command line into Options, or into one line that says why it cannot. parseOptions runs
 * a Parser, whose run walks the words once: plain words become paths, long options go through
 * longOption, short bundles are split letter by letter, and every option ends in option, which
 * reads a missing value from the next word and stores it. Rules between options are left to
 * checked, which runs only after every word has been read. Any failure goes through fail, which
 * sets error once and adds a hint when a word looks like a file whose name starts with '-'.
 */
#include "cli/options.h"

#include <cstring>

#include "cli/file_system.h"
#include "cli/path_pattern.h"
#include "cli/source_search.h"
#include "engine/text_decoder.h"

// The text for -h and --help; the options it lists are the ones option accepts.
const char* const UsageText =
    "usage: chromark-convert [OPTION]... PATH...\n"
    "       chromark-convert [OPTION]... -\n"
    "       chromark-convert -h | --help | --version\n"
    "Writes a colour-coded HTML page of each C, C++ or Java source and prints\n"
    "its path. A folder gives every source below it: *.c *.h *.cpp *.hpp *.cc\n"
    "*.hh *.cxx *.hxx *.c++ *.h++ *.inl *.ipp *.tcc *.java, in any case. A file\n"
    "is converted as named, but a page (*.html, *.htm) only with --c or --java.\n"
    "A file named *.java is Java, any other C/C++. A file named twice, by two\n"
    "paths or through a link, is converted once.\n"
    "  -o, --output PATH      write the page of the one source to PATH\n"
    "                         (-o - writes it to standard output; a link is\n"
    "                         followed, a device or pipe written into)\n"
    "  -d, --output-dir DIR   write the pages below DIR, not beside the sources:\n"
    "                         DIR/a/b.c.html for a/b.c below a folder given,\n"
    "                         DIR/NAME.html for a file given by itself\n"
    "  --index                with -d: also write DIR/index.html, which links\n"
    "                         every page of the run as a tree of folders\n"
    "  --xref                 with -d: make the tree a code browser: HTML5 pages\n"
    "                         whose names lead to their declarations, each\n"
    "                         declaration to a page of its uses, each include\n"
    "                         or import to its file; the index finds names\n"
    "                         (implies --html5 and --index)\n"
    "  -I DIR                 with --xref: look for included files in DIR too\n"
    "  --include GLOB         also take the files of a folder that GLOB matches\n"
    "  --exclude GLOB         leave out what GLOB matches; an excluded folder is\n"
    "                         not entered (both may be given again)\n"
    "  --java                 colour every source as Java\n"
    "  --c                    colour every source as C/C++\n"
    "  --keywords FILE        read the keyword list from FILE, not the built-in one\n"
    "  --html5                write an HTML5 page instead of the classic one:\n"
    "                         UTF-8, today's keywords, lines that a link can\n"
    "                         point at (PAGE#L120), a light and a dark theme\n"
    "  --fragment             write only the code block, every colour inline,\n"
    "                         to paste into mail, a wiki or an editor\n"
    "  --line-numbers         number the lines of a fragment too\n"
    "  --stylesheet URL       have HTML5 pages link the stylesheet at URL\n"
    "                         instead of carrying their own\n"
    "  --write-stylesheet FILE\n"
    "                         write the HTML5 page's stylesheet to FILE\n"
    "  --encoding NAME        read the sources in charset NAME (HTML5 page and\n"
    "                         fragment); without it each is read as UTF-8,\n"
    "                         code page 949 or windows-1252, the first it is\n"
    "                         valid in\n"
    "  -j N, -jN, --jobs N, --jobs=N\n"
    "                         convert N files at a time (default: number of cores;\n"
    "                         fewer when the open-file limit asks for it)\n"
    "  -q, --quiet            print errors and warnings only: no page names, no\n"
    "                         progress line, no count of the files passed over\n"
    "  -                      read the source from standard input; its page goes\n"
    "                         to standard output unless -o says otherwise\n"
    "  --                     take every argument after it as a path\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "A GLOB is read as a line of .gitignore: without a '/' it matches a name at\n"
    "any depth ('*.def', 'build'); a leading '/' or './' ties it to the folder\n"
    "given ('/a/**'); a trailing '/' matches folders only ('X11/'); '**' as a\n"
    "name crosses folders ('src/**/test'); '*', '?' and '[Xx]' match within a\n"
    "name. Braces do not expand: give the option once for each name. A GLOB\n"
    "that matched nothing is named in a warning.\n"
    "Short options combine (-qj2); a long option takes its value after a space\n"
    "or '='. With standard error on a terminal, a run over a folder or several\n"
    "files shows its progress there. Files passed over in folders (no known\n"
    "extension, excluded, devices, named twice) are counted in one line on\n"
    "standard error. Exit status: 0 every page written, 1 a source, folder or\n"
    "page failed, 2 wrong command line (one line says why), 128+N stopped by\n"
    "signal N (130 for Ctrl-C).\n";

// CHROMARK_VERSION has to be a string literal, which the compiler joins to the two around it.
const char* const VersionText = "chromark-convert " CHROMARK_VERSION "\n";

namespace {

// Only decimal digits are taken, with no sign or spaces; the loop stops as soon as the value
// passes 1024, so it cannot overflow. "08" gives 8, while "", "0", "+4" and "1025" fail.
bool parseJobs(const std::string& text, unsigned& jobs) {
  if (text.empty()) return false;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 1024) return false;
  }
  if (value == 0) return false;
  jobs = static_cast<unsigned>(value);
  return true;
}

// Reads the command line one option at a time; each option that takes a
// value finds it after '=', in the rest of a short option's word, or in the
// next word.
class Parser {
 public:
  // error is written only when the parse fails.
  Parser(int argc, const char* const* argv, Options& options, std::string& error)
      : argc_(argc), argv_(argv), options_(options), error_(error) {}

  // next_ also moves past each word that an option takes as its value; "-" alone, too short to be
  // an option, becomes a path, and after "--" every word does.
  bool run() {
    bool optionsEnded = false;
    for (next_ = 1; next_ < argc_;) {
      std::string arg = argv_[next_++];
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
        options_.paths.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg.compare(0, 2, "--") == 0) {
        if (!longOption(arg)) return false;
      } else {
        // A bundle of short options: each letter an option, until one that
        // takes a value, which is the rest of the word or the next word.
        for (std::size_t at = 1; at < arg.size(); ++at) {
          // In "-qj2" q is a flag and j takes "2" as its value; in "-jq" j takes "q", which
          // parseJobs rejects; a value-taking letter at the word's end takes the next word.
          std::string name = std::string("-") + arg[at];
          if (!takesValue(name)) {
            if (!option(name, std::nullopt)) return false;
            continue;
          }
          std::optional<std::string> rest;
          // rest stays empty when the value-taking letter ends the word, so option reads the next
          // word.
          if (at + 1 < arg.size()) rest = arg.substr(at + 1);
          if (!option(name, rest)) return false;
          break;
        }
      }
    }
    return checked();
  }

 private:
  // The options that take a value; the others are flags or unknown.
  static bool takesValue(const std::string& name) {
    static const char* const names[] = {
        "-o",        "--output",   "-d",           "--output-dir",       "-j",        "--jobs", "--include",
        "--exclude", "--keywords", "--stylesheet", "--write-stylesheet", "--encoding", "-I"};
    for (const char* taking : names)
      if (name == taking) return true;
    return false;
  }

  // "--jobs=4" gives the name "--jobs" and the value "4", "--quiet=1" fails as a flag given a
  // value, and "--output=" gives an empty value, which option rejects.
  bool longOption(const std::string& arg) {
    std::size_t equals = arg.find('=');
    if (equals == std::string::npos) return option(arg, std::nullopt);
    std::string name = arg.substr(0, equals);
    // isKnownFlag only chooses between the two messages.
    if (!takesValue(name)) return fail(isKnownFlag(name) ? "option " + name + " takes no value" : unknown(name));
    return option(name, arg.substr(equals + 1));
  }

  // Used only for messages.
  static bool isKnownFlag(const std::string& name) {
    for (const char* flag :
         {"--help", "--version", "--quiet", "--java", "--c", "--html5", "--fragment", "--line-numbers", "--index", "--xref"})
      if (name == flag) return true;
    return false;
  }

  static std::string unknown(const std::string& name) { return "unknown option " + name; }

  bool option(const std::string& name, std::optional<std::string> value) {
    // The next word is taken as the value even when it starts with '-', so "-o -" writes to
    // standard output.
    if (takesValue(name) && !value) {
      if (next_ == argc_) return fail("option " + name + " needs " + valueName(name));
      value = argv_[next_++];
    }
    if (name == "-h" || name == "--help") {
      options_.help = true;
    } else if (name == "--version") {
      options_.version = true;
    } else if (name == "-q" || name == "--quiet") {
      options_.quiet = true;
    } else if (name == "--java" || name == "--c") {
      Language language = name == "--java" ? Language::Java : Language::C;
      // Naming the same language twice is allowed; only the other one conflicts.
      if (options_.language && *options_.language != language) return fail("--java and --c exclude each other");
      options_.language = language;
    } else if (name == "--keywords") {
      options_.keywordFile = *value;
    } else if (name == "--html5" || name == "--fragment") {
      const auto kind = name == "--html5" ? Options::PageKind::Html5 : Options::PageKind::Fragment;
      // Repeating the same kind is allowed; only a second, different kind fails.
      if (options_.pageKind != Options::PageKind::Classic && options_.pageKind != kind)
        return fail("--html5 and --fragment exclude each other");
      options_.pageKind = kind;
    } else if (name == "--line-numbers") {
      options_.lineNumbers = true;
    } else if (name == "--stylesheet") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      options_.stylesheetUrl = *value;
    } else if (name == "--write-stylesheet") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      options_.stylesheetFile = *value;
    } else if (name == "--encoding") {
      // Building a decoder here checks the charset name at once; only the name is kept.
      if (!makeCharsetDecoder(*value, false)) return fail("unknown encoding '" + *value + "'");
      options_.encoding = *value;
    } else if (name == "-j" || name == "--jobs") {
      // On a failed parse options_.jobs keeps its value, and the run stops anyway.
      if (!parseJobs(*value, options_.jobs)) return fail("option " + name + " needs a number from 1 to 1024");
    } else if (name == "-o" || name == "--output") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      options_.output = *value;
    } else if (name == "-d" || name == "--output-dir") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      options_.outputDir = *value;
    } else if (name == "--index") {
      options_.index = true;
    } else if (name == "--xref") {
      options_.xref = true;
    } else if (name == "-I") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      options_.includeFolders.push_back(*value);
    } else if (name == "--include" || name == "--exclude") {
      if (value->empty()) return fail("option " + name + " needs " + valueName(name));
      std::string reason;
      // The pattern is parsed here only to check it; its text is stored.
      if (!PathPattern::parse(*value, false, reason)) return fail(name + " '" + *value + "': " + reason);
      (name == "--include" ? options_.includes : options_.excludes).push_back(*value);
    } else {
      // Every name not matched above ends here, unknown short letters such as "-x" among them.
      return fail(unknown(name));
    }
    return true;
  }

  static std::string valueName(const std::string& name) {
    if (name == "-j" || name == "--jobs") return "a number";
    if (name == "-d" || name == "--output-dir" || name == "-I") return "a folder";
    if (name == "--include" || name == "--exclude") return "a pattern";
    if (name == "--keywords" || name == "--write-stylesheet") return "a file";
    if (name == "--stylesheet") return "a URL";
    if (name == "--encoding") return "a charset";
    return "a path";
  }

  // What no single option can tell.
  bool checked() {
    // Help wins over every other rule, so -h with any other word still shows the usage.
    if (options_.help) return true;
    // argc_ of 2 means the program name and --version alone.
    if (options_.version) return argc_ == 2 || fail("--version takes no other argument");
    // A code browser is a tree of HTML5 pages with its index.
    if (options_.xref) {
      if (options_.pageKind == Options::PageKind::Fragment) return fail("--xref and --fragment exclude each other");
      if (!options_.outputDir) return fail("--xref needs -d DIR");
      // --xref turns the page kind into HTML5 and turns on the index after the fragment check, so
      // --html5 with --xref passes.
      options_.pageKind = Options::PageKind::Html5;
      options_.index = true;
    } else if (!options_.includeFolders.empty()) {
      return fail("-I needs --xref");
    }
    // Options of the pages of today, which the classic page has no place for.
    const Options::PageKind kind = options_.pageKind;
    // These checks see the kind as --xref may have set it.
    if (kind == Options::PageKind::Classic) {
      if (options_.lineNumbers) return fail("--line-numbers needs --fragment (an --html5 page numbers its lines)");
      if (options_.stylesheetUrl) return fail("--stylesheet needs --html5");
      if (options_.encoding) return fail("--encoding needs --html5 or --fragment (the classic page keeps its charset)");
    }
    if (kind == Options::PageKind::Fragment && options_.stylesheetUrl)
      return fail("--fragment and --stylesheet exclude each other (a fragment carries its colours inline)");
    // Writing the stylesheet out is a whole run of its own.
    if (options_.paths.empty() && options_.stylesheetFile) return true;
    // Every run from here on converts sources and needs at least one path.
    if (options_.paths.empty()) return fail("no PATH given");
    bool fromStandardInput = false;
    // Any path of "-" counts, wherever it stands.
    for (const std::string& path : options_.paths) fromStandardInput = fromStandardInput || path == "-";
    // Standard output carries either one page or the list of written pages.
    if (fromStandardInput && options_.paths.size() > 1) return fail("- cannot be combined with other paths");
    // These rules read the paths and outputs only after every word is known, so their order on the
    // command line does not matter.
    if (options_.output && options_.outputDir) return fail("-o and -d exclude each other");
    if (options_.output && options_.paths.size() > 1) return fail("-o takes exactly one source");
    if (options_.outputDir && fromStandardInput) return fail("-d cannot take standard input (use -o)");
    // With --xref this never fails here, because a missing -d was caught above.
    if (options_.index && !options_.outputDir) return fail("--index needs -d DIR");
    return true;
  }

  // Each failure ends the parse; only the last reason set is kept.
  bool fail(const std::string& reason) {
    error_ = reason + hintForDashedFile();
    return false;
  }

  // A file whose name begins with '-' reads as options; when one of the
  // words looks like such a file, the mistake is most likely that.
  std::string hintForDashedFile() const {
    // The scan goes up to "--", over single-dash words of at least two characters that look like a
    // source or page name or that identityOf reports as known; "-old.c" gets the hint.
    for (int i = 1; i < argc_; ++i) {
      std::string arg = argv_[i];
      if (arg == "--") break;
      if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') continue;
      if (isSourceName(arg) || isPageName(arg) || identityOf(arg).known)
        return "; for a file named '" + arg + "', put -- before it";
    }
    return "";
  }

  int argc_;
  const char* const* argv_;
  // The index of the next word to read.
  int next_ = 1;
  Options& options_;
  std::string& error_;
};

}  // namespace

// Parser keeps references to options and error, which live only for this call.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  return Parser(argc, argv, options, error).run();
}
