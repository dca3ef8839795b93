#pragma once
// The names a converted tree declares, frozen after the first pass and then
// shared read-only by the threads that write the pages: each name with its
// declarations (file and line, in the tree's order of files), an id given by
// the names' byte order, and the file name of its page. No order of a hash
// reaches a page: ids, declarations and page names depend on the tree alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/declaration_finder.h"

class NameTable {
 public:
  static constexpr std::uint32_t None = 0xFFFFFFFFu;

  struct Place {
    std::uint32_t file;
    DeclarationKind kind;
    std::uint64_t line;
  };

  // One file's declarations; files are added in the tree's order, each once.
  // The declarations must stay as they are until freeze().
  void add(std::uint32_t file, const std::vector<Declaration>& declarations);
  // Gives the ids and builds the lookup, on as many threads; nothing may be
  // added afterwards.
  void freeze(unsigned threads = 1);

  std::size_t size() const { return names_.size(); }
  std::uint32_t find(std::string_view name) const;
  const std::string& name(std::uint32_t id) const { return names_[id]; }
  // Sorted by file, then line; one place for a line, whatever it declares
  // there (typedef struct S {...} S; is one declaration of S).
  std::span<const Place> places(std::uint32_t id) const {
    return {places_.data() + offsets_[id], places_.data() + offsets_[id + 1]};
  }
  // The page of a name, which lists its declarations and uses, is a
  // section of a page shared by names of neighbouring ids (a file each would
  // be hundreds of thousands of files in a large tree): this many a page.
  // Its id is the name itself, which HTML takes as it is. The file's name
  // holds no name, so that Foo and foo, or CON, are no trouble on Windows.
  static constexpr std::uint32_t NamesPerPage = 256;
  static std::uint32_t pageOf(std::uint32_t id) { return id / NamesPerPage; }

 private:
  struct Gathered {
    // The name's first eight bytes, big-endian: most comparisons of the
    // sort are settled by one comparison of these.
    std::uint64_t prefix;
    std::uint64_t hash;
    std::string_view name;
    Place place;
  };
  std::vector<Gathered> gathering_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> offsets_;
  std::vector<Place> places_;
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
};

