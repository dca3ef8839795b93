#pragma once
// The index of a run with -d: one HTML page at the top of the output folder
// that links every page written, the folders as a tree that folds, each file
// with its language, lines and size, the run's totals, and a filter box.
//
// The links are relative and percent-encoded byte for byte (percentEncoded),
// so the index works from file:// and from any web server wherever the
// folder is put. It is UTF-8, and shows every name as a page's title shows
// it (htmlText): a name that is no UTF-8 shows U+FFFD where it cannot be
// read, and still links to its page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source_language.h"

// One page of the run.
struct IndexEntry {
  // The page below the index's folder: '/'-separated, the file system's
  // bytes (UTF-8 on Windows), ".html" at the end.
  std::string page;
  Language language;
  std::uint64_t lines;
  // Of the source, in bytes.
  std::uint64_t size;
};

struct IndexTotals {
  std::uint64_t files = 0;
  std::uint64_t lines = 0;
  std::uint64_t size = 0;
};

// The whole index page. title names the folder; entries are put in the
// order of the tree (sortIntoTreeOrder) here.
// names: a box that also finds the names of a code browser, from the
// search data below xref/.
std::string indexPage(std::string_view title, std::vector<IndexEntry>& entries, bool names = false);

// Within a folder its subfolders first, then its files, each by name with
// case set aside (the bytes break a tie).
void sortIntoTreeOrder(std::vector<IndexEntry>& entries);

// 1,234,567
std::string withThousands(std::uint64_t value);
// 999 B, 1.0 KiB, 20.5 MiB, 1.2 GiB
std::string shortSize(std::uint64_t bytes);
