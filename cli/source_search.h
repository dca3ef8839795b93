#pragma once
// Which files a folder given on the command line gives: every source below
// it by its name, and what --include and --exclude add and take away.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// True when glob matches all of path. Paths are '/'-separated; '*' stands
// for any characters within one folder name, '**' for any characters across
// folders ("**/" also for none at all), '?' for one character other than
// '/'; everything else stands for itself (in either case where names
// ignore case).
bool globMatches(std::string_view glob, std::string_view path, bool ignoreCase);

// True for the names the converter takes from a folder: *.c *.h *.cpp *.hpp
// *.cc *.hh *.cxx *.hxx *.c++ *.h++ *.inl *.ipp *.tcc and *.java, in any case.
bool isSourceName(std::string_view name);

// True for the names of pages (*.html, *.htm, in any case), which are never
// taken from a folder and, named by themselves, only with a language given.
bool isPageName(std::string_view name);

class SourceFilter {
 public:
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  bool ignoreCase = false;

  // Whether the file at relative ('/'-separated, below the folder given) is
  // converted.
  bool takes(const std::string& relative) const;
};

struct FoundSource {
  std::string path;
  // Below the folder given, '/'-separated.
  std::string relative;
};

struct FolderSearch {
  // Given each source as it is found; without it, they are kept in found.
  // (A tree of thousands of files then needs no second list of them.)
  std::function<void(FoundSource&&)> take;
  std::vector<FoundSource> found;
  // Folders that could not be read, with the errno value of why.
  std::vector<std::pair<std::string, int>> unreadable;
  // Files that were not taken, pages apart.
  std::size_t passedOver = 0;
};

// Every file below folder, subfolders included, that filter takes: a
// folder's files in name order, then its subfolders' in name order, so that
// the pages are listed the same way on every system. Linked folders are not
// followed, so a link cannot make a loop.
void findSources(const std::string& folder, const SourceFilter& filter, FolderSearch& search);
