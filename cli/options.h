#pragma once
// The command line of chromark-convert.

#include <optional>
#include <string>
#include <vector>

#include "engine/source_language.h"

struct Options {
  // --java or --c; none: each file's path decides.
  std::optional<Language> language;
  bool hasKeywordFile = false;
  std::string keywordFile;
  // 0: as many as the machine has cores.
  unsigned jobs = 0;
  std::vector<std::string> paths;
  // Errors only: no page names, no progress.
  bool quiet = false;
  bool help = false;
  bool version = false;
};

extern const char* const UsageText;
// "chromark-convert <version>", the whole answer to --version.
extern const char* const VersionText;

// Fills options from argv[1..argc-1]. Returns false with a one-line reason in
// error when the command line is wrong.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
