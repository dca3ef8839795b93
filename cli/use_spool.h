#pragma once
// The uses of the tree's names, on their way from the pages to the names'
// pages. A name such as NULL or size_t has hundreds of thousands of uses in
// a large tree, so they are not kept: each thread's lines go into a buffer of
// bounded size that, when full, is sorted by name and written out as a run to
// a scratch file; the runs of all threads are then merged by name, as sort
// merges its runs, and read once, in order. Each run notes where the uses of
// each names page begin, so that the names pages can be written by several
// threads, each merging the runs for its own pages. Memory is the buffers,
// whatever the number of uses.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/link_writer.h"

// One use as the merge hands it out: the line's text is valid until the next.
struct UseRecord {
  std::uint32_t name;
  bool declaration;
  std::uint32_t file;
  std::uint64_t line;
  std::string text;
};

class UseSpool : public UseSink {
 public:
  // pages: how many names pages there are (NameTable::pageOf of the last
  // name, plus one).
  explicit UseSpool(std::uint32_t pages) : pages_(pages) {}
  ~UseSpool() override;
  UseSpool(const UseSpool&) = delete;
  UseSpool& operator=(const UseSpool&) = delete;

  void line(std::uint32_t file, std::uint64_t line, std::string_view html, const std::vector<Use>& uses) override;
  // The last buffer written out. 0 or an errno value (the first that a
  // scratch file gave).
  int finish();
  int errorCode() const { return errorCode_; }

 private:
  friend class UseMerge;
  struct Pending {
    std::uint32_t name;
    bool declaration;
    std::uint32_t file;
    std::uint64_t line;
    std::uint32_t textAt;
    std::uint16_t textLength;
  };
  struct Run {
    // The run's scratch file; none for the last run, which stays in memory.
    std::FILE* file = nullptr;
    std::vector<char> memory;
    // Where the uses of each names page begin, and (last) the run's end.
    std::vector<std::uint64_t> starts;
    // The merges of several threads read the one file.
    std::mutex reading;
  };
  // inMemory: the last run, which nothing follows.
  void spill(bool inMemory = false);
  std::uint32_t pages_;
  std::vector<Pending> pending_;
  std::string texts_;
  std::vector<std::unique_ptr<Run>> runs_;
  int errorCode_ = 0;
};

// The runs of every spool merged for the names pages from first to last
// (not included): next() hands the uses out ordered by name, then the
// declarations of each name before its other uses, then by file and line.
class UseMerge {
 public:
  UseMerge(std::vector<std::unique_ptr<UseSpool>>& spools, std::uint32_t first, std::uint32_t last);
  // False at the end (or at a read error: errorCode says).
  bool next(UseRecord& record);
  int errorCode() const { return errorCode_; }

 private:
  struct Reader {
    UseSpool::Run* run;
    std::uint64_t at;
    std::uint64_t end;
    std::vector<char> buffer;
    std::size_t next = 0;
    std::size_t filled = 0;
    UseRecord head;
  };
  bool take(Reader& reader, void* to, std::size_t size);
  bool read(Reader& reader);
  std::vector<Reader> readers_;
  std::vector<std::size_t> heap_;
  int errorCode_ = 0;
};
