#pragma once
// Html5Writer writes the page of today beside the classic one: an HTML5
// document in UTF-8 whose code stands in one <pre><code>, each kind of token a
// span of its class, every line numbered by an anchor that a link can point
// at; or only that code block with its colours inline (a fragment, to paste
// into mail or an editor). The lexer drives it exactly as it drives
// PageWriter, through the same operations.
//
// The text of the code element is the source's text: every character as it
// is (tabs stay tabs), a line break as LF (the reader has made each CR LF one
// LF, and HTML keeps no CR), nothing after a Ctrl-Z. Two kinds of character
// cannot stand in an HTML5 document and are shown by their control pictures
// instead (U+2400 and on): C0 controls other than tab, LF and form feed, and
// DEL. A CR on its own is a line break of its own, numbered like any other.
// The source reaches the writer in UTF-8 (the reader decodes it).

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/html5_markup.h"
#include "engine/html_writer.h"
#include "engine/keyword_list.h"
#include "engine/text_stream.h"

struct Html5Options {
  // Only the code block, every colour written inline.
  bool fragment = false;
  // Numbers before the lines of a fragment; a page has them always.
  bool lineNumbers = false;
  // The page's title: the source's name.
  std::string title;
  // Empty: the default stylesheet goes into the head. Otherwise the page
  // links the stylesheet at this URL instead.
  std::string stylesheetUrl;
  // Empty: no line above the code. Otherwise the URL of the index of the
  // run, and the name of the folder the source stands in, shown beside it.
  std::string indexHref;
  std::string folderName;
};

// What one page's writer keeps between its calls: Html5Writer itself is a
// handle that the lexer copies.
class Html5Page {
 public:
  explicit Html5Page(const Html5Options& options);

 private:
  friend class Html5Writer;
  struct WordMarkup {
    char open[html5::WordOpenRoom];
    unsigned char openLength;
    char close[html5::WordCloseRoom];
    unsigned char closeLength;
  };
  const Html5Options& options_;
  std::array<WordMarkup, WordKinds> words_{};
  unsigned long line_ = 1;
};

class Html5Writer {
 public:
  Html5Writer(TextWriter& out, Html5Page& page) : out_(out), page_(page), escapes_(escapeTable()) {}

  // The frame: everything before the code (the whole head and the index
  // line for a page), openCode, the code, closeCode, everything after it.
  void writeDocumentHead();
  void openCode();
  // spanOpen: the lexer left a token's span open at the end of the text.
  void closeCode(bool spanOpen);
  void writeDocumentTail();

  // The lexer's operations, as PageWriter has them.
  void putChar(int c);
  const unsigned char* putRun(const unsigned char* from, const unsigned char* end, const PageRun& run);
  static PageRun makeRun(const RunStops& stops);
  void putWord(WordKind kind, const char* text, std::size_t length);

  void openComment() { open(html5::Comment); }
  void closeComment() { write(html5::CloseSpan); }
  void openDirective() { open(html5::Directive); }
  void closeDirective() { write(html5::CloseSpan); }
  void openKeyword() { open(html5::Keyword); }
  void closeKeyword() { write(html5::CloseSpan); }
  void openClassName() { open(html5::ClassName); }
  void closeClassName() { write(html5::CloseSpan); }
  void openCharLiteral() { open(html5::CharLiteral); }
  void closeCharLiteral() { write(html5::CloseSpan); }
  void openStringLiteral() { open(html5::StringLiteral); }
  void closeStringLiteral() { write(html5::CloseSpan); }
  void openNumber() { open(html5::Number); }
  void closeNumber() { write(html5::CloseSpan); }

  // Java's non-sealed is one keyword with a hyphen in it: the lexer looks a
  // word, a "-" and a word up whole where the page is of this kind.
  static constexpr bool JoinsHyphenatedWords = true;

  // Text of the frame (a title, a folder's name): escaped, and bytes that
  // are not UTF-8 replaced, so the document stays well-formed whatever a
  // file name holds. A URL in an attribute: besides, every byte a URL
  // cannot hold as it is (spaces, quotes, anything beyond ASCII) goes
  // percent-encoded.
  static void writeText(TextWriter& out, std::string_view text);
  static void writeUrl(TextWriter& out, std::string_view url);

 private:
  // Each byte's text in a run, made once for every page of this kind: the
  // bytes that need more than a few bytes of markup, or the page's state
  // (a line break, the marked characters), are Long and go to putSpecial.
  struct EscapeTable {
    PageRun anyByte;
  };
  static const EscapeTable& escapeTable();
  static void escapeByRule(int c, std::string& text);
  // Line breaks and marked characters, out of line.
  void putSpecial(int c);
  void lineBreak();
  void writeLineStart();
  std::string lineStartText(unsigned long line) const;
  void open(const html5::TokenStyle& style) { write(page_.options_.fragment ? style.openFragment : style.open); }
  void write(std::string_view text) { out_.write(text.data(), text.size()); }

  TextWriter& out_;
  Html5Page& page_;
  const EscapeTable& escapes_;
};

inline void Html5Writer::putChar(int c) {
  const PageRun::Entry& entry = escapes_.anyByte.entries_[c];
  if (entry.length == PageRun::Long) [[unlikely]] {
    putSpecial(c);
    return;
  }
  unsigned char* to = out_.reserve(sizeof entry);
  std::memcpy(to, &entry, sizeof entry);
  out_.commit(to + entry.length);
}

inline void Html5Writer::putWord(WordKind kind, const char* text, std::size_t length) {
  const Html5Page::WordMarkup& markup = page_.words_[static_cast<unsigned>(kind)];
  unsigned char* to = out_.reserve(sizeof markup.open + length + sizeof markup.close);
  std::memcpy(to, markup.open, sizeof markup.open);
  to += markup.openLength;
  shortbytes::copy(to, text, length);
  to += length;
  std::memcpy(to, markup.close, sizeof markup.close);
  out_.commit(to + markup.closeLength);
}

inline const unsigned char* Html5Writer::putRun(const unsigned char* from, const unsigned char* end,
                                                const PageRun& run) {
  constexpr std::size_t Widest = sizeof(PageRun::Entry);
  while (from != end) {
    // A chunk that fits the room even if every byte takes a whole entry:
    // inside it no byte needs a check of the buffer's end. A line break or a
    // marked character goes out of line, writes as much as it needs, and
    // begins the next chunk.
    if (out_.room() < 64 * Widest) out_.reserve(TextWriter::MaxReserve);
    std::size_t count = static_cast<std::size_t>(end - from);
    if (count > out_.room() / Widest) count = out_.room() / Widest;
    const unsigned char* chunkEnd = from + count;
    unsigned char* to = out_.reserve(0);
    for (; from != chunkEnd; ++from) {
      const PageRun::Entry& entry = run.entries_[*from];
      std::memcpy(to, &entry, sizeof entry);
      const unsigned length = entry.length;
      if (length - 1 >= sizeof entry.bytes) [[unlikely]]
        break;
      to += length;
    }
    out_.commit(to);
    if (from == chunkEnd) continue;
    if (run.entries_[*from].length == PageRun::Stop) break;
    putSpecial(*from++);
  }
  return from;
}
