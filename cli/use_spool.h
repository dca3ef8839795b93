#pragma once
// The uses of the tree's names, on their way from the pages to the names'
// pages. A name such as NULL or size_t has hundreds of thousands of uses in
// a large tree, so they are not kept: each thread's lines go into a buffer of
// bounded size that, when full, is sorted by name and written out as a run to
// a scratch file; the runs of all threads are then merged by name, as sort
// merges its runs, and read once, in order. Memory is the buffers, whatever
// the number of uses.

#include <cstdint>
#include <cstdio>
#include <memory>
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
  UseSpool() = default;
  ~UseSpool() override;
  UseSpool(const UseSpool&) = delete;
  UseSpool& operator=(const UseSpool&) = delete;

  void line(std::uint32_t file, std::uint64_t line, std::string_view html, const std::vector<Use>& uses) override;
  // The last buffer written out; the runs rewound for the merge. 0 or an
  // errno value (the first that a scratch file gave).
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
  void spill();
  std::vector<Pending> pending_;
  std::string texts_;
  std::vector<std::FILE*> runs_;
  int errorCode_ = 0;
};

// The runs of every spool merged: next() hands the uses out ordered by name,
// then the declarations of each name before its other uses, then by file and
// line.
class UseMerge {
 public:
  explicit UseMerge(std::vector<std::unique_ptr<UseSpool>>& spools);
  // False at the end (or at a read error: errorCode says).
  bool next(UseRecord& record);
  int errorCode() const { return errorCode_; }

 private:
  struct Reader {
    std::FILE* file;
    UseRecord head;
    bool live;
  };
  bool read(Reader& reader);
  std::vector<Reader> readers_;
  std::vector<std::size_t> heap_;
  int errorCode_ = 0;
};
