#pragma once
// PageWriter owns the format of a page: the fixed frame around the code, the
// markup of each token class and the escaping of every source character. It
// writes to a TextWriter that someone else owns and keeps nothing else, so it
// is passed by value like a handle; the lexer decides when each operation is
// called.

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/char_classes.h"
#include "engine/html_markup.h"
#include "engine/keyword_list.h"
#include "engine/page_run.h"
#include "engine/short_bytes.h"
#include "engine/text_stream.h"

// How many kinds of word there are, for the tables with one entry for each
// kind: ClassName is WordKind's last.
inline constexpr std::size_t WordKinds = static_cast<std::size_t>(WordKind::ClassName) + 1;

class PageWriter {
 public:
  explicit PageWriter(TextWriter& out) : out_(out), escapes_(escapeTable()), wordMarkups_(wordMarkup()) {}

  // The frame, in the order a page is written: document head, table head,
  // openCode, the body, closeCode, table tail, document tail. utf8: the
  // source is non-ASCII UTF-8, and the document head says so.
  void writeDocumentHead(bool utf8);
  void writeTableHead();
  void openCode();
  void closeCode();
  void writeTableTail();
  void writeDocumentTail();

  // One source character with its escaping.
  void putChar(int c);
  // The source bytes from `from` on, each exactly as putChar writes it, up
  // to the first byte that ends the run, or to end; returns where it
  // stopped. Comments, literals and the text between tokens go out this way
  // a run at a time.
  const unsigned char* putRun(const unsigned char* from, const unsigned char* end, const PageRun& run);
  static PageRun makeRun(const RunStops& stops);
  // A finished word, at most 512 characters, in the markup of its kind:
  // plain, a keyword (openKeyword, the word, closeKeyword) or a class name
  // (openClassName, the word, closeClassName). Word characters (letters, digits,
  // underscores) are all written as themselves, so the word goes out in one
  // piece rather than through putChar, and its markup, whatever the kind,
  // in one fixed-size copy on each side: which kind a word is cannot be
  // foreseen, and a branch on it would often go the wrong way.
  void putWord(WordKind kind, const char* text, std::size_t length);

  // The markup around each kind of token.
  void openComment() { write(markup::OpenComment); }
  void closeComment() { write(markup::CloseComment); }
  void openDirective() { write(markup::OpenDirective); }
  void closeDirective() { write(markup::CloseDirective); }
  void openKeyword() { write(markup::OpenKeyword); }
  void closeKeyword() { write(markup::CloseKeyword); }
  void openClassName() { write(markup::OpenClassName); }
  void closeClassName() { write(markup::CloseClassName); }
  void openCharLiteral() { write(markup::OpenCharLiteral); }
  void closeCharLiteral() { write(markup::CloseCharLiteral); }
  void openStringLiteral() { write(markup::OpenStringLiteral); }
  void closeStringLiteral() { write(markup::CloseStringLiteral); }
  void openNumber() { write(markup::OpenNumber); }
  void closeNumber() { write(markup::CloseNumber); }

  // The classic page reads code as it always has: non-sealed is two words
  // and a "-", 0xFF is the number 0x and the word FF, # define is a "#"
  // and a word, and the message of #error is code.
  static constexpr bool JoinsHyphenatedWords = false;
  static constexpr bool ReadsWholeNumbers = false;
  static constexpr bool SpacesDirectives = false;
  static constexpr bool ReadsProse = false;

 private:
  // What putChar writes for each byte, as it reaches the file: plain bytes
  // as themselves (index 0), the others as their markup, CR LF included.
  struct Escape {
    unsigned char length;
    char bytes[markup::EscapeRoom];
  };
  struct EscapeTable {
    unsigned char indexOf[256];
    Escape escapes[markup::EscapeCount];
    // Every byte's text, for putChar: a run that nothing stops.
    PageRun anyByte;
  };
  // Made once, through escapeByRule, so the ways of writing a character
  // cannot disagree.
  static const EscapeTable& escapeTable();
  static PageRun runOf(const EscapeTable& escapes, const RunStops& stops);
  // The rule of escaping, one character at a time, as the table is made.
  void escapeByRule(int c);
  void putEscape(unsigned char index);
  PageWriter(TextWriter& out, const EscapeTable& escapes) : out_(out), escapes_(escapes), wordMarkups_(nullptr) {}

