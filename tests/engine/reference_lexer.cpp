#include "tests/engine/reference_lexer.h"

#include <set>
#include <string>

#include "engine/html_writer.h"
#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "engine/utf8_check.h"

namespace reference {

namespace {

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

// The longest raw-string delimiter, and the most blanks between a text
// block's opening quotes and its line break.
constexpr std::size_t MaxDelimiter = 16;
constexpr std::size_t MaxTextBlockBlanks = 256;
// How far a number's run is looked along for a digit separator.
constexpr std::size_t MaxNumberRun = 512;
// How many blanks after a "#" are looked past for the directive's name.
constexpr std::size_t MaxDirectiveBlanks = 64;

// The classes of docs/lexer.md, spelled out rather than taken from the
// engine's table.
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isWordStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isWordChar(int c) { return isWordStart(c) || isDigit(c); }
bool isBlank(int c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiterChar(int c) { return c >= 0x21 && c <= 0x7E && c != '(' && c != ')' && c != '\\'; }
bool isCharPrefix(const std::string& word) { return word == "L" || word == "u" || word == "U" || word == "u8"; }
bool isRawPrefix(const std::string& word) {
  return word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
}

// Text mode: a CR LF pair is one LF, and a Ctrl-Z ends the text.
std::string textOf(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1a') break;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::set<std::string> entriesOf(const KeywordList& list) {
  return std::set<std::string>(list.items, list.items + list.count);
}

// What the lexer writes through: the classic page's writer, or the HTML5
// page's code written out here (below).
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void putChar(int c) = 0;
  virtual void openComment() = 0;
  virtual void closeComment() = 0;
  virtual void openDirective() = 0;
  virtual void closeDirective() = 0;
  virtual void openKeyword() = 0;
  virtual void closeKeyword() = 0;
  virtual void openClassName() = 0;
  virtual void closeClassName() = 0;
  virtual void openCharLiteral() = 0;
  virtual void closeCharLiteral() = 0;
  virtual void openStringLiteral() = 0;
  virtual void closeStringLiteral() = 0;
  virtual void openNumber() = 0;
  virtual void closeNumber() = 0;
};

class ClassicSink : public Sink {
 public:
  explicit ClassicSink(PageWriter page) : page_(page) {}
  void putChar(int c) override { page_.putChar(c); }
  void openComment() override { page_.openComment(); }
  void closeComment() override { page_.closeComment(); }
  void openDirective() override { page_.openDirective(); }
  void closeDirective() override { page_.closeDirective(); }
  void openKeyword() override { page_.openKeyword(); }
  void closeKeyword() override { page_.closeKeyword(); }
  void openClassName() override { page_.openClassName(); }
  void closeClassName() override { page_.closeClassName(); }
  void openCharLiteral() override { page_.openCharLiteral(); }
  void closeCharLiteral() override { page_.closeCharLiteral(); }
  void openStringLiteral() override { page_.openStringLiteral(); }
  void closeStringLiteral() override { page_.closeStringLiteral(); }
  void openNumber() override { page_.openNumber(); }
  void closeNumber() override { page_.closeNumber(); }

