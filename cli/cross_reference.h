#pragma once
// --xref: a converted tree as a code browser. Two passes over the sources:
// the first finds where each declares its names and what it includes, the
// second writes the pages with the links that follows from that; then the
// names' pages and the search data, then (as for any --index run) the
// index. Everything is kept per source and merged in the tree's order, so
// the files are the same bytes whatever -j says.

#include <memory>
#include <string>
#include <vector>

#include "cli/name_pages.h"
#include "cli/page_conversion.h"
#include "cli/use_spool.h"
#include "engine/declaration_finder.h"
#include "engine/link_writer.h"
#include "engine/name_table.h"

class Reporter;
class RunIndex;

class CrossReference {
 public:
  // includeFolders: -I, where <x.h> and "x.h" are looked for after the
  // including file's own folder.
  CrossReference(const std::vector<Source>& sources, const RunIndex& index, std::vector<std::string> includeFolders);

  // The first pass for source i: any thread, each source once.
  void find(std::size_t i, const KeywordSets& sets, const std::string& encoding);
  // Once every source is found: the names and each file's includes, on as
  // many threads.
  void link(unsigned threads);
  // The second pass: the links of source i's page.
  PageLinks linksFor(std::size_t i, UseSink* uses) const;
  // After the pages: the names' pages, their stylesheet and the search data
  // below DIR/xref. False when one could not be written (reported).
  // threads: how many write them.
  bool writeNamePages(std::vector<std::unique_ptr<UseSpool>>& spools, Reporter& reporter, unsigned threads);
  // How many names pages there are.
  std::uint32_t namePages() const { return static_cast<std::uint32_t>(names_.size() / NameTable::NamesPerPage + 1); }
  // After the index: what earlier runs left in DIR/xref that this one did
  // not write.
  void sweep() const;

  const NameTable& names() const { return names_; }

 private:
  const std::vector<Source>& sources_;
  std::vector<std::string> includeFolders_;
  std::string folder_;
  std::vector<Findings> findings_;
  NameTable names_;
  TreeFiles files_;
  // From the top of the tree to each page: "../" for each folder.
  std::vector<std::string> roots_;
  // Each source's path, normalized, for the includes.
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint32_t>> includes_;
  std::vector<std::vector<IncludeLink>> includeLinks_;
  std::vector<std::vector<LocalScope>> locals_;
  std::vector<std::vector<LocalScope>> typeParameters_;
  std::vector<std::string> written_;
};
