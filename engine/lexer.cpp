// The lexer's state machine. The switch in runLexer has one case per state,
// in the order of the table in docs/lexer.md, and each case is that state's
// rows of the table; what takes more than a few lines is a helper above it.

#include "engine/lexer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/char_classes.h"

namespace {

using namespace chars;
using charclass::isBlank;
using charclass::isDigit;
using charclass::isQuote;
using charclass::isWordChar;
using charclass::isWordStart;

enum class State {
  Normal,
  LineStart,
  Slash,
  BlockComment,
  BlockCommentStar,
  LineComment,
  Directive,
  DirectiveSlash,
  DirectiveBlockComment,
  DirectiveBlockCommentStar,
  DirectiveBackslash,
  CharLiteral,
  CharEscape,
  StringLiteral,
  StringEscape,
  Number,
  Fraction,
  Word,
  RawString,
  RawStringEnd,
  TextBlock,
  TextBlockEscape,
  TextBlockQuote,
  TextBlockTwoQuotes,
};

// The word being collected. A longer run of word characters is cut into
// several words.
struct WordBuffer {
  static constexpr int Capacity = 512;
  char text[Capacity + 1];
  int length = 0;

  void start(int c) {
    text[0] = static_cast<char>(c);
    length = 1;
  }
  bool isFull() const { return length == Capacity; }
  void append(int c) { text[length++] = static_cast<char>(c); }
  // Bytes known to fit.
  void append(const unsigned char* from, const unsigned char* to) {
    std::memcpy(text + length, from, static_cast<std::size_t>(to - from));
    length += static_cast<int>(to - from);
  }
};

// A raw string's delimiter (the characters between its quote and its "("),
// and how many of them have followed the latest ")" in its body.
struct RawDelimiter {
  static constexpr int Capacity = 16;
  char text[Capacity];
  int length = 0;
  int matched = 0;
};

// Text blocks: the most spaces, tabs and form feeds that may stand between
// the opening quotes and their line break. The reader is asked to look this
// far ahead, so it is bounded.
constexpr int MaxTextBlockBlanks = 256;

// What the literals of a run need: the language, and the raw string open.
struct Literals {
  Language language;
  RawDelimiter raw;
};

// Where a comment stands: in code, or in a preprocessor word, whose markup is
// closed for the comment and opened again after a block comment.
struct CommentSite {
  bool inDirective;
  State home;       // after a "/" that starts nothing, and after a block comment
  State block;      // inside a block comment
  State blockStar;  // after a "*" inside it
};

constexpr CommentSite InCode{false, State::Normal, State::BlockComment, State::BlockCommentStar};
constexpr CommentSite InDirective{true, State::Directive, State::DirectiveBlockComment,
                                  State::DirectiveBlockCommentStar};

// Runs. Where a row puts its character and stays in its state ("anything
// else | put | BlockComment"), the characters after it that the same row takes
// are put in one go: the run stops at the first character of another row of
// that state, and at CR and Ctrl-Z, which only the reader may translate.
// Comments, literals, indentation and the text between tokens are most of a
// source, and this spares them the switch and the reader one character at a
// time. Each run is joined with the page writer's escapes once, when the
// program starts.
template <class Page, typename EndsRun>
PageRun makeRun(EndsRun endsRun) {
  RunStops stops{};
  for (int c = 0; c < 256; ++c) stops[c] = c == CarriageReturn || c == CtrlZ || endsRun(c);
  return Page::makeRun(stops);
}

// The runs of one kind of page, joined with its writer's escapes.
struct Runs {
  // Block comments: the "*" that may begin the end.
  PageRun blockComment;
  // Line comments: the line break.
  PageRun lineComment;
  // Literals: the closing quote and the backslash.
  PageRun charLiteral;
  PageRun stringLiteral;
  // Raw strings: the ")" that may begin the end. Text blocks take the
  // string's run: the quote that may begin the end, and the backslash.
  PageRun rawString;
  // Blanks at the start of a line.
  PageRun indent;
  // Text between tokens in Normal: anything but a line break, a "/" and the
  // characters that start a token.
  PageRun betweenTokens;
  // Numbers: anything but a digit and a lower-case "x" before the ".", and
  // anything but a digit after it.
  PageRun number;
  PageRun fraction;
  // Preprocessor words: what ends the word, a "/" and a backslash.
  PageRun directive;
};

template <class Page>
Runs makeRuns() {
  return {
      makeRun<Page>([](int c) { return c == Star; }),
      makeRun<Page>([](int c) { return c == LineFeed; }),
      makeRun<Page>([](int c) { return c == Apostrophe || c == Backslash; }),
      makeRun<Page>([](int c) { return c == Quote || c == Backslash; }),
      makeRun<Page>([](int c) { return c == CloseParenthesis; }),
      makeRun<Page>([](int c) { return !isBlank(c); }),
      makeRun<Page>([](int c) {
        return c == LineFeed || c == Slash || isDigit(c) || isWordStart(c) || c == Apostrophe || c == Quote;
      }),
      makeRun<Page>([](int c) { return !isDigit(c) && c != LowerCaseX; }),
      makeRun<Page>([](int c) { return !isDigit(c); }),
      makeRun<Page>([](int c) { return c == LineFeed || c == Space || c == Tab || c == Slash || c == Backslash; }),
  };
}

template <class Page>
const Runs& runsOf();

const Runs ClassicRuns = makeRuns<PageWriter>();
template <>
const Runs& runsOf<PageWriter>() {
  return ClassicRuns;
}

// Made when the first HTML5 page is written: a run of classic pages never
// makes them.
template <>
const Runs& runsOf<Html5Writer>() {
  static const Runs runs = makeRuns<Html5Writer>();
  return runs;
}

template <class Page>
void putRun(TextReader& source, Page page, PageRun Runs::*run) {
  source.skipTo(page.putRun(source.buffered(), source.bufferEnd(), runsOf<Page>().*run));
}

// A character or string literal: the quote that ends it, its two states, the
// run of its body and the markup that closes it.
template <class Page>
struct Literal {
  int quote;
  State body;
  State escape;
  PageRun Runs::*run;
  void (Page::*close)();
};

template <class Page>
constexpr Literal<Page> SingleQuoted{Apostrophe, State::CharLiteral, State::CharEscape, &Runs::charLiteral,
                                     &Page::closeCharLiteral};
template <class Page>
constexpr Literal<Page> DoubleQuoted{Quote, State::StringLiteral, State::StringEscape, &Runs::stringLiteral,
                                     &Page::closeStringLiteral};

// A finished word: keyword first, then class name, else plain text.
template <class Page>
void finishWord(const char* text, int length, const WordTable& lists, Page page) {
  page.putWord(lists.find(text, length), text, length);
}

// Where a character that ends a number or a word, written unexamined, leaves
// the lexer.
State afterToken(int c) { return c == LineFeed ? State::LineStart : State::Normal; }

// The words that change what a quote directly after them opens, in C/C++:
// L, u, U and u8 a character literal, R, LR, uR, UR and u8R a raw string.
enum class Prefix { None, Char, Raw };

Prefix prefixOf(const char* text, int length) {
  const auto isCharPrefix = [](char c) { return c == 'L' || c == 'u' || c == 'U'; };
  switch (length) {
    case 1:
      return text[0] == 'R' ? Prefix::Raw : isCharPrefix(text[0]) ? Prefix::Char : Prefix::None;
    case 2:
      if (text[1] == 'R') return isCharPrefix(text[0]) ? Prefix::Raw : Prefix::None;
      return text[0] == 'u' && text[1] == '8' ? Prefix::Char : Prefix::None;
    case 3:
      return text[0] == 'u' && text[1] == '8' && text[2] == 'R' ? Prefix::Raw : Prefix::None;
    default:
      return Prefix::None;
  }
}

// After a raw prefix's quote, which the reader has just handed out: up to
// 16 printable characters other than parentheses and backslash, then "(".
// A CR or a Ctrl-Z, which the reader translates, is no such character, so
// the bytes are looked at as they lie.
bool takeRawDelimiter(RawDelimiter& raw, TextReader& source) {
  source.lookAhead(RawDelimiter::Capacity + 1);
  const unsigned char* at = source.buffered();
  const std::size_t ahead = static_cast<std::size_t>(source.bufferEnd() - at);
  // The "(" first: most quotes after an R have none within reach.
  const void* parenthesis = std::memchr(at, OpenParenthesis, std::min<std::size_t>(ahead, RawDelimiter::Capacity + 1));
  if (parenthesis == nullptr) return false;
  const int length = static_cast<int>(static_cast<const unsigned char*>(parenthesis) - at);
  for (int i = 0; i < length; ++i) {
    if (!charclass::isRawDelimiterChar(at[i])) return false;
  }
  std::memcpy(raw.text, at, static_cast<std::size_t>(length));
  raw.length = length;
  return true;
}

// After a quote in Java: two more quotes, then at most MaxTextBlockBlanks
// spaces, tabs and form feeds, then a line break (LF, or CR alone or before
// its LF).
bool textBlockFollows(TextReader& source) {
  const unsigned char* at = source.buffered();
  // Most strings settle it by their next two characters, and most text
  // blocks by the third, without asking the reader for more.
  if (source.bufferEnd() - at >= 3) {
    if (at[0] != Quote || at[1] != Quote) return false;
    if (at[2] == LineFeed || at[2] == CarriageReturn) return true;
    if (at[2] != Space && at[2] != Tab && at[2] != FormFeed) return false;
  }
  source.lookAhead(MaxTextBlockBlanks + 3);
  at = source.buffered();
  const unsigned char* end = source.bufferEnd();
  if (end - at < 3 || at[0] != Quote || at[1] != Quote) return false;
  at += 2;
  const unsigned char* blanksEnd = end - at > MaxTextBlockBlanks ? at + MaxTextBlockBlanks : end;
  while (at != blanksEnd && (*at == Space || *at == Tab || *at == FormFeed)) ++at;
  return at != end && (*at == LineFeed || *at == CarriageReturn);
}

// A quote examined in code, just handed out by the reader: a raw string
// after a raw prefix, a text block in Java, else an ordinary string.
template <class Page>
State openString(bool afterRawPrefix, Literals& literals, TextReader& source, Page page) {
  page.openStringLiteral();
  page.putChar(Quote);
  if (afterRawPrefix && takeRawDelimiter(literals.raw, source)) return State::RawString;
  if (literals.language == Language::Java && textBlockFollows(source)) {
    page.putChar(Quote);
    page.putChar(Quote);
    source.skipTo(source.buffered() + 2);
    return State::TextBlock;
  }
  return State::StringLiteral;
}

// A quote directly after a word, just handed out by the reader (the word is
// written): a double quote opens a string; in C/C++ a single quote after
// L, u, U or u8 opens a character literal, and any other is written
// unexamined, as digit separators need.
template <class Page>
State quoteAfterWord(int quote, Prefix prefix, Literals& literals, TextReader& source, Page page) {
  const bool c = literals.language == Language::C;
  if (quote == Quote) return openString(c && prefix == Prefix::Raw, literals, source, page);
  if (c && prefix == Prefix::Char) {
    page.openCharLiteral();
    page.putChar(quote);
    return State::CharLiteral;
  }
  page.putChar(quote);
  return State::Normal;
}

// Java's non-sealed: a keyword with a hyphen in it. Where a page marks it as
// one (not the classic page, which never did), a word followed by a "-" in
// Java is left to Word, and the "-" that ends it looks further.
template <class Page>
constexpr bool JoinsHyphenatedWords = false;
template <>
constexpr bool JoinsHyphenatedWords<Html5Writer> = true;

template <class Page>
bool mayJoin(int c, Language language) {
  return JoinsHyphenatedWords<Page> && c == Hyphen && language == Language::Java;
}

// After a word and its "-": the word, the "-" and the word after it, when
// together they are a keyword, are written as one keyword, and true is
// returned; otherwise nothing is written or read.
template <class Page>
bool joinHyphenated(WordBuffer& word, const WordTable& lists, TextReader& source, Page page) {
  const int room = WordBuffer::Capacity - word.length - 1;
  if (room <= 0) return false;
  source.lookAhead(static_cast<std::size_t>(room) + 1);
  const unsigned char* from = source.buffered();
  const unsigned char* end = source.bufferEnd();
  if (end - from > room + 1) end = from + room + 1;
  const unsigned char* stop = charclass::skipWordChars(from, end);
  if (stop == from || !isWordStart(*from) || stop - from > room) return false;
  const int length = word.length;
  word.append(Hyphen);
  word.append(from, stop);
  if (lists.find(word.text, static_cast<std::size_t>(word.length)) != WordKind::Keyword) {
    word.length = length;
    return false;
  }
  page.putWord(WordKind::Keyword, word.text, static_cast<std::size_t>(word.length));
  source.skipTo(stop);
  return true;
}

// A word whose first character has just been read. The rows of Word in one
// go: a word that ends inside the reader's buffer, no longer than a word may
// be and followed by a character the reader need not translate, is taken
// whole from the buffer, finished, and the character after it written
// unexamined; that character is returned. A quote after it is left
// unwritten (the byte just before what the reader holds) for the caller to
// examine, with what the word makes of it in prefix, and the result is
// QuoteFollows. Any other word is left to Word, with the characters found so
// far, and the result is EndOfText.
constexpr int QuoteFollows = TextReader::EndOfText - 1;

template <class Page>
int takeWord(WordBuffer& word, const WordTable& lists, Language language, TextReader& source, Page page,
             Prefix& prefix) {
  // The first character came straight from the buffer (only CR and Ctrl-Z
  // are translated), so it is the byte just before what the reader holds.
  const unsigned char* start = source.buffered() - 1;
  // The scan goes no further than a word may be long, plus the character
  // after it: an endless run of letters is looked at once, not once for
  // every word it is cut into.
  const unsigned char* end = source.bufferEnd();
  if (end - start > WordBuffer::Capacity + 1) end = start + WordBuffer::Capacity + 1;
  const unsigned char* stop = charclass::skipWordChars(source.buffered(), end);
  if (stop == end || *stop == CarriageReturn || *stop == CtrlZ || mayJoin<Page>(*stop, language)) {
    // Word goes on from what was found: the word characters up to the
    // stop, as many as the word has room for.
    if (stop - start > WordBuffer::Capacity) stop = start + WordBuffer::Capacity;
    word.start(*start);
    word.append(start + 1, stop);
    source.skipTo(stop);
    return TextReader::EndOfText;
  }
  const int length = static_cast<int>(stop - start);
  finishWord(reinterpret_cast<const char*>(start), length, lists, page);
  const int after = *stop;
  source.skipTo(stop + 1);
  if (isQuote(after)) [[unlikely]] {
    prefix = prefixOf(reinterpret_cast<const char*>(start), length);
    return QuoteFollows;
  }
  page.putChar(after);
  return after;
}

// Normal, from its row "anything else" on: the text between tokens and the
// words in it, one after another, straight from the reader's buffer, until a
// character of another row (line feed, "/", digit, quote) is next, or a word
// is left to Word, or a line feed or a quote after a word leaves Normal.
// Most of the code of a source goes through here.
template <class Page>
State inCode(WordBuffer& word, const WordTable& lists, Literals& literals, TextReader& source, Page page) {
  for (;;) {
    putRun(source, page, &Runs::betweenTokens);
    const unsigned char* next = source.buffered();
    if (next == source.bufferEnd() || !isWordStart(*next)) return State::Normal;
    // The row "word start", as if the reader had handed the character out.
    source.skipTo(next + 1);
    Prefix prefix = Prefix::None;
    const int after = takeWord(word, lists, literals.language, source, page, prefix);
    if (after == LineFeed) return State::LineStart;
    // The two rare results in one test.
    if (after < 0) [[unlikely]] {
      if (after == TextReader::EndOfText) return State::Word;
      const State state = quoteAfterWord(source.buffered()[-1], prefix, literals, source, page);
      if (state != State::Normal) return state;
    }
  }
}

// The token start of Normal and LineStart.
template <class Page>
State startToken(int c, WordBuffer& word, const WordTable& lists, Literals& literals, TextReader& source, Page page) {
  if (isDigit(c)) {
    page.openNumber();
    page.putChar(c);
    putRun(source, page, &Runs::number);
    return State::Number;
  }
  if (isWordStart(c)) {
    // Handed back (it is the byte just before what the reader holds, as
    // takeWord says), so that inCode takes the word and the code after it.
    source.skipTo(source.buffered() - 1);
    return inCode(word, lists, literals, source, page);
  }
  if (c == Apostrophe) {
    page.openCharLiteral();
    page.putChar(c);
    return State::CharLiteral;
  }
  if (c == Quote) return openString(false, literals, source, page);
  page.putChar(c);
  return inCode(word, lists, literals, source, page);
}

// The character after a held-back "/": a line or a block comment begins, or
// the "/" was plain text; in code, a quote after it opens a string.
template <class Page>
State afterSlash(int c, const CommentSite& site, Literals& literals, TextReader& source, Page page) {
  if (c == Slash || c == Star) {
    if (site.inDirective) page.closeDirective();
    page.openComment();
    page.putChar(Slash);
    page.putChar(c);
    return c == Slash ? State::LineComment : site.block;
  }
  page.putChar(Slash);
  if (c == Quote && !site.inDirective) return openString(false, literals, source, page);
  // Not examined: a lone "/" never starts anything, even before a line break.
  page.putChar(c);
  return site.home;
}

// Inside a block comment, where a "*" may begin its end.
template <class Page>
State inBlockComment(int c, const CommentSite& site, TextReader& source, Page page) {
  page.putChar(c);
  if (c == Star) return site.blockStar;
  putRun(source, page, &Runs::blockComment);
  return site.block;
}

// After a "*" inside a block comment: a "/" ends the comment, and a
// preprocessor word goes on after its comment.
template <class Page>
State afterCommentStar(int c, const CommentSite& site, TextReader& source, Page page) {
  if (c == Slash) {
    page.putChar(c);
    page.closeComment();
    if (site.inDirective) page.openDirective();
    return site.home;
  }
  return inBlockComment(c, site, source, page);
}

// Inside a preprocessor word: it ends at a space, a tab or a line break.
template <class Page>
State inDirective(int c, TextReader& source, Page page) {
  if (c == LineFeed || c == Space || c == Tab) {
    page.closeDirective();
    page.putChar(c);
    return State::LineStart;
  }
  if (c == Slash) return State::DirectiveSlash;
  page.putChar(c);
  if (c == Backslash) return State::DirectiveBackslash;
  putRun(source, page, &Runs::directive);
  return State::Directive;
}

// Inside a literal: its own quote ends it, a backslash lets the next
// character through.
template <class Page>
State inLiteral(int c, const Literal<Page>& literal, TextReader& source, Page page) {
  page.putChar(c);
  if (c == literal.quote) {
    (page.*literal.close)();
    return State::Normal;
  }
  if (c == Backslash) return literal.escape;
  putRun(source, page, literal.run);
  return literal.body;
}

// The character that ends a number, written unexamined, unless it is a
// double quote, which opens a string.
template <class Page>
State endNumber(int c, Literals& literals, TextReader& source, Page page) {
  page.closeNumber();
  if (c == Quote) return openString(false, literals, source, page);
  page.putChar(c);
  return afterToken(c);
}

// In a number before its ".": digits and lower-case "x" go on, one "." leads
// to the fraction.
template <class Page>
State inNumber(int c, Literals& literals, TextReader& source, Page page) {
  if (c == Dot) {
    page.putChar(c);
    return State::Fraction;
  }
  if (isDigit(c) || c == LowerCaseX) {
    page.putChar(c);
    putRun(source, page, &Runs::number);
    return State::Number;
  }
  return endNumber(c, literals, source, page);
}

// A word character joins the word, and so do the word characters after it
// while the word has room.
void collectWord(int c, WordBuffer& word, TextReader& source) {
  word.append(c);
  const unsigned char* from = source.buffered();
  const unsigned char* end = source.bufferEnd();
  if (end - from > WordBuffer::Capacity - word.length) end = from + (WordBuffer::Capacity - word.length);
  const unsigned char* at = charclass::skipWordChars(from, end);
  word.append(from, at);
  source.skipTo(at);
}

// The character that ends a word, written unexamined unless it is a quote.
// A full word ends here too, and the word character that found it full is
// plain text.
template <class Page>
State endWord(int c, WordBuffer& word, const WordTable& lists, Literals& literals, TextReader& source, Page page) {
  if (mayJoin<Page>(c, literals.language) && joinHyphenated(word, lists, source, page)) return State::Normal;
  finishWord(word.text, word.length, lists, page);
  if (isQuote(c)) return quoteAfterWord(c, prefixOf(word.text, word.length), literals, source, page);
  page.putChar(c);
  return afterToken(c);
}

// A ")" inside a raw string, just written. With the delimiter and a quote
// in the buffer after it, the string ends in one go; with as much in the
// buffer but not the end, the raw string goes on, since what follows the
// ")" up to the mismatch holds no ")" (a delimiter has none) and the run
// stops at the next one. Only near the buffer's end does RawStringEnd
// follow the delimiter one character at a time.
template <class Page>
State afterRawParenthesis(RawDelimiter& raw, TextReader& source, Page page) {
  const unsigned char* at = source.buffered();
  if (source.bufferEnd() - at <= raw.length) {
    raw.matched = 0;
    return State::RawStringEnd;
  }
  if (std::memcmp(at, raw.text, static_cast<std::size_t>(raw.length)) == 0 && at[raw.length] == Quote) {
    for (int i = 0; i <= raw.length; ++i) page.putChar(at[i]);
    source.skipTo(at + raw.length + 1);
    page.closeStringLiteral();
    return State::Normal;
  }
  putRun(source, page, &Runs::rawString);
  return State::RawString;
}

// Inside a raw string, after a ")": the delimiter, then a quote, ends it.
// The delimiter holds no ")", so a ")" that breaks the match begins the
// next one.
template <class Page>
State inRawStringEnd(int c, RawDelimiter& raw, TextReader& source, Page page) {
  page.putChar(c);
  if (raw.matched == raw.length && c == Quote) {
    page.closeStringLiteral();
    return State::Normal;
  }
  if (raw.matched < raw.length && c == raw.text[raw.matched]) {
    ++raw.matched;
    return State::RawStringEnd;
  }
  if (c == CloseParenthesis) {
    raw.matched = 0;
    return State::RawStringEnd;
  }
  putRun(source, page, &Runs::rawString);
  return State::RawString;
}

// Inside a text block, after one or two quotes of its possible end (quotes
// counts them): a third ends it, a backslash escapes.
template <class Page>
State inTextBlock(int c, int quotes, TextReader& source, Page page) {
  page.putChar(c);
  if (c == Quote) {
    if (quotes == 2) {
      page.closeStringLiteral();
      return State::Normal;
    }
    return quotes == 1 ? State::TextBlockTwoQuotes : State::TextBlockQuote;
  }
  if (c == Backslash) return State::TextBlockEscape;
  putRun(source, page, &Runs::stringLiteral);
  return State::TextBlock;
}

// Flattened, so that the helpers above and the page writer's calls cost no
// more than code written out in each case: left to itself, the compiler keeps
// the busiest of them, such as the bodies of comments, as calls. True when a
// token's span is left open at the end.
template <class Page>
[[gnu::flatten]] bool lex(TextReader& source, Language language, const KeywordList& keywords,
                          const KeywordList& classNames, Page page) {
  const WordTable lists(keywords, classNames);
  State state = State::LineStart;
  WordBuffer word;
  Literals literals{language, {}};

  for (int c = source.get(); c != TextReader::EndOfText; c = source.get()) {
    switch (state) {
      case State::Normal:  // in code
        if (c == LineFeed) {
          page.putChar(c);
          state = State::LineStart;
        } else if (c == Slash) {
          state = State::Slash;
        } else {
          state = startToken(c, word, lists, literals, source, page);
        }
        break;
      case State::LineStart:  // in code, only blanks so far on this line
        if (c == Hash) {
          page.openDirective();
          page.putChar(c);
          state = State::Directive;
        } else if (isBlank(c)) {
          page.putChar(c);
          putRun(source, page, &Runs::indent);
        } else if (c == Slash) {
          state = State::Slash;
        } else {
          state = startToken(c, word, lists, literals, source, page);
        }
        break;
      case State::Slash:  // a "/" in code, held back
        state = afterSlash(c, InCode, literals, source, page);
        break;
      case State::BlockComment:  // inside /* */ in code
        state = inBlockComment(c, InCode, source, page);
        break;
      case State::BlockCommentStar:  // after a "*" inside /* */ in code
        state = afterCommentStar(c, InCode, source, page);
        break;
      case State::LineComment:  // inside //, up to the line break
        if (c == LineFeed) {
          page.closeComment();
          page.putChar(c);
          state = State::LineStart;
        } else {
          page.putChar(c);
          putRun(source, page, &Runs::lineComment);
        }
        break;
      case State::Directive:  // inside a preprocessor word
        state = inDirective(c, source, page);
        break;
      case State::DirectiveSlash:  // a "/" in a preprocessor word, held back
        state = afterSlash(c, InDirective, literals, source, page);
        break;
      case State::DirectiveBlockComment:  // inside /* */ in a preprocessor word
        state = inBlockComment(c, InDirective, source, page);
        break;
      case State::DirectiveBlockCommentStar:  // after a "*" inside that comment
        state = afterCommentStar(c, InDirective, source, page);
        break;
      case State::DirectiveBackslash:  // after a backslash in a preprocessor word
        // Blanks keep it waiting for the line break; the line break, or
        // anything else, ends the wait.
        page.putChar(c);
        state = isBlank(c) && c != LineFeed ? State::DirectiveBackslash : State::Directive;
        break;
      case State::CharLiteral:  // inside ' '
        state = inLiteral(c, SingleQuoted<Page>, source, page);
        break;
      case State::CharEscape:  // after a backslash inside ' '
        page.putChar(c);
        state = State::CharLiteral;
        break;
      case State::StringLiteral:  // inside " "
        state = inLiteral(c, DoubleQuoted<Page>, source, page);
        break;
      case State::StringEscape:  // after a backslash inside " "
        page.putChar(c);
        state = State::StringLiteral;
        break;
      case State::Number:  // the digits of a number
        state = inNumber(c, literals, source, page);
        break;
      case State::Fraction:  // the digits after a number's "."
        if (isDigit(c)) {
          page.putChar(c);
          putRun(source, page, &Runs::fraction);
        } else {
          state = endNumber(c, literals, source, page);
        }
        break;
      case State::Word:  // collecting a word, none of it written yet
        if (isWordChar(c) && !word.isFull())
          collectWord(c, word, source);
        else
          state = endWord(c, word, lists, literals, source, page);
        break;
      case State::RawString:  // inside a raw string
        page.putChar(c);
        if (c == CloseParenthesis)
          state = afterRawParenthesis(literals.raw, source, page);
        else
          putRun(source, page, &Runs::rawString);
        break;
      case State::RawStringEnd:  // after a ")" inside a raw string
        state = inRawStringEnd(c, literals.raw, source, page);
        break;
      case State::TextBlock:  // inside a text block
        state = inTextBlock(c, 0, source, page);
        break;
      case State::TextBlockEscape:  // after a backslash inside a text block
        page.putChar(c);
        state = State::TextBlock;
        break;
      case State::TextBlockQuote:  // after a quote inside a text block
        state = inTextBlock(c, 1, source, page);
        break;
      case State::TextBlockTwoQuotes:  // after two quotes inside a text block
        state = inTextBlock(c, 2, source, page);
        break;
    }
  }

  // End of input: write what was held back. Open spans stay open.
  if (state == State::Word)
    finishWord(word.text, word.length, lists, page);
  else if (state == State::Slash || state == State::DirectiveSlash)
    page.putChar(Slash);
  // In every other state a span is open: of the preprocessor word, a
  // comment, a literal or a number, never two at once.
  return state != State::Normal && state != State::LineStart && state != State::Slash && state != State::Word;
}

}  // namespace

// Each flattened, with the whole lexer inlined into it.
[[gnu::flatten]] void runLexer(TextReader& source, Language language, const KeywordList& keywords,
                               const KeywordList& classNames, PageWriter page) {
  lex(source, language, keywords, classNames, page);
}

[[gnu::flatten]] bool runLexer(TextReader& source, Language language, const KeywordList& keywords,
                               const KeywordList& classNames, Html5Writer page) {
  return lex(source, language, keywords, classNames, page);
}