 private:
  PageWriter page_;
};

// The code of an HTML5 page, written plainly: each line begins with its
// anchor (written when something follows the line break), each token is a
// span of its class, and "&", "<", "=", ">" and "|" are operators in code
// but only escaped inside a comment or a literal. The text is UTF-8 that a
// page may hold as it is.
class Html5Sink : public Sink {
 public:
  std::string code() {
    // The anchor of a line that nothing follows is not written; a span left
    // open is closed.
    for (; open_ > 0; --open_) code_ += "</span>";
    return code_;
  }
  void putChar(int c) override {
    anchor();
    if (c == '\n' || c == '\r') {
      code_ += "\r\n";
      anchorDue_ = true;
      return;
    }
    const bool marked = c == '&' || c == '<' || c == '=' || c == '>' || c == '|';
    if (marked && !inText_) code_ += "<span class=\"op\">";
    if (c == '&')
      code_ += "&amp;";
    else if (c == '<')
      code_ += "&lt;";
    else if (c == '>')
      code_ += "&gt;";
    else if (c == 0x7F)
      code_ += "\xE2\x90\xA1";
    else if (c < 0x20 && c != '\t' && c != '\f')
      code_ += std::string{'\xE2', '\x90', static_cast<char>(0x80 + c)};
    else
      code_ += static_cast<char>(c);
    if (marked && !inText_) code_ += "</span>";
  }
  void openComment() override { openText("com"); }
  void closeComment() override { closeText(); }
  void openDirective() override { open("pp"); }
  void closeDirective() override { close(); }
  void openKeyword() override { open("kw"); }
  void closeKeyword() override { close(); }
  void openClassName() override { open("cls"); }
  void closeClassName() override { close(); }
  void openCharLiteral() override { openText("chr"); }
  void closeCharLiteral() override { closeText(); }
  void openStringLiteral() override { openText("str"); }
  void closeStringLiteral() override { closeText(); }
  void openNumber() override { open("num"); }
  void closeNumber() override { close(); }

 private:
  void anchor() {
    if (!anchorDue_) return;
    anchorDue_ = false;
    ++line_;
    code_ += "<a id=\"L" + std::to_string(line_) + "\" href=\"#L" + std::to_string(line_) + "\"></a>";
  }
  void open(const char* name) {
    anchor();
    code_ += std::string("<span class=\"") + name + "\">";
    ++open_;
  }
  void close() {
    anchor();
    code_ += "</span>";
    --open_;
  }
  void openText(const char* name) {
    open(name);
    inText_ = true;
  }
  void closeText() {
    close();
    inText_ = false;
  }

  std::string code_;
  int line_ = 0;
  bool anchorDue_ = true;
  bool inText_ = false;
  int open_ = 0;
};

class Lexer {
 public:
  // modern: the rows of the HTML5 page apply.
  Lexer(const std::string& text, Language language, std::string_view keywordText, Sink& page, bool modern)
      : text_(text), language_(language), page_(page), modern_(modern) {
    KeywordList keywords;
    KeywordList classNames;
    TextReader reader;
    reader.openBytes(reinterpret_cast<const unsigned char*>(keywordText.data()), keywordText.size());
    readKeywordText(keywords, classNames, reader, language);
    keywords_ = entriesOf(keywords);
    classNames_ = entriesOf(classNames);
  }

  void run() {
    for (at_ = 0; at_ < text_.size(); ++at_) step(static_cast<unsigned char>(text_[at_]));
    // End of the source: what is held back is written; open spans stay open.
    if (state_ == State::Word)
      finishWord();
    else if (state_ == State::Slash || state_ == State::DirectiveSlash)
      put('/');
  }

 private:
  void put(int c) { page_.putChar(c); }

