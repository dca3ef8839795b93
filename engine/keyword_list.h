#pragma once
// The two word lists of a conversion, keywords and class names, and the
// reader that fills them from a keyword file: one entry per line, and in Java
// mode a "//class" line between the keywords and the class names.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/short_bytes.h"
#include "engine/source_language.h"

class TextReader;

// What a word of a source is, as the lexer looks it up and the page writer
// marks it up.
enum class WordKind : std::uint8_t { Plain, Keyword, ClassName };

// A sorted array of owned entry strings. The array grows 8 slots at a time;
// its capacity is tracked by whoever fills it.
struct KeywordList {
  char** items = nullptr;
  std::int32_t count = 0;

  KeywordList() = default;
  ~KeywordList() { release(); }
  KeywordList(const KeywordList&) = delete;
  KeywordList& operator=(const KeywordList&) = delete;
  KeywordList(KeywordList&& other) noexcept;
  KeywordList& operator=(KeywordList&& other) noexcept;

  // Frees every entry and the array; the list is empty afterwards.
  void release();
};

// Entries longer than this (after trimming) are not stored.
constexpr int MaxEntryLength = 255;
// A keyword file is read at most this many characters per line; the rest of a
// longer line is read as a further line.
constexpr int MaxLineLength = 511;

// Removes the spaces (32 only) at both ends of line, in place. Returns false,
// leaving line as it was, when what remains is longer than MaxEntryLength.
bool trimSpaces(char* line);

// The order of entries: bytes compared as unsigned values, like strcmp.
// Returns -1, 0 or 1.
int compareEntries(const char* a, const char* b);

// Nonzero when word is an entry of the sorted list.
int contains(const KeywordList& list, const char* word);

// Both lists of a run in one hash table, for the lexer's lookup of every
// word of a source: a word whose length is known is hashed once and compared
// with the one or two entries of its slot, where the sorted search compares it
// with several entries byte by byte. A word on both lists is a keyword, as
// the lexer asks for the keywords first. Gives the same answers as
// contains(keywords, word) and contains(classNames, word). Made once per run;
// it points into the lists, which must outlive it.
class WordTable {
 public:
  WordTable(const KeywordList& keywords, const KeywordList& classNames);
  WordKind find(const char* word, std::size_t length) const;

 private:
  struct Slot {
    const char* text = nullptr;
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
    WordKind kind = WordKind::Plain;
  };

  static std::uint32_t hashOf(const char* text, std::size_t length);
  void add(const KeywordList& list, WordKind kind);

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// Both run for every word of a source, so they are here where the lexer can
// inline them.
inline WordKind WordTable::find(const char* word, std::size_t length) const {
  const std::uint32_t hash = hashOf(word, length);
  for (std::size_t at = hash & mask_; slots_[at].text != nullptr; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && slot.length == length && shortbytes::equal(slot.text, word, length)) return slot.kind;
  }
  return WordKind::Plain;
}

inline std::uint32_t WordTable::hashOf(const char* text, std::size_t length) {
  // The first, middle and last bytes and the length, the same few loads
  // whatever the length, and no branch on it: a word in the middle of a long
  // run of letters costs no more than a short one. Words that differ only
  // elsewhere share a hash, and the comparison tells them apart.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const std::uint64_t key = bytes[0] | static_cast<std::uint32_t>(bytes[length / 2]) << 8 |
                            static_cast<std::uint32_t>(bytes[length - 1]) << 16 |
                            static_cast<std::uint32_t>(length) << 24;
  // The top half of a 64-bit product: each of its bits depends on every
  // bit of the key (the low bits of a product depend only on the low bits).
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

// Fills keywords and classNames from keyword-file text and sorts both. For
// Java the entries after a "//class" line are class names; for C everything
// is a keyword. Text that cannot be read leaves both
// lists empty.
void readKeywordText(KeywordList& keywords, KeywordList& classNames, TextReader& text, Language language);
