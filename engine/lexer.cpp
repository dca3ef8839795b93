// The lexer's state machine. The switch in runLexer has one case per state,
// in the order of the table in docs/lexer.md, and each case is that state's
// rows of the table; what takes more than a few lines is a helper above it.

#include "engine/lexer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/char_classes.h"
#include "engine/declaration_finder.h"
#include "engine/link_writer.h"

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
  DirectiveHash,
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
  WholeNumber,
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
  // C/C++: the run of the number being read was looked at for a digit
  // separator already, at a letter that ended an earlier number of it.
  bool runLookedAt = false;
  // Java, whole numbers: the number began with 0x or 0X, so its e and E are
  // digits and no sign follows them.
  bool hexNumber = false;
  // In the message of #error, #warning or #pragma message, up to the next
  // line break in code, where a page reads prose (the writer says so; not
  // the classic page).
  bool message = false;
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
  // Literals: the closing quote, the backslash and the line break.
  PageRun charLiteral;
  PageRun stringLiteral;
  // Raw strings: the ")" that may begin the end. Text blocks: the quote that
  // may begin the end, and the backslash; both run over line breaks.
  PageRun rawString;
  PageRun textBlock;
  // Blanks at the start of a line.
  PageRun indent;
  // Text between tokens in Normal: anything but a line break, a "/" and the
  // characters that start a token.
  PageRun betweenTokens;
  // Numbers: anything but a digit and a lower-case "x" before the ".", and
  // anything but a digit after it. Whole numbers: anything but a word
  // character and a ".", and the letters an exponent's sign may follow.
  PageRun number;
  PageRun fraction;
  PageRun wholeNumber;
  // Preprocessor words: what ends the word, a "/" and a backslash.
  PageRun directive;
};

// Whole numbers: the letters that an exponent's sign may follow.
constexpr bool isExponentLetter(int c) { return c == 'e' || c == 'E' || c == 'p' || c == 'P'; }

template <class Page>
Runs makeRuns() {
  return {
      makeRun<Page>([](int c) { return c == Star; }),
      makeRun<Page>([](int c) { return c == LineFeed; }),
      makeRun<Page>([](int c) { return c == Apostrophe || c == Backslash || c == LineFeed; }),
      makeRun<Page>([](int c) { return c == Quote || c == Backslash || c == LineFeed; }),
      makeRun<Page>([](int c) { return c == CloseParenthesis; }),
      makeRun<Page>([](int c) { return c == Quote || c == Backslash; }),
      makeRun<Page>([](int c) { return !isBlank(c); }),
      makeRun<Page>([](int c) {
        return c == LineFeed || c == Slash || isDigit(c) || isWordStart(c) || c == Apostrophe || c == Quote ||
               (Page::ReadsWholeNumbers && c == Dot);
      }),
      makeRun<Page>([](int c) { return !isDigit(c) && c != LowerCaseX; }),
      makeRun<Page>([](int c) { return !isDigit(c); }),
      makeRun<Page>([](int c) { return !(isWordChar(c) || c == Dot) || isExponentLetter(c); }),
      makeRun<Page>([](int c) { return c == LineFeed || c == Space || c == Tab || c == Slash || c == Backslash; }),
  };
}

// Made when the first page of its kind is written: a run of classic pages
// never makes the others.
template <class Page>
const Runs& runsOf() {
  static const Runs runs = makeRuns<Page>();
  return runs;
}