  // The markup around a word of each kind, as it reaches the file.
  struct WordMarkup {
    char open[markup::WordOpenRoom];
    unsigned char openLength;
    char close[markup::WordCloseRoom];
    unsigned char closeLength;
  };
  static const WordMarkup* wordMarkup();
  // What a page writer over the escapes given writes, as it reaches the
  // file: how the tables are made.
  template <typename Write>
  static std::string textOf(const EscapeTable& escapes, Write write);

  // Static, like everything the lexer calls out of line: a page writer that
  // never has its address taken stays in a register through the lexer's loop.
  static void writeCharReference(TextWriter& out, int c);
  void write(std::string_view text) { out_.write(text.data(), text.size()); }

  TextWriter& out_;
  const EscapeTable& escapes_;
  const WordMarkup* wordMarkups_;
};

// putChar runs for every character that no run takes, so it lives here where
// the lexer can inline it.
inline void PageWriter::putChar(int c) {
  const PageRun::Entry& entry = escapes_.anyByte.entries[c];
  if (entry.length == PageRun::Long) [[unlikely]] {
    putEscape(escapes_.indexOf[c]);
    return;
  }
  unsigned char* to = out_.reserve(sizeof entry);
  std::memcpy(to, &entry, sizeof entry);
  out_.commit(to + entry.length);
}

inline void PageWriter::putWord(WordKind kind, const char* text, std::size_t length) {
  const WordMarkup& markup = wordMarkups_[static_cast<unsigned>(kind)];
  unsigned char* to = out_.reserve(sizeof markup.open + length + sizeof markup.close);
  std::memcpy(to, markup.open, sizeof markup.open);
  to += markup.openLength;
  shortbytes::copy(to, text, length);
  to += length;
  std::memcpy(to, markup.close, sizeof markup.close);
  out_.commit(to + markup.closeLength);
}

inline void PageWriter::putEscape(unsigned char index) {
  const Escape& escape = escapes_.escapes[index];
  unsigned char* to = out_.reserve(sizeof escape.bytes);
  std::memcpy(to, escape.bytes, sizeof escape.bytes);
  out_.commit(to + escape.length);
}

inline const unsigned char* PageWriter::putRun(const unsigned char* from, const unsigned char* end,
                                               const PageRun& run) {
  constexpr std::size_t Widest = sizeof(Escape::bytes);
  while (from != end && run.entries[*from].length != PageRun::Stop) {
    // A chunk that fits the room even if every byte is escaped: inside it
    // no byte needs a check of the buffer's end.
    if (out_.room() < 64 * Widest) out_.reserve(TextWriter::MaxReserve);
    const std::size_t room = out_.room();
    std::size_t count = static_cast<std::size_t>(end - from);
    if (count > room / Widest) count = room / Widest;
    const unsigned char* chunkEnd = from + count;
    unsigned char* to = out_.reserve(0);
    for (; from != chunkEnd; ++from) {
      const PageRun::Entry& entry = run.entries[*from];
      std::memcpy(to, &entry, sizeof entry);
      const unsigned length = entry.length;
      if (length - 1 >= sizeof entry.bytes) [[unlikely]] {
        if (length == PageRun::Stop) break;
        out_.commit(to);
        putEscape(escapes_.indexOf[*from]);
        to = out_.reserve(0);
        continue;
      }
      to += length;
    }
    out_.commit(to);
    if (from != chunkEnd) break;
  }
  return from;
}