  void step(int c) {
    // Whether the character before this one was a letter that ended a
    // number: a number that begins here belongs to the same run.
    runGoesOn_ = numberLetterBefore_;
    numberLetterBefore_ = false;
    switch (state_) {
      case State::Normal:
        if (c == '\n') {
          put(c);
          state_ = State::LineStart;
        } else if (c == '/') {
          state_ = State::Slash;
        } else {
          tokenStart(c);
        }
        break;
      case State::LineStart:
        // A message ends at the line break in code before it.
        message_ = false;
        if (c == '#') {
          page_.openDirective();
          put(c);
          if (modern_) {
            message_ = messageFollows();
            state_ = State::DirectiveHash;
          } else {
            state_ = State::Directive;
          }
        } else if (isBlank(c)) {
          put(c);
        } else if (c == '/') {
          state_ = State::Slash;
        } else {
          tokenStart(c);
        }
        break;
      case State::Slash:
        if (c == '/' || c == '*') {
          page_.openComment();
          put('/');
          put(c);
          state_ = c == '/' ? State::LineComment : State::BlockComment;
        } else if (c == '"') {
          put('/');
          openString(false);
        } else {
          put('/');
          put(c);
          state_ = State::Normal;
        }
        break;
      case State::BlockComment:
        put(c);
        if (c == '*') state_ = State::BlockCommentStar;
        break;
      case State::BlockCommentStar:
        put(c);
        if (c == '/') {
          page_.closeComment();
          state_ = State::Normal;
        } else if (c != '*') {
          state_ = State::BlockComment;
        }
        break;
      case State::LineComment:
        if (c == '\n') {
          page_.closeComment();
          put(c);
          state_ = State::LineStart;
        } else {
          put(c);
        }
        break;
      case State::DirectiveHash:
        if (c == ' ' || c == '\t')
          put(c);
        else
          directive(c);
        break;
      case State::Directive:
        directive(c);
        break;
      case State::DirectiveSlash:
        if (c == '/' || c == '*') {
          page_.closeDirective();
          page_.openComment();
          put('/');
          put(c);
          state_ = c == '/' ? State::LineComment : State::DirectiveBlockComment;
        } else {
          put('/');
          put(c);
          state_ = State::Directive;
        }
        break;
      case State::DirectiveBlockComment:
        put(c);
        if (c == '*') state_ = State::DirectiveBlockCommentStar;
        break;
      case State::DirectiveBlockCommentStar:
        put(c);
        if (c == '/') {
          page_.closeComment();
          page_.openDirective();
          state_ = State::Directive;
        } else if (c != '*') {
          state_ = State::DirectiveBlockComment;
        }
        break;
      case State::DirectiveBackslash:
        put(c);
        if (!(isBlank(c) && c != '\n')) state_ = State::Directive;
        break;
      case State::CharLiteral:
        if (c == '\n') {
          page_.closeCharLiteral();
          put(c);
          state_ = State::LineStart;
          break;
        }
        put(c);
        if (c == '\'') {
          page_.closeCharLiteral();
          state_ = State::Normal;
        } else if (c == '\\') {
          state_ = State::CharEscape;
        }
        break;
      case State::CharEscape:
        put(c);
        state_ = State::CharLiteral;
        break;
      case State::StringLiteral:
        if (c == '\n') {
          page_.closeStringLiteral();
          put(c);
          state_ = State::LineStart;
          break;
        }
        put(c);
        if (c == '"') {
          page_.closeStringLiteral();
          state_ = State::Normal;
        } else if (c == '\\') {
          state_ = State::StringEscape;
        }
        break;
      case State::StringEscape:
        put(c);
        state_ = State::StringLiteral;
        break;
      case State::Number:
        if (c == '.') {
          put(c);
          state_ = State::Fraction;
        } else if (isDigit(c) || c == 'x' || separatesDigits(c)) {
          put(c);
        } else {
          endNumber(c);
        }
        break;
      case State::Fraction:
        if (isDigit(c) || separatesDigits(c)) {
          put(c);
        } else {
          endNumber(c);
        }
        break;
      case State::WholeNumber:
        wholeNumber(c);
        break;
      case State::Word:
        if (isWordChar(c) && word_.size() < 512) {
          word_ += static_cast<char>(c);
        } else if (c == '-' && modern_ && language_ == Language::Java && !message_ && joinsHyphenated()) {
          state_ = State::Normal;
        } else {
          const Kind kind = finishWord();
          if (c == '"') {
            openString(language_ == Language::C && isRawPrefix(word_));
          } else if (c == '\'' && (kind == Kind::Keyword || (language_ == Language::C && isCharPrefix(word_)))) {
            page_.openCharLiteral();
            put(c);
            state_ = State::CharLiteral;
          } else {
            put(c);
            state_ = afterToken(c);
          }
        }
        break;
      case State::RawString:
        put(c);
        if (c == ')') {
          matched_ = 0;
          state_ = State::RawStringEnd;
        }
        break;
      case State::RawStringEnd:
        put(c);
        if (matched_ == delimiter_.size() && c == '"') {
          page_.closeStringLiteral();
          state_ = State::Normal;
        } else if (matched_ < delimiter_.size() && c == delimiter_[matched_]) {
          ++matched_;
        } else if (c == ')') {
          matched_ = 0;
        } else {
          state_ = State::RawString;
        }
        break;
      case State::TextBlock:
        put(c);
        if (c == '"')
          state_ = State::TextBlockQuote;
        else if (c == '\\')
          state_ = State::TextBlockEscape;
        break;
      case State::TextBlockEscape:
        put(c);
        state_ = State::TextBlock;
        break;
      case State::TextBlockQuote:
        put(c);
        state_ = c == '"' ? State::TextBlockTwoQuotes : c == '\\' ? State::TextBlockEscape : State::TextBlock;
        break;
      case State::TextBlockTwoQuotes:
        put(c);
        if (c == '"') {
          page_.closeStringLiteral();
          state_ = State::Normal;
        } else {
          state_ = c == '\\' ? State::TextBlockEscape : State::TextBlock;
        }
        break;
    }
  }

