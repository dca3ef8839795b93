#pragma once
// What a code browser writes besides its pages, below DIR/xref: the names'
// pages (every declaration and every use of each name, grouped by file, each
// line with its text; NameTable::NamesPerPage names to a page, a name with
// many uses going on in pages of its own), their stylesheet, and the data
// the index's search box reads (script files, since a browser lets a page
// from the disk load a script but not fetch a file).

#include <string>
#include <vector>

#include "cli/use_spool.h"
#include "engine/name_table.h"

struct TreeFiles {
  // From the top of the tree: each file's page's URL, and its path as text
  // to show.
  std::vector<std::string> urls;
  std::vector<std::string> shown;
};

class NamePagesWriter {
 public:
  NamePagesWriter(const NameTable& names, const TreeFiles& files, std::string folder, bool (*stop)())
      : names_(names), files_(files), folder_(std::move(folder)), stop_(stop) {}

  // Each returns 0 or the errno value of the first file that could not be
  // written (path says which); the names of the files written are added to
  // written, for the sweep of the old ones.
  int writeStylesheet(std::vector<std::string>& written, std::string& path);
  // The names pages from first to last (not included), from their uses.
  int writeNamePages(UseMerge& uses, std::uint32_t first, std::uint32_t last, std::vector<std::string>& written,
                     std::string& path);
  int writeSearchData(std::vector<std::string>& written, std::string& path);

 private:
  int put(const std::string& name, const std::string& text, std::vector<std::string>& written, std::string& path);
  const NameTable& names_;
  const TreeFiles& files_;
  std::string folder_;
  bool (*stop_)();
};

// The folder below DIR/xref of the search data.
inline constexpr const char* SearchFolder = "search";
