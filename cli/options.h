#pragma once
// The command line of chromark-convert.

#include <optional>
#include <string>
#include <vector>

#include "engine/source_language.h"

struct Options {
  // Given with --java or --c; without it, each file's own name decides.
  std::optional<Language> language;
  std::optional<std::string> keywordFile;
  // 0: as many as the machine has cores.
  unsigned jobs = 0;
  std::vector<std::string> paths;
  // -o: the page of the one source goes there ("-": standard output).
  std::optional<std::string> output;
  // -d: pages go below this folder instead of beside their sources.
  std::optional<std::string> outputDir;
  // With -d: DIR/index.html links every page of the run.
  bool index = false;
  // --xref: HTML5 pages whose names lead to their declarations and uses,
  // with the names' pages and an index that finds names (implies --html5
  // and --index).
  bool xref = false;
  // -I: where --xref looks for an included file after the including
  // file's own folder.
  std::vector<std::string> includeFolders;
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  // Which page a source gets: the classic one, the HTML5 page, or only its
  // code block with the colours inline.
  enum class PageKind { Classic, Html5, Fragment };
  PageKind pageKind = PageKind::Classic;
  // --line-numbers: number a fragment's lines (an HTML5 page always does).
  bool lineNumbers = false;
  // --stylesheet: the URL an HTML5 page links instead of its own stylesheet.
  std::optional<std::string> stylesheetUrl;
  // --write-stylesheet: where the default stylesheet is written.
  std::optional<std::string> stylesheetFile;
  // --encoding: the sources' charset for the HTML5 page and the fragment.
  std::optional<std::string> encoding;
  // Errors only: no page names, no progress.
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// The whole answer to --help.
extern const char* const UsageText;
// "chromark-convert <version>", the whole answer to --version.
extern const char* const VersionText;

// Fills options from argv[1..argc-1]. Returns false with a one-line reason in
// error when the command line is wrong.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
