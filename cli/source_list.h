#pragma once
// The sources of the command line with their pages, in the order given and,
// within a folder, in name order.

#include <cstddef>
#include <string>
#include <unordered_map>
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
  const PassedOver& passedOver() const { return passedOver_; }

 private:
  struct IdentityHash {
    std::size_t operator()(const FileIdentity& identity) const;
  };

  bool outputsAreUsable(std::string& error) const;
  void addFolder(const std::string& folder);
  void addFile(const std::string& path, bool isPipe);
  void add(std::string path, std::string page, FileIdentity identity, bool isPipe = false);
  void dropSharedPages();
  void makePageFolders();
  void reportUnmatchedPatterns();

  const Options& options_;
  Reporter& reporter_;
  SourceFilter filter_;
  std::vector<Source> sources_;
  // Every file taken so far, with the path of the command line that gave
  // it, so that another path of the command line naming it again is passed
  // over. (Within one folder each name keeps its page: a link beside its
  // target is a name the tree gives, not one the user gave twice.)
  std::unordered_map<FileIdentity, std::size_t, IdentityHash> taken_;
  std::size_t argument_ = 0;
  bool anyFolder_ = false;
  PassedOver passedOver_;
};