// The classic page's and the HTML5 page's, made when the program starts:
// their runs are asked for on every block, and need no guard.
const Runs ClassicRuns = makeRuns<PageWriter>();
template <>
const Runs& runsOf<PageWriter>() {
  return ClassicRuns;
}
const Runs Html5Runs = makeRuns<Html5Writer>();
template <>
const Runs& runsOf<Html5Writer>() {
  return Html5Runs;
}
// A code browser's page is the HTML5 page's, with the same runs.
template <>
const Runs& runsOf<LinkWriter>() {
  return Html5Runs;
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

// Where words are looked up in a message: no list, so every word is plain
// and no hyphenated keyword joins, at no cost to the words of code.
const WordTable& noWords() {
  static const KeywordList none;
  static const WordTable table(none, none);
  return table;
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

// What a quote directly after a word opens. A double quote always opens a
// string, in C/C++ a raw string after R, LR, uR, UR and u8R. A single quote
// opens a character literal after a keyword (case'(', return'x'), and in
// C/C++ after L, u, U and u8; after any other word it is written
// unexamined, which keeps prose such as "don't" plain.
enum class Opens { Nothing, CharLiteral, String, RawString };

Opens opensAfterWord(int quote, const char* text, int length, WordKind kind, Language language) {
  const bool c = language == Language::C;
  if (quote == Quote) return c && prefixOf(text, length) == Prefix::Raw ? Opens::RawString : Opens::String;
  if (kind == WordKind::Keyword || (c && prefixOf(text, length) == Prefix::Char)) return Opens::CharLiteral;
  return Opens::Nothing;
}

// The quote after a word, just handed out by the reader (the word is
// written), opened as opensAfterWord says.
template <class Page>
State openAfterWord(Opens opens, Literals& literals, TextReader& source, Page page) {
  switch (opens) {
    case Opens::Nothing:
      page.putChar(Apostrophe);
      return State::Normal;
    case Opens::CharLiteral:
      page.openCharLiteral();
      page.putChar(Apostrophe);
      return State::CharLiteral;
    case Opens::String:
    case Opens::RawString:
      break;
  }
  return openString(opens == Opens::RawString, literals, source, page);
}

// What takeWord did with the word at the reader.
struct TakenWord {
  enum class End {
    Character,   // finished, and the character after it written unexamined
    Quote,       // finished, and a quote follows, handed out but not written
    LeftToWord,  // not finished: Word goes on from the characters found
  };
  End end;
  // Character: the character after the word; otherwise none.
  int after;
  // Quote: what it opens.
  Opens opens;
};

// Java's non-sealed: a keyword with a hyphen in it. Where a page marks it as
// one (the writer says so; not the classic page), a word followed by a "-"
// in Java is left to Word, and the "-" that ends it looks further.
template <class Page>
bool mayJoin(int c, Language language) {
  return Page::JoinsHyphenatedWords && c == Hyphen && language == Language::Java;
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

// A word whose first character the reader has just handed out. The rows of
// Word in one go: a word that ends inside the reader's buffer, no longer than
// a word may be and followed by a character the reader need not translate,
// is taken whole from the buffer and finished, and the character after it is
// handed out too. Any other word is left to Word with the characters found.
template <class Page>
TakenWord takeWord(WordBuffer& word, const WordTable& lists, Language language, TextReader& source, Page page) {
  // The first character came straight from the buffer (only CR and Ctrl-Z
  // are translated) and nothing was read since: the byte just before what
  // the reader holds, as the reader promises.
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
    return {TakenWord::End::LeftToWord, TextReader::EndOfText, Opens::Nothing};
  }
  const char* text = reinterpret_cast<const char*>(start);
  const int length = static_cast<int>(stop - start);
  const WordKind kind = lists.find(text, length);
  page.putWord(kind, text, length);
  const int after = *stop;
  source.skipTo(stop + 1);
  if (isQuote(after)) [[unlikely]]
    return {TakenWord::End::Quote, TextReader::EndOfText, opensAfterWord(after, text, length, kind, language)};
  page.putChar(after);
  return {TakenWord::End::Character, after, Opens::Nothing};
}

// The next byte in the reader, looked at as it lies (a CR or a Ctrl-Z is
// neither a digit nor a word character), or 0 at the end of the text, which
// is neither either.
int peek(TextReader& source) {
  source.lookAhead(1);
  return source.buffered() == source.bufferEnd() ? 0 : *source.buffered();
}

// Whole numbers (the writer says so; not the classic page): a number is the
// whole literal of its language, from a digit, or a "." a digit follows:
// in C/C++ a preprocessing number (digits, letters, "_", ".", a "'" that a
// word character follows, and a sign after e, E, p or P), in Java the same
// without the "'" and, in a number that began with 0x, with no sign after
// its e and E (0xE+1 is a sum). In a message the number is read whole and
// written plain. c is its first character, just handed out.
template <class Page>
State startWholeNumber(int c, Literals& literals, TextReader& source, Page page) {
  literals.hexNumber = false;
  if (c == '0' && literals.language == Language::Java) {
    const int next = peek(source);
    literals.hexNumber = next == 'x' || next == 'X';
  }
  if (!literals.message) page.openNumber();
  page.putChar(c);
  putRun(source, page, &Runs::wholeNumber);
  return State::WholeNumber;
}

// In a whole number. An exponent's sign, directly after its letter, is
// taken with it.
template <class Page>
State inWholeNumber(int c, Literals& literals, TextReader& source, Page page) {
  if (isExponentLetter(c) && !(literals.hexNumber && (c == 'e' || c == 'E'))) {
    page.putChar(c);
    const int next = peek(source);
    if (next == Plus || next == Hyphen) {
      page.putChar(next);
      source.skipTo(source.buffered() + 1);
    }
    putRun(source, page, &Runs::wholeNumber);
    return State::WholeNumber;
  }
  if (isWordChar(c) || c == Dot || (c == Apostrophe && literals.language == Language::C && isWordChar(peek(source)))) {
    page.putChar(c);
    putRun(source, page, &Runs::wholeNumber);
    return State::WholeNumber;
  }
  if (!literals.message) page.closeNumber();
  if (c == Quote) return openString(false, literals, source, page);
  page.putChar(c);
  return afterToken(c);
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
    if constexpr (Page::ReadsWholeNumbers) {
      // A "." that no digit follows is text between tokens, as the token
      // start would find.
      if (source.bufferEnd() - next >= 2 && *next == Dot && !isDigit(next[1])) {
        page.putChar(Dot);
        source.skipTo(next + 1);
        continue;
      }
    }
    if (next == source.bufferEnd() || !isWordStart(*next)) return State::Normal;
    // The row "word start", as if the reader had handed the character out.
    source.skipTo(next + 1);
    const TakenWord taken = takeWord(word, lists, literals.language, source, page);
    if (taken.after == LineFeed) return State::LineStart;
    if (taken.end != TakenWord::End::Character) [[unlikely]] {
      if (taken.end == TakenWord::End::LeftToWord) return State::Word;
      const State state = openAfterWord(taken.opens, literals, source, page);
      if (state != State::Normal) return state;
    }
  }
}

// The token start of Normal and LineStart.
template <class Page>
State startToken(int c, WordBuffer& word, const WordTable& lists, Literals& literals, TextReader& source, Page page) {
  if constexpr (Page::ReadsWholeNumbers) {
    if (isDigit(c) || (c == Dot && isDigit(peek(source)))) return startWholeNumber(c, literals, source, page);
  }
  if (isDigit(c)) {
    literals.runLookedAt = false;
    page.openNumber();
    page.putChar(c);
    putRun(source, page, &Runs::number);
    return State::Number;
  }
  if (isWordStart(c)) {
    // Handed back (the reader promises it is the byte just before what it
    // holds), so that inCode takes the word and the code after it.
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

// Messages: how many blanks the lexer looks past after a "#", and after
// "pragma", for the next name. No real source has more.
constexpr int MaxDirectiveBlanks = 64;

// Just after a "#" that opens a preprocessor word, handed out: whether a
// message follows, after #error, #warning and #pragma message, each name
// whole. The blanks and the names are looked at as they lie: CR and
// Ctrl-Z are neither.
bool messageFollows(TextReader& source) {
  constexpr std::string_view Pragma = "pragma";
  constexpr std::string_view Message = "message";
  // Most directives (#define, #include, #endif) are told by their first
  // two bytes, without asking the reader for more.
  const unsigned char* first = source.buffered();
  if (source.bufferEnd() - first >= 2) {
    if (first[0] == 'e' ? first[1] != 'r' : first[0] != 'w' && first[0] != 'p' && !isBlank(first[0])) return false;
  }
  source.lookAhead(2 * MaxDirectiveBlanks + Pragma.size() + Message.size() + 1);
  const unsigned char* at = source.buffered();
  const unsigned char* end = source.bufferEnd();
  // A name after at most MaxDirectiveBlanks blanks, at most 8 of its
  // characters: no name looked for is longer than 7.
  const auto nameAfterBlanks = [&] {
    const unsigned char* blanksEnd = end - at > MaxDirectiveBlanks ? at + MaxDirectiveBlanks : end;
    while (at != blanksEnd && (*at == Space || *at == Tab)) ++at;
    const unsigned char* from = at;
    at = charclass::skipWordChars(at, end - at > 8 ? at + 8 : end);
    return std::string_view(reinterpret_cast<const char*>(from), static_cast<std::size_t>(at - from));
  };
  const std::string_view name = nameAfterBlanks();
  if (name == "error" || name == "warning") return true;
  return name == Pragma && nameAfterBlanks() == Message;
}

// Inside a preprocessor word: it ends at a space, a tab or a line break.
// A message goes on in code after it, where no other preprocessor word
// begins.
template <class Page>
State inDirective(int c, const Literals& literals, TextReader& source, Page page) {
  if (c == LineFeed || c == Space || c == Tab) {
    page.closeDirective();
    page.putChar(c);
    if constexpr (Page::ReadsProse) {
      if (c != LineFeed && literals.message) return State::Normal;
    }
    return State::LineStart;
  }
  if (c == Slash) return State::DirectiveSlash;
  page.putChar(c);
  if (c == Backslash) return State::DirectiveBackslash;
  putRun(source, page, &Runs::directive);
  return State::Directive;
}

// Inside a literal: its own quote ends it, a backslash lets the next
// character through, and a line break that no backslash escapes ends it
// too, written as every line break is.
template <class Page>
State inLiteral(int c, const Literal<Page>& literal, TextReader& source, Page page) {
  if (c == LineFeed) {
    (page.*literal.close)();
    page.putChar(c);
    return State::LineStart;
  }
  page.putChar(c);
  if (c == literal.quote) {
    (page.*literal.close)();
    return State::Normal;
  }
  if (c == Backslash) return literal.escape;
  putRun(source, page, literal.run);
  return literal.body;
}

// Digit separators (C/C++): a "'" inside a number's run of letters and
// digits, which begins with the number's first digit. How far the lexer
// looks along the run for one: no number is longer.
constexpr int MaxNumberRun = 512;

// The rest of a number's run from what the reader holds on: word characters,
// and each "'" that a word character follows, at most MaxNumberRun of them.
// The bytes are looked at as they lie: CR and Ctrl-Z, which the reader
// translates, are neither.
struct RunRest {
  const unsigned char* end;
  bool separated;  // a "'" is among them
};

RunRest restOfNumberRun(TextReader& source) {
  source.lookAhead(MaxNumberRun + 1);
  const unsigned char* at = source.buffered();
  const unsigned char* end = source.bufferEnd();
  const unsigned char* limit = end - at > MaxNumberRun ? at + MaxNumberRun : end;
  bool separated = false;
  for (; at != limit; ++at) {
    if (isWordChar(*at)) continue;
    if (*at != Apostrophe || at + 1 == end || !isWordChar(at[1])) break;
    separated = true;
  }
  return {at, separated};
}

// A "'" in a number, just handed out, that a digit follows: a digit
// separator, which stays in the number (C/C++).
bool separatesDigits(int c, const Literals& literals, TextReader& source) {
  if (c != Apostrophe || literals.language != Language::C) return false;
  source.lookAhead(1);
  return source.buffered() != source.bufferEnd() && isDigit(*source.buffered());
}

// C/C++: a "'" or a letter or "_" that ends a number. A "'" that a word
// character follows, and a letter when the rest of the run holds a digit
// separator, are written with the rest of the run as plain text (0x7F'FF,
// 0xA'0000, 0b1010'1010). The run is looked at once, at the first letter
// that ends one of its numbers: a number that begins right after that
// letter (the 1 of 1a1a1a) is taken here, as the token start takes it,
// knowing its run was looked at, so that no run is looked at once for
// every letter in it.
template <class Page>
State endNumberInRun(int c, Literals& literals, TextReader& source, Page page) {
  // Most runs end right there (0x1F, 10UL;): nothing to look at.
  const unsigned char* next = source.buffered();
  if (next != source.bufferEnd() && !isWordChar(*next) && *next != Apostrophe) {
    page.putChar(c);
    return State::Normal;
  }
  if (c == Apostrophe || !literals.runLookedAt) {
    literals.runLookedAt = true;
    const RunRest rest = restOfNumberRun(source);
    const unsigned char* from = source.buffered();
    if (c == Apostrophe ? rest.end != from && isWordChar(*from) : rest.separated) {
      page.putChar(c);
      for (; from != rest.end; ++from) page.putChar(*from);
      source.skipTo(rest.end);
      return State::Normal;
    }
  }
  page.putChar(c);
  if (c == Apostrophe) return State::Normal;
  source.lookAhead(1);
  next = source.buffered();
  if (next == source.bufferEnd() || !isDigit(*next)) return State::Normal;
  source.skipTo(next + 1);
  page.openNumber();
  page.putChar(*next);
  putRun(source, page, &Runs::number);
  return State::Number;
}

// The character that ends a number: a double quote opens a string, and in
// C/C++ a "'" or a letter may be part of the number's run (above). Anything
// else is written unexamined.
template <class Page>
State endNumber(int c, Literals& literals, TextReader& source, Page page) {
  page.closeNumber();
  if (c == Quote) return openString(false, literals, source, page);
  if (literals.language == Language::C && (c == Apostrophe || isWordStart(c))) [[unlikely]]
    return endNumberInRun(c, literals, source, page);
  page.putChar(c);
  return afterToken(c);
}

// In a number before its ".": digits, lower-case "x" and digit separators
// go on, one "." leads to the fraction.
template <class Page>
State inNumber(int c, Literals& literals, TextReader& source, Page page) {
  if (c == Dot) {
    page.putChar(c);
    return State::Fraction;
  }
  if (isDigit(c) || c == LowerCaseX || separatesDigits(c, literals, source)) {
    page.putChar(c);
    putRun(source, page, &Runs::number);
    return State::Number;
  }
  return endNumber(c, literals, source, page);
}

// In a number's digits after its ".": digits and digit separators go on.
template <class Page>
State inFraction(int c, Literals& literals, TextReader& source, Page page) {
  if (isDigit(c) || separatesDigits(c, literals, source)) {
    page.putChar(c);
    putRun(source, page, &Runs::fraction);
    return State::Fraction;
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
  const WordKind kind = lists.find(word.text, word.length);
  page.putWord(kind, word.text, word.length);
  if (isQuote(c))
    return openAfterWord(opensAfterWord(c, word.text, word.length, kind, literals.language), literals, source, page);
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
  putRun(source, page, &Runs::textBlock);
  return State::TextBlock;
}

// Flattened, so that the helpers above and the page writer's calls cost no
// more than code written out in each case: left to itself, the compiler keeps
// the busiest of them, such as the bodies of comments, as calls. True when a
// token's span is left open at the end.
template <class Page>
[[gnu::flatten]] bool lex(TextReader& source, Language language, const WordTable& lists, Page page) {
  // The lists a word is looked up in: none in a message.
  const WordTable* words = &lists;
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
          state = startToken(c, word, *words, literals, source, page);
        }
        break;
      case State::LineStart:  // in code, only blanks so far on this line
        if constexpr (Page::ReadsProse) {
          if (literals.message) [[unlikely]] {
            literals.message = false;
            words = &lists;
          }
        }
        if (c == Hash) {
          page.openDirective();
          page.putChar(c);
          if constexpr (Page::ReadsProse) {
            if (messageFollows(source)) {
              literals.message = true;
              words = &noWords();
            }
          }
          state = Page::SpacesDirectives ? State::DirectiveHash : State::Directive;
        } else if (isBlank(c)) {
          page.putChar(c);
          putRun(source, page, &Runs::indent);
        } else if (c == Slash) {
          state = State::Slash;
        } else {
          state = startToken(c, word, *words, literals, source, page);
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
      case State::DirectiveHash:  // a preprocessor word's "#", and the blanks after it
        if constexpr (Page::SpacesDirectives) {
          if (c == Space || c == Tab)
            page.putChar(c);
          else
            state = inDirective(c, literals, source, page);
        }
        break;
      case State::Directive:  // inside a preprocessor word
        state = inDirective(c, literals, source, page);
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
      // A page has either kind of number, never both: the other's code is
      // left out of its lexer.
      case State::Number:  // the digits of a number
        if constexpr (!Page::ReadsWholeNumbers) state = inNumber(c, literals, source, page);
        break;
      case State::Fraction:  // the digits after a number's "."
        if constexpr (!Page::ReadsWholeNumbers) state = inFraction(c, literals, source, page);
        break;
      case State::WholeNumber:  // in a whole number
        if constexpr (Page::ReadsWholeNumbers) state = inWholeNumber(c, literals, source, page);
        break;
      case State::Word:  // collecting a word, none of it written yet
        if (isWordChar(c) && !word.isFull())
          collectWord(c, word, source);
        else
          state = endWord(c, word, *words, literals, source, page);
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
    finishWord(word.text, word.length, *words, page);
  else if (state == State::Slash || state == State::DirectiveSlash)
    page.putChar(Slash);
  // In every other state a span is open: of the preprocessor word, a
  // comment, a literal or a number, never two at once; but a number in a
  // message is plain.
  if (state == State::WholeNumber) return !literals.message;
  return state != State::Normal && state != State::LineStart && state != State::Slash && state != State::Word;
}

}  // namespace

template <class Page>
[[gnu::flatten]] bool runLexer(TextReader& source, Language language, const WordTable& words, Page page) {
  return lex(source, language, words, page);
}

// One for each kind of page, each flattened with the whole lexer inlined
// into it.
template bool runLexer(TextReader&, Language, const WordTable&, PageWriter);
template bool runLexer(TextReader&, Language, const WordTable&, Html5Writer);
template bool runLexer(TextReader&, Language, const WordTable&, FinderPage);
template bool runLexer(TextReader&, Language, const WordTable&, LinkWriter);
