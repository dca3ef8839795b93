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
// LF, and HTML keeps no CR), nothing after a Ctrl-Z. What an HTML5 document
// cannot hold is shown otherwise: C0 controls other than tab, LF and form
// feed, and DEL, by their control pictures (U+2400 and on; the rule for
// each ASCII character is appendAsciiText in html_text.h); C1 controls,
// noncharacters and bytes that are no character as U+FFFD, which the reader
// has put in their place. A CR on its own is a line break of its own,
// numbered like any other. The source reaches the writer in UTF-8 (the
// reader decodes it). The frame's texts (the title, the folder's name) go
// through htmlText, by the same rules.

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/char_classes.h"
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
  // Markup of this kind of page (classes or inline styles), copied whole
  // from a place of fixed room: the opening of each kind of token, and the
  // five marked characters with their markup.
  struct Fixed {
    char bytes[html5::MarkedRoom];
    unsigned char length;
  };
  enum Token {
    CommentToken,
    DirectiveToken,
    KeywordToken,
    ClassNameToken,
    CharToken,
    StringToken,
    NumberToken,
    Tokens
  };
  // "&", "<", "=", ">" and "|" in places 0 to 4; every other byte in 0 too.
  static constexpr std::array<unsigned char, 256> MarkedIndex = [] {
    std::array<unsigned char, 256> index{};
    index[chars::LessThan] = 1;
    index[chars::Equals] = 2;
    index[chars::GreaterThan] = 3;
    index[chars::VerticalBar] = 4;
    return index;
  }();
  // The current line's number in decimal, counted up digit by digit.
  void nextLine();
  const Html5Options& options_;
  std::array<WordMarkup, WordKinds> words_{};
  // The marked characters in code (row 0) and inside a comment or a
  // literal (row 1, while inText_), where they are only escaped.
  Fixed marked_[2][5]{};
  bool inText_ = false;
  Fixed opens_[Tokens]{};
  char number_[24] = "1";
  std::size_t numberLength_ = 1;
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

  void openComment() { openText(Html5Page::CommentToken); }
  void closeComment() { closeText(); }
  void openDirective() { putFixed(page_.opens_[Html5Page::DirectiveToken]); }
  void closeDirective() { write(html5::CloseSpan); }
  void openKeyword() { putFixed(page_.opens_[Html5Page::KeywordToken]); }
  void closeKeyword() { write(html5::CloseSpan); }
  void openClassName() { putFixed(page_.opens_[Html5Page::ClassNameToken]); }
  void closeClassName() { write(html5::CloseSpan); }
  void openCharLiteral() { openText(Html5Page::CharToken); }
  void closeCharLiteral() { closeText(); }
  void openStringLiteral() { openText(Html5Page::StringToken); }
  void closeStringLiteral() { closeText(); }
  void openNumber() { putFixed(page_.opens_[Html5Page::NumberToken]); }
  void closeNumber() { write(html5::CloseSpan); }

  // How the lexer reads code for a page of this kind (docs/lexer.md, the
  // rows of the HTML5 page), as its readers read it. Java's non-sealed is
  // one keyword with a hyphen in it; a number is its language's whole
  // literal (0xFFu, 1e-3f, 1'000); "# define" is one preprocessor word; the
  // message of #error, #warning and #pragma message is prose, with no word
  // or number marked.
  static constexpr bool JoinsHyphenatedWords = true;
  static constexpr bool ReadsWholeNumbers = true;
  static constexpr bool SpacesDirectives = true;
  static constexpr bool ReadsProse = true;
  // "&", "<", "=", ">" and "|" inside a comment or a literal are only
  // escaped, in its colour: "<code>" in Javadoc and "&&" in a comment are
  // text, not operators. The writer keeps this itself, switched by the
  // comment's and the literals' open and close.
  static constexpr bool QuietsMarksInText = true;

 private:
  // Each byte's text in a run, made once for every page of this kind: the
  // bytes that need more than a few bytes of markup, or the page's state
  // (a line break, the marked characters), are Long and go to putSpecial.
  struct EscapeTable {
    PageRun anyByte;
  };
  static const EscapeTable& escapeTable();
  friend class Html5Page;
  static void escapeByRule(int c, std::string& text);
  // Line breaks (out of line: once a line) and marked characters.
  void putSpecial(int c) {
    if (c == chars::LineFeed || c == chars::CarriageReturn) [[unlikely]] {
      lineBreak();
      return;
    }
    putFixed(page_.marked_[page_.inText_][Html5Page::MarkedIndex[static_cast<unsigned char>(c)]]);
  }
  void putFixed(const Html5Page::Fixed& fixed) {
    unsigned char* to = out_.reserve(sizeof fixed.bytes);
    std::memcpy(to, fixed.bytes, sizeof fixed.bytes);
    out_.commit(to + fixed.length);
  }
  void lineBreak();
  void writeLineStart();
  // The markup that begins a line, which the stylesheet numbers (a page),
  // or its number as text (a fragment that asks for numbers).
  static constexpr std::size_t LineStartRoom = 160;
  std::size_t formatLineStart(char (&text)[LineStartRoom]) const;
  void openText(Html5Page::Token token) {
    putFixed(page_.opens_[token]);
    page_.inText_ = true;
  }
  void closeText() {
    write(html5::CloseSpan);
    page_.inText_ = false;
  }
  void open(const html5::TokenStyle& style) { write(page_.options_.fragment ? style.openFragment : style.open); }
  void write(std::string_view text) { out_.write(text.data(), text.size()); }

  TextWriter& out_;
  Html5Page& page_;
  const EscapeTable& escapes_;
};

inline void Html5Writer::putChar(int c) {
  const PageRun::Entry& entry = escapes_.anyByte.entries[c];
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
  // At least the most one byte writes inside a chunk (a marked character in
  // code), rounded up to a power of two: a chunk's length is then a shift.
  constexpr std::size_t Widest = std::bit_ceil(sizeof(Html5Page::Fixed::bytes));
  while (from != end) {
    // A chunk that fits the room even if every byte is the widest: inside
    // it no byte needs a check of the buffer's end. A line break goes out
    // of line, writes as much as it needs, and begins the next chunk.
    if (out_.room() < 64 * Widest) out_.reserve(TextWriter::MaxReserve);
    std::size_t count = static_cast<std::size_t>(end - from);
    if (count > out_.room() / Widest) count = out_.room() / Widest;
    const unsigned char* chunkEnd = from + count;
    unsigned char* to = out_.reserve(0);
    for (; from != chunkEnd; ++from) {
      const PageRun::Entry& entry = run.entries[*from];
      std::memcpy(to, &entry, sizeof entry);
      const unsigned length = entry.length;
      if (length - 1 >= sizeof entry.bytes) [[unlikely]] {
        if (length == PageRun::Stop) {
          out_.commit(to);
          return from;
        }
        const int c = *from;
        if (c == chars::LineFeed || c == chars::CarriageReturn) break;
        const Html5Page::Fixed& marked = page_.marked_[page_.inText_][Html5Page::MarkedIndex[c]];
        std::memcpy(to, marked.bytes, sizeof marked.bytes);
        to += marked.length;
        continue;
      }
      to += length;
    }
    out_.commit(to);
    if (from == chunkEnd) continue;
    lineBreak();
    ++from;
  }
  return from;
}
