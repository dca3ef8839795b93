#pragma once
// Which files a folder given on the command line gives: every source below
// it by its name, and what --include and --exclude add and take away.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_system.h"
#include "cli/path_pattern.h"

// True for the names the converter takes from a folder: *.c *.h *.cpp *.hpp
// *.cc *.hh *.cxx *.hxx *.c++ *.h++ *.inl *.ipp *.tcc and *.java, in any case.
bool isSourceName(std::string_view name);

// True for the names of pages (*.html, *.htm, in any case), which are never
// taken from a folder and, named by themselves, only with a language given.
bool isPageName(std::string_view name);

// The patterns of --include and --exclude, each with whether it has matched
// anything yet, so that one that never does can be reported.
struct SourceFilter {
  struct Pattern {
    PathPattern pattern;
    bool matched = false;
  };
  std::vector<Pattern> includes;
  std::vector<Pattern> excludes;

  // Whether an --exclude matches the entry (a folder: it or all it holds).
  bool excluded(std::string_view relative, bool folder);
  // Whether an --include matches the entry.
  bool included(std::string_view relative, bool folder);
};

struct FoundSource {
  std::string path;
  // Below the folder given, '/'-separated.
  std::string relative;
  FileIdentity identity;
};

// What a search left out, pages apart (a page is never a source).
struct PassedOver {
  std::size_t withoutKnownExtension = 0;
  std::size_t excluded = 0;
  // Devices, named pipes, sockets and links to folders.
  std::size_t notOrdinary = 0;
  // Files named again, by another path or through a link: converted once.
  std::size_t namedTwice = 0;
  // Folders not entered because an --exclude matched them.
  std::size_t excludedFolders = 0;

  std::size_t files() const { return withoutKnownExtension + excluded + notOrdinary + namedTwice; }
  PassedOver& operator+=(const PassedOver& more);
  // "352 files passed over: 350 without a known extension, 2 excluded", or
  // "" when nothing was.
  std::string summary() const;
};

struct FolderSearch {
  // Given each source as it is found; without it, they are kept in found.
  // (A tree of thousands of files then needs no second list of them.)
  std::function<void(FoundSource&&)> take;
  std::vector<FoundSource> found;
  // Folders that could not be read, with the errno value of why.
  std::vector<std::pair<std::string, int>> unreadable;
  PassedOver passedOver;
};

// Every file below folder, subfolders included, that filter takes: a
// folder's files in name order, then its subfolders' in name order, so that
// the pages are listed the same way on every system. Linked folders are not
// followed, so a link cannot make a loop; excluded folders are not entered,
// so one that cannot be read costs nothing. A request to stop ends the
// search at the next folder.
void findSources(const std::string& folder, SourceFilter& filter, FolderSearch& search);