  // A "\"" examined in code, the one at text_[at_]: a raw string after a raw
  // prefix in C/C++ when its delimiter is one, a text block in Java when
  // the quotes and a line break follow, else an ordinary string.
  void openString(bool afterRawPrefix) {
    page_.openStringLiteral();
    put('"');
    if (afterRawPrefix && rawDelimiterFollows()) {
      state_ = State::RawString;
    } else if (language_ == Language::Java && textBlockFollows()) {
      put('"');
      put('"');
      at_ += 2;
      state_ = State::TextBlock;
    } else {
      state_ = State::StringLiteral;
    }
  }

  // Up to 16 delimiter characters after the quote, then "(".
  bool rawDelimiterFollows() {
    std::string delimiter;
    for (std::size_t i = at_ + 1; i < text_.size(); ++i) {
      const int c = static_cast<unsigned char>(text_[i]);
      if (c == '(') {
        delimiter_ = delimiter;
        return true;
      }
      if (!isDelimiterChar(c) || delimiter.size() == MaxDelimiter) return false;
      delimiter += static_cast<char>(c);
    }
    return false;
  }

  // Two more quotes, at most 256 spaces, tabs and form feeds, a line break.
  bool textBlockFollows() const {
    if (text_.compare(at_ + 1, 2, "\"\"") != 0) return false;
    std::size_t i = at_ + 3;
    for (std::size_t blanks = 0; i < text_.size() && blanks < MaxTextBlockBlanks; ++i, ++blanks) {
      if (text_[i] != ' ' && text_[i] != '\t' && text_[i] != '\f') break;
    }
    return i < text_.size() && (text_[i] == '\n' || text_[i] == '\r');
  }

  // C/C++: the "'" at text_[at_], in a number, followed by a digit.
  bool separatesDigits(int c) const {
    return c == '\'' && language_ == Language::C && at_ + 1 < text_.size() && isDigit(text_[at_ + 1]);
  }

  // Where the rest of a number's run after text_[at_] ends: word characters
  // and each "'" that one follows, at most MaxNumberRun characters; and
  // whether it holds such a "'".
  std::size_t restOfNumberRun(bool& separated) const {
    separated = false;
    std::size_t i = at_ + 1;
    for (; i < text_.size() && i < at_ + 1 + MaxNumberRun; ++i) {
      if (isWordChar(text_[i])) continue;
      if (text_[i] != '\'' || i + 1 >= text_.size() || !isWordChar(text_[i + 1])) break;
      separated = true;
    }
    return i;
  }

