#pragma once
// The sources of the command line with their pages, in the order given and,
// within a folder, in name order.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/page_conversion.h"
#include "cli/source_search.h"

class Reporter;

// The language of a file by its own name: a folder called "x.java" holds
// no Java by that, and the same file is the same language from wherever
// it is named.
Language languageOf(const std::string& path, const Options& options);

class SourceList {
 public:
  SourceList(const Options& options, Reporter& reporter);

  // False with error set when the command line asks what cannot be done.
  bool gather(std::string& error);

  std::vector<Source>& sources() { return sources_; }
  bool anyFolder() const { return anyFolder_; }
  std::size_t passedOver() const { return passedOver_; }

 private:
  void addFolder(const std::string& folder);
  void addFile(const std::string& path);
  void add(std::string path, std::string page);
  void dropSharedPages();
  void makePageFolders();

  const Options& options_;
  Reporter& reporter_;
  SourceFilter filter_;
  std::vector<Source> sources_;
  bool anyFolder_ = false;
  std::size_t passedOver_ = 0;
};
