#pragma once
// The index of a run with --index: DIR/index.html, which links every page
// the run wrote below DIR. It is written after the pages and, like them,
// through a temporary file that replaces the old index only when the new one
// is whole, so a run that is stopped leaves the index it found, or none.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/index_page.h"
#include "engine/source_language.h"

class RunIndex {
 public:
  explicit RunIndex(const std::string& outputDir);

  // DIR/index.html
  const std::string& path() const { return path_; }
  // Whether a page of the run would be the index itself (the page of a
  // source called "index").
  bool isIndex(const std::string& page) const;
  // The index's entry for a page below DIR.
  IndexEntry entryFor(const std::string& page, Language language, std::uint64_t lines, std::uint64_t size) const;
  // The way back from a page below DIR to the index: a relative URL, and
  // the page's folder as the index names it (DIR's own name, then the
  // folders below it), its bytes as the file system gives them.
  struct WayBack {
    std::string href;
    std::string folder;
  };
  WayBack wayBackFrom(const std::string& page) const;
  // Writes the index of the entries (in any order; those with no page are
  // left out). Returns 0 or an errno value. Nothing replaces the old index
  // when the run is asked to stop meanwhile.
  // names: the index also finds the names of a code browser.
  int write(std::vector<IndexEntry>& entries, bool names = false) const;

 private:
  // Every page of the run starts with it: DIR and a separator.
  std::string prefix_;
  std::string path_;
  // The folder's own name.
  std::string title_;
};