  // The character at text_[at_] that ends a number: a '"' opens a string; in
  // C/C++ a "'" before a word character, or a word start before a run that
  // holds a digit separator, is plain text with the rest of the run; anything
  // else is unexamined.
  void endNumber(int c) {
    page_.closeNumber();
    if (c == '"') {
      openString(false);
      return;
    }
    if (language_ == Language::C && (c == '\'' || isWordStart(c))) {
      // The run is looked at once, at the first letter that ends one of
      // its numbers, and at a "'".
      if (c == '\'' || !runLookedAt_) {
        runLookedAt_ = true;
        bool separated = false;
        const std::size_t end = restOfNumberRun(separated);
        const bool wordCharNext = at_ + 1 < text_.size() && isWordChar(text_[at_ + 1]);
        if (c == '\'' ? wordCharNext : separated) {
          for (std::size_t i = at_; i < end; ++i) put(static_cast<unsigned char>(text_[i]));
          at_ = end - 1;
          state_ = State::Normal;
          return;
        }
      }
      numberLetterBefore_ = c != '\'';
    }
    put(c);
    state_ = afterToken(c);
  }

  // In a preprocessor word: a space, a tab or a line break ends it; the
  // message of #error, #warning and #pragma goes on in code (HTML5 page).
  void directive(int c) {
    if (c == '\n' || c == ' ' || c == '\t') {
      page_.closeDirective();
      put(c);
      state_ = c != '\n' && message_ ? State::Normal : State::LineStart;
    } else if (c == '/') {
      state_ = State::DirectiveSlash;
    } else if (c == '\\') {
      put(c);
      state_ = State::DirectiveBackslash;
    } else {
      put(c);
      state_ = State::Directive;
    }
  }

  // After the "#" at text_[at_]: #error, #warning, or #pragma and then
  // message, each name whole and after at most 64 spaces and tabs.
  bool messageFollows() const {
    std::size_t i = at_ + 1;
    const auto nameAfterBlanks = [&] {
      for (std::size_t blanks = 0; i < text_.size() && blanks < MaxDirectiveBlanks; ++i, ++blanks) {
        if (text_[i] != ' ' && text_[i] != '\t') break;
      }
      std::string name;
      while (i < text_.size() && isWordChar(text_[i])) name += text_[i++];
      return name;
    };
    const std::string name = nameAfterBlanks();
    return name == "error" || name == "warning" || (name == "pragma" && nameAfterBlanks() == "message");
  }

  // HTML5 page: a whole number, from its first character at text_[at_] (a
  // digit, or a "." a digit follows).
  void startWholeNumber(int c) {
    hexNumber_ = language_ == Language::Java && c == '0' && at_ + 1 < text_.size() &&
                 (text_[at_ + 1] == 'x' || text_[at_ + 1] == 'X');
    if (!message_) page_.openNumber();
    put(c);
    state_ = State::WholeNumber;
  }

  // In a whole number; a "+" or "-" directly after e, E, p or P is the
  // exponent's sign.
  void wholeNumber(int c) {
    const bool exponentLetter = c == 'p' || c == 'P' || ((c == 'e' || c == 'E') && !hexNumber_);
    const bool separator =
        c == '\'' && language_ == Language::C && at_ + 1 < text_.size() && isWordChar(text_[at_ + 1]);
    if (exponentLetter) {
      put(c);
      if (at_ + 1 < text_.size() && (text_[at_ + 1] == '+' || text_[at_ + 1] == '-'))
        put(static_cast<unsigned char>(text_[++at_]));
      state_ = State::WholeNumber;
    } else if (isWordChar(c) || c == '.' || separator) {
      put(c);
      state_ = State::WholeNumber;
    } else {
      if (!message_) page_.closeNumber();
      if (c == '"') {
        openString(false);
      } else {
        put(c);
        state_ = afterToken(c);
      }
    }
  }

  // Java, HTML5 page: the word, the "-" at text_[at_] and the word after it
  // together, when they are a keyword of at most 512 characters, are
  // written as one keyword.
  bool joinsHyphenated() {
    std::size_t end = at_ + 1;
    while (end < text_.size() && isWordChar(text_[end])) ++end;
    if (end == at_ + 1 || !isWordStart(text_[at_ + 1])) return false;
    const std::string whole = word_ + "-" + text_.substr(at_ + 1, end - at_ - 1);
    if (whole.size() > 512 || keywords_.count(whole) == 0) return false;
    page_.openKeyword();
    for (char c : whole) put(static_cast<unsigned char>(c));
    page_.closeKeyword();
    at_ = end - 1;
    return true;
  }

  // The token start of Normal and LineStart.
  void tokenStart(int c) {
    if (modern_ && (isDigit(c) || (c == '.' && at_ + 1 < text_.size() && isDigit(text_[at_ + 1])))) {
      startWholeNumber(c);
      return;
    }
    if (isDigit(c)) {
      runLookedAt_ = runGoesOn_;
      page_.openNumber();
      put(c);
      state_ = State::Number;
    } else if (isWordStart(c)) {
      word_.assign(1, static_cast<char>(c));
      state_ = State::Word;
    } else if (c == '\'') {
      page_.openCharLiteral();
      put(c);
      state_ = State::CharLiteral;
    } else if (c == '"') {
      openString(false);
    } else {
      put(c);
      state_ = State::Normal;
    }
  }

  static State afterToken(int c) { return c == '\n' ? State::LineStart : State::Normal; }

  enum class Kind { Plain, Keyword, ClassName };

  // Keyword first, then class name, else plain text; in a message every
  // word is plain.
  Kind kindOfWord() const {
    if (message_) return Kind::Plain;
    return keywords_.count(word_) != 0 ? Kind::Keyword : classNames_.count(word_) != 0 ? Kind::ClassName : Kind::Plain;
  }

  Kind finishWord() {
    const Kind kind = kindOfWord();
    if (kind == Kind::Keyword) {
      page_.openKeyword();
      for (char c : word_) put(static_cast<unsigned char>(c));
      page_.closeKeyword();
    } else if (kind == Kind::ClassName) {
      page_.openClassName();
      for (char c : word_) put(static_cast<unsigned char>(c));
      page_.closeClassName();
    } else {
      for (char c : word_) put(static_cast<unsigned char>(c));
    }
    return kind;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  Language language_;
  Sink& page_;
  bool modern_;
  // In the message of #error, #warning or #pragma message (HTML5 page).
  bool message_ = false;
  // Java: the whole number began with 0x or 0X.
  bool hexNumber_ = false;
  std::set<std::string> keywords_;
  std::set<std::string> classNames_;
  State state_ = State::LineStart;
  std::string word_;
  // The raw string's delimiter, and how much of ")delimiter" was just read.
  std::string delimiter_;
  std::size_t matched_ = 0;
  // C/C++: the run of the number being read was looked at for a digit
  // separator; the character before was a letter that ended a number, and
  // so this one continues its run.
  bool runLookedAt_ = false;
  bool numberLetterBefore_ = false;
  bool runGoesOn_ = false;
};

}  // namespace

std::string page(std::string_view sourceBytes, Language language, std::string_view keywordText) {
  const std::string text = textOf(sourceBytes);
  std::string bytes;
  TextWriter writer;
  writer.attach(&bytes);
  PageWriter page(writer);
  Utf8Check check;
  check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  page.writeDocumentHead(check.isNonAsciiUtf8());
  page.writeTableHead();
  page.openCode();
  ClassicSink sink(page);
  Lexer(text, language, keywordText, sink, false).run();
  page.closeCode();
  page.writeTableTail();
  page.writeDocumentTail();
  writer.close();
  return bytes;
}

std::string html5Code(std::string_view sourceBytes, Language language, std::string_view keywordText) {
  const std::string text = textOf(sourceBytes);
  Html5Sink sink;
  Lexer(text, language, keywordText, sink, true).run();
  return sink.code();
}

}  // namespace reference
