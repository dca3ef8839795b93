// The declaration finder: the lexer's events made into tokens, directives
// read line by line, and the tokens of each statement at a level where
// declarations stand (a file, a namespace, a class) looked at when the
// statement ends (";") or opens a body ("{").

#include "engine/declaration_finder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/char_classes.h"
#include "engine/lexer.h"

namespace {

constexpr int LineFeed = 10;
constexpr int CarriageReturn = 13;

bool isBlankByte(int c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// A statement longer than this is no declaration anyone wrote by hand (a
// table, generated code): it is passed over, and memory stays bounded
// whatever one line holds.
constexpr std::size_t MaxStatementTokens = 4096;
// What a directive line keeps: its first tokens decide it.
constexpr std::size_t MaxDirectiveTokens = 16;
constexpr std::size_t MaxIncludePath = 512;

// A word in capitals, as macros are named (_X_ATTRIBUTE_PRINTF, WINAPI).
bool isCapitalsWord(std::string_view word) {
  return word.size() >= 2 &&
         std::all_of(word.begin(), word.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool isAllCapsMacroName(std::string_view word) {
  if (word.size() < 3 || word[0] != '_' || word[1] != '_') return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

const char* declarationKindName(DeclarationKind kind) {
  static const char* const names[DeclarationKinds] = {
      "macro", "function", "prototype", "method",    "class", "struct", "union",    "enum",      "enumerator",
      "typedef", "alias",  "namespace", "field",     "variable", "interface", "record", "annotation",
  };
  return names[static_cast<int>(kind)];
}

class FinderState {
 public:
  FinderState(Language language, Findings& out) : java_(language == Language::Java), out_(out) {
    scopes_.push_back({ScopeKind::File, {}, {}, {}, false});
  }

  // The lexer's events.
  void character(int c);
  void run(const unsigned char* from, const unsigned char* to);
  void word(WordKind kind, const char* text, std::size_t length);
  void openComment() { span_ = Span::Comment; }
  void closeComment() { span_ = Span::None; }
  void openDirective() {
    // A comment inside the directive's word closes and opens it again.
    if (directive_ != Directive::None) {
      span_ = Span::DirectiveWord;
      return;
    }
    span_ = Span::DirectiveWord;
    directive_ = Directive::Unknown;
    directiveWord_.clear();
    directiveTokens_.clear();
    includePath_.clear();
    includeOpen_ = false;
    includeDone_ = false;
    directiveWordEnded_ = false;
  }
  void closeDirective() {
    span_ = Span::None;
    if (!directiveWord_.empty() && !directiveWordEnded_) directive_ = directiveOf(directiveWord_);
    directiveWordEnded_ = true;
  }
  void openLiteral(bool string) {
    span_ = string ? Span::String : Span::Char;
    if (string && directive_ == Directive::Include && !includeDone_) {
      includeOpen_ = true;
      includeQuoted_ = true;
      includePath_.clear();
    }
  }
  void closeLiteral() {
    const bool string = span_ == Span::String;
    span_ = Span::None;
    if (string && includeOpen_) {
      // The quotes came with the path.
      if (!includePath_.empty() && includePath_.back() == '"') includePath_.pop_back();
      if (!includePath_.empty() && includePath_.front() == '"') includePath_.erase(0, 1);
      includeOpen_ = false;
      includeDone_ = true;
    }
    token({Token::Literal, 0, 0, 0, line_});
  }
  void openNumber() {
    span_ = Span::Number;
    numberText_.clear();
  }
  void closeNumber() {
    span_ = Span::None;
    Token t{Token::Number, 0, 0, 0, line_};
    t.zero = numberText_ == "0";
    token(t);
  }
  void finish();

 private:
  enum class Span { None, Comment, DirectiveWord, String, Char, Number };
  enum class Directive { None, Unknown, Define, Include, If, IfZero, Elif, Else, Endif, Other };
  enum class ScopeKind { File, Namespace, Linkage, Class, Enum };

  struct Token {
    enum Type : std::uint8_t { Word, Keyword, Punct, Literal, Number, Body } type;
    char punct;
    std::uint32_t at;      // Word, Keyword: where its text starts in the statement's text
    std::uint16_t length;  // and how long it is
    std::uint64_t line;
    bool zero = false;     // Number: the literal 0
  };

  struct Scope {
    ScopeKind kind;
    std::string name;  // a class's own name
    std::vector<Token> tokens;
    std::string text;
    bool overflow;
    // A class's type parameters in Findings::typeParameters, or -1.
    int typeParameters = -1;
  };

  // A conditional's state: whether the branch being read is the one kept.
  struct Conditional {
    bool outerKept;
    bool branchTaken;
    bool kept;
  };

  static Directive directiveOf(std::string_view word) {
    if (word == "define") return Directive::Define;
    if (word == "include" || word == "include_next" || word == "import") return Directive::Include;
    if (word == "if" || word == "ifdef" || word == "ifndef") return Directive::If;
    if (word == "elif" || word == "elifdef" || word == "elifndef") return Directive::Elif;
    if (word == "else") return Directive::Else;
    if (word == "endif") return Directive::Endif;
    return Directive::Other;
  }

  bool kept() const { return conditionals_.empty() || conditionals_.back().kept; }
  void lineBreak();
  void endDirectiveLine();
  void codeChar(int c);
  void token(Token t);
  void parse(const Token& t, std::string_view text);

  // Statements.
  Scope& scope() { return scopes_.back(); }
  std::string_view textOf(const Scope& s, const Token& t) const { return {s.text.data() + t.at, t.length}; }
  bool isWord(const Scope& s, std::size_t i, std::string_view w) const {
    return i < s.tokens.size() && (s.tokens[i].type == Token::Word || s.tokens[i].type == Token::Keyword) &&
           textOf(s, s.tokens[i]) == w;
  }
  bool isPunct(const Scope& s, std::size_t i, char c) const {
    return i < s.tokens.size() && s.tokens[i].type == Token::Punct && s.tokens[i].punct == c;
  }
  std::vector<std::size_t> significant(const Scope& s) const;
  void openBrace();
  void closeBrace();
  void endStatement();
  void declare(std::string_view name, DeclarationKind kind, std::uint64_t line) {
    out_.declarations.push_back({std::string(name), kind, line});
  }
  void declarators(const Scope& s, const std::vector<std::size_t>& h, std::size_t from, DeclarationKind kind,
                   bool typed);
  void enumerators(const Scope& s);
  void import(const Scope& s, const std::vector<std::size_t>& h);
  // A function's body: its parameters from its head, its locals as its
  // statements go by.
  void beginBody(const Scope& s, const std::vector<std::size_t>& h, std::size_t firstParen);
  // In h, where the ")" of the "(" at open stands (h.size() for none).
  std::size_t closingParen(const Scope& s, const std::vector<std::size_t>& h, std::size_t open) const;
  // static void ATTRIBUTE(2, 3) name(...): where the name's own "(" stands
  // when the word before the first one at open is a macro's in capitals,
  // else open.
  std::size_t pastAttributeMacro(const Scope& s, const std::vector<std::size_t>& h, std::size_t open) const;
  // The type parameters of a statement: C++'s template <...> before it;
  // in Java the <...> right after a class's name (h[at], at > 0), or a
  // method's before its type.
  void typeParametersOf(const Scope& s, const std::vector<std::size_t>& h, std::size_t at,
                        std::vector<LocalScope::Name>& out) const;
  void bodyToken(const Token& t, std::string_view text);
  void bodyDeclarator(char next);
  void local(std::string_view name, std::uint64_t line) {
    out_.locals.back().names.push_back({std::string(name), line});
  }
  bool inClass() const { return scope().kind == ScopeKind::Class; }
  const Scope& scope() const { return scopes_.back(); }
  void clearStatement() {
    Scope& s = scope();
    s.tokens.clear();
    s.text.clear();
    s.overflow = false;
  }

  bool java_;
  Findings& out_;
  std::uint64_t line_ = 1;
  Span span_ = Span::None;
  std::string numberText_;

  // The directive of the current line, from its word to the line break that
  // no backslash escapes.
  Directive directive_ = Directive::None;
  std::string directiveWord_;
  struct DirectiveToken {
    Token::Type type;
    std::string text;
    bool zero;
    std::uint64_t line;
  };
  std::vector<DirectiveToken> directiveTokens_;
  bool backslashLast_ = false;
  bool directiveWordEnded_ = false;
  std::string includePath_;
  bool includeOpen_ = false;
  bool includeQuoted_ = false;
  bool includeDone_ = false;
  std::vector<Conditional> conditionals_;

  std::vector<Scope> scopes_;
  // Inside braces that hold no declarations (a function's body, an
  // initializer): how deep, and whether the statement they stand in goes on
  // after them.
  int skipDepth_ = 0;
  bool skipGoesOn_ = false;
  // Inside a function's body, where locals are looked for: the tokens of
  // its statement so far (the first few), their depth in parentheses, and
  // whether a declarator of the statement was a local's.
  bool inBody_ = false;
  struct BodyToken {
    Token::Type type;
    char punct;
    std::string text;
    std::uint64_t line;
  };
  std::vector<BodyToken> body_;
  int bodyDepth_ = 0;
  bool bodyDeclares_ = false;
  // The statement is the head in parentheses of a for, catch, ...
  bool bodyHead_ = false;
  int parenDepth_ = 0;
};

void FinderState::character(int c) {
  if (c == LineFeed || c == CarriageReturn) {
    lineBreak();
    return;
  }
  switch (span_) {
    case Span::Comment:
      return;
    case Span::DirectiveWord:
      if (c == '#' || isBlankByte(c)) {
        if (!directiveWord_.empty()) directiveWordEnded_ = true;
        return;
      }
      if (!directiveWordEnded_ && charclass::isWordChar(c)) {
        if (directiveWord_.size() < 32) directiveWord_ += static_cast<char>(c);
        return;
      }
      // Past the word, still in its span (#include<x.h>): the directive's
      // line goes on.
      if (!directiveWordEnded_) {
        directiveWordEnded_ = true;
        directive_ = directiveOf(directiveWord_);
      }
      codeChar(c);
      return;
    case Span::String:
    case Span::Char:
      if (includeOpen_ && includePath_.size() < MaxIncludePath) includePath_ += static_cast<char>(c);
      return;
    case Span::Number:
      if (numberText_.size() < 4) numberText_ += static_cast<char>(c);
      return;
    case Span::None:
      codeChar(c);
      return;
  }
}

void FinderState::run(const unsigned char* from, const unsigned char* to) {
  if (span_ == Span::Comment) {
    // Only the line breaks count in a comment.
    for (; from != to; ++from)
      if (*from == LineFeed || *from == CarriageReturn) lineBreak();
    return;
  }
  for (; from != to; ++from) character(*from);
}

void FinderState::codeChar(int c) {
  if (isBlankByte(c)) return;
  if (directive_ != Directive::None) {
    backslashLast_ = c == '\\';
    if (directive_ == Directive::Include && !includeDone_) {
      if (!includeOpen_ && c == '<' && includePath_.empty()) {
        includeOpen_ = true;
        includeQuoted_ = false;
        return;
      }
      if (includeOpen_ && !includeQuoted_) {
        if (c == '>') {
          includeOpen_ = false;
          includeDone_ = true;
        } else if (includePath_.size() < MaxIncludePath) {
          includePath_ += static_cast<char>(c);
        }
        return;
      }
    }
  }
  token({Token::Punct, static_cast<char>(c), 0, 0, line_});
}

void FinderState::word(WordKind kind, const char* text, std::size_t length) {
  const std::string_view w(text, length);
  if (directive_ != Directive::None) {
    backslashLast_ = false;
    if (includeOpen_ && !includeQuoted_) {
      if (includePath_.size() + length <= MaxIncludePath) includePath_.append(w);
      return;
    }
    // "# define" read before its word was a directive's: the word after it
    // is the directive's word.
    if (directive_ == Directive::Unknown && directiveWord_.empty()) {
      directiveWord_ = std::string(w.substr(0, 32));
      directive_ = directiveOf(directiveWord_);
      return;
    }
  }
  Token t{kind == WordKind::Keyword ? Token::Keyword : Token::Word, 0, 0, static_cast<std::uint16_t>(length), line_};
  if (directive_ != Directive::None) {
    if (directiveTokens_.size() < MaxDirectiveTokens)
      directiveTokens_.push_back({t.type, std::string(w), false, line_});
    return;
  }
  if (!kept()) return;
  parse(t, w);
}

void FinderState::token(Token t) {
  if (directive_ != Directive::None) {
    if (t.type != Token::Punct || t.punct != '\\') backslashLast_ = false;
    if (directiveTokens_.size() < MaxDirectiveTokens)
      directiveTokens_.push_back({t.type, std::string(1, t.punct), t.zero, line_});
    return;
  }
  if (!kept()) return;
  parse(t, {});
}

void FinderState::lineBreak() {
  if (directive_ != Directive::None && !backslashLast_) endDirectiveLine();
  backslashLast_ = false;
  ++line_;
}

void FinderState::endDirectiveLine() {
  const Directive directive = directive_;
  directive_ = Directive::None;
  switch (directive) {
    case Directive::Define:
      // Macros are found in every branch: each is a definition a reader
      // may look for.
      if (!directiveTokens_.empty() && directiveTokens_[0].type != Token::Punct &&
          directiveTokens_[0].type != Token::Number && directiveTokens_[0].type != Token::Literal)
        declare(directiveTokens_[0].text, DeclarationKind::Macro, directiveTokens_[0].line);
      break;
    case Directive::Include:
      // Each branch's includes lead to their files.
      if (includeDone_ && !includePath_.empty())
        out_.inclusions.push_back({includeQuoted_ ? Inclusion::Form::Quoted : Inclusion::Form::Angled,
                                   includePath_, {}, {}, line_});
      break;
    case Directive::If: {
      const bool outer = kept();
      const bool zero = directiveWord_ == "if" && directiveTokens_.size() == 1 && directiveTokens_[0].zero;
      conditionals_.push_back({outer, !zero, outer && !zero});
      break;
    }
    case Directive::Elif:
    case Directive::Else:
      if (!conditionals_.empty()) {
        Conditional& c = conditionals_.back();
        c.kept = c.outerKept && !c.branchTaken;
        c.branchTaken = true;
      }
      break;
    case Directive::Endif:
      if (!conditionals_.empty()) conditionals_.pop_back();
      break;
    default:
      break;
  }
}

void FinderState::finish() {
  if (directive_ != Directive::None) endDirectiveLine();
}

// The parser of statements.

void FinderState::parse(const Token& t, std::string_view text) {
  if (skipDepth_ > 0) {
    if (inBody_) bodyToken(t, text);
    if (t.type != Token::Punct) return;
    if (t.punct == '{') {
      ++skipDepth_;
    } else if (t.punct == '}' && --skipDepth_ == 0) {
      if (inBody_) {
        out_.locals.back().lastLine = t.line;
        inBody_ = false;
      }
      if (skipGoesOn_) {
        // An initializer's braces stand for a value, not a type's body:
        // the declarators before them keep their names.
        Scope& s = scope();
        if (s.tokens.size() < MaxStatementTokens) s.tokens.push_back({Token::Literal, 0, 0, 0, t.line});
      } else {
        clearStatement();
      }
    }
    return;
  }
  if (t.type == Token::Punct) {
    switch (t.punct) {
      case '(':
      case '[':
        ++parenDepth_;
        break;
      case ')':
      case ']':
        if (parenDepth_ > 0) --parenDepth_;
        break;
      case ';':
        if (parenDepth_ == 0) {
          endStatement();
          clearStatement();
          return;
        }
        break;
      case '{':
        if (parenDepth_ > 0) {
          // A brace inside parentheses: a compound literal, a lambda, an
          // initializer in an argument.
          skipDepth_ = 1;
          skipGoesOn_ = true;
          return;
        }
        openBrace();
        return;
      case '}':
        closeBrace();
        return;
      default:
        break;
    }
  }
  Scope& s = scope();
  if (s.overflow) return;
  if (s.tokens.size() >= MaxStatementTokens) {
    s.overflow = true;
    return;
  }
  Token stored = t;
  if (t.type == Token::Word || t.type == Token::Keyword) {
    stored.at = static_cast<std::uint32_t>(s.text.size());
    s.text.append(text);
  }
  s.tokens.push_back(stored);
}

// The tokens of the statement that say what it is: template parameter lists,
// attributes, access labels, annotations and macros in front of it left out.
std::vector<std::size_t> FinderState::significant(const Scope& s) const {
  std::vector<std::size_t> h;
  const std::size_t n = s.tokens.size();
  // Skips the balanced group that opens at i (its bracket), returns past it.
  const auto skipGroup = [&](std::size_t i, char open, char close) {
    int depth = 0;
    for (; i < n; ++i) {
      if (isPunct(s, i, open)) ++depth;
      if (isPunct(s, i, close) && --depth == 0) return i + 1;
    }
    return n;
  };
  std::size_t i = 0;
  // Access labels (public:) and Qt-like macros before them: what follows the
  // last label at depth 0 is the statement.
  if (!java_) {
    int depth = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
      const Token& t = s.tokens[j];
      if (t.type == Token::Punct && (t.punct == '(' || t.punct == '[')) ++depth;
      if (t.type == Token::Punct && (t.punct == ')' || t.punct == ']')) --depth;
      if (depth == 0 && (isWord(s, j, "public") || isWord(s, j, "private") || isWord(s, j, "protected")) &&
          isPunct(s, j + 1, ':') && !isPunct(s, j + 2, ':'))
        i = j + 2;
    }
  }
  while (i < n) {
    const Token& t = s.tokens[i];
    if (t.type == Token::Word || t.type == Token::Keyword) {
      const std::string_view w = textOf(s, t);
      if (w == "template" && isPunct(s, i + 1, '<')) {
        // template <...>: angle brackets balanced, ">>" being two.
        int depth = 0;
        std::size_t j = i + 1;
        for (; j < n; ++j) {
          if (isPunct(s, j, '<')) ++depth;
          if (isPunct(s, j, '>') && --depth == 0) break;
          if (isPunct(s, j, '(')) j = skipGroup(j, '(', ')') - 1;
        }
        i = j + 1;
        continue;
      }
      if ((w == "__attribute__" || w == "__attribute" || w == "__declspec" || w == "alignas" || w == "_Alignas" ||
           w == "__asm__" || w == "__asm" || w == "asm" || w == "__THROW" || w == "__wur" || w == "__nonnull" ||
           w == "__attribute_deprecated_msg__") &&
          isPunct(s, i + 1, '(')) {
        i = skipGroup(i + 1, '(', ')');
        continue;
      }
      if (w == "__extension__" || w == "__inline" || w == "__inline__" || w == "__restrict") {
        ++i;
        continue;
      }
    }
    if (t.type == Token::Punct && t.punct == '[' && isPunct(s, i + 1, '[')) {
      i = skipGroup(i, '[', ']');
      continue;
    }
    // Java's annotations; @interface declares one.
    if (java_ && t.type == Token::Punct && t.punct == '@' && i + 1 < n && s.tokens[i + 1].type == Token::Word) {
      i += 2;
      while (isPunct(s, i, '.') && i + 1 < n && s.tokens[i + 1].type == Token::Word) i += 2;
      if (isPunct(s, i, '(')) i = skipGroup(i, '(', ')');
      continue;
    }
    h.push_back(i++);
  }
  // A macro in front of the statement (DEFINE_X(y) int z;): a word with its
  // group, followed by another word.
  while (h.size() >= 4 && s.tokens[h[0]].type == Token::Word && isPunct(s, h[1], '(')) {
    std::size_t close = skipGroup(h[1], '(', ')');
    std::size_t k = 0;
    while (k < h.size() && h[k] < close) ++k;
    if (k >= h.size() || (s.tokens[h[k]].type != Token::Word && s.tokens[h[k]].type != Token::Keyword)) break;
    if (isWord(s, h[k], "const") || isWord(s, h[k], "override") || isWord(s, h[k], "noexcept") ||
        isWord(s, h[k], "throws"))
      break;
    h.erase(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return h;
}

void FinderState::openBrace() {
  Scope& s = scope();
  const std::vector<std::size_t> h = significant(s);
  const auto word = [&](std::size_t k) { return k < h.size() ? textOf(s, s.tokens[h[k]]) : std::string_view(); };
  const auto isW = [&](std::size_t k) {
    return k < h.size() && (s.tokens[h[k]].type == Token::Word || s.tokens[h[k]].type == Token::Keyword);
  };
  const auto isP = [&](std::size_t k, char c) { return k < h.size() && isPunct(s, h[k], c); };
  const auto plainWord = [&](std::size_t k) { return k < h.size() && s.tokens[h[k]].type == Token::Word; };

  const auto skip = [&](bool goesOn) {
    skipDepth_ = 1;
    skipGoesOn_ = goesOn;
    if (!goesOn) clearStatement();
  };
  if (s.overflow || s.kind == ScopeKind::Enum) {
    // A Java enum constant's body, or a C enum's stray brace.
    skip(true);
    return;
  }
  const auto push = [&](ScopeKind kind, std::string name) {
    scopes_.push_back({kind, std::move(name), {}, {}, false});
  };
  // Depth-0 positions of the first "(" and "=" in h.
  std::size_t firstParen = h.size(), firstEquals = h.size();
  {
    int depth = 0;
    for (std::size_t k = 0; k < h.size(); ++k) {
      const Token& t = s.tokens[h[k]];
      if (t.type != Token::Punct) continue;
      if (t.punct == '(' || t.punct == '[') {
        if (depth == 0 && t.punct == '(' && firstParen == h.size()) firstParen = k;
        ++depth;
      } else if (t.punct == ')' || t.punct == ']') {
        --depth;
      } else if (depth == 0 && t.punct == '=' && firstEquals == h.size() && !isP(k + 1, '=') &&
                 !(k > 0 && (isP(k - 1, '=') || isP(k - 1, '!') || isP(k - 1, '<') || isP(k - 1, '>')))) {
        firstEquals = k;
      }
    }
  }
  if (h.empty()) {
    skip(false);
    return;
  }
  if (!java_ && word(0) == "namespace") {
    std::string last;
    for (std::size_t k = 1; k < h.size(); ++k)
      if (plainWord(k)) {
        declare(word(k), DeclarationKind::Namespace, s.tokens[h[k]].line);
        last = std::string(word(k));
      }
    clearStatement();
    push(ScopeKind::Namespace, last);
    return;
  }
  if (!java_ && word(0) == "extern" && h.size() == 2 && s.tokens[h[1]].type == Token::Literal) {
    clearStatement();
    push(ScopeKind::Linkage, {});
    return;
  }
  // A class, struct, union, enum, interface, record or annotation with its
  // body.
  for (std::size_t k = 0; k < h.size() && k < firstEquals; ++k) {
    if (!isW(k) || s.tokens[h[k]].type != Token::Keyword) continue;
    const std::string_view w = word(k);
    DeclarationKind kind;
    if (w == "struct") kind = DeclarationKind::Struct;
    else if (w == "class") kind = DeclarationKind::Class;
    else if (w == "union" && !java_) kind = DeclarationKind::Union;
    else if (w == "enum") kind = DeclarationKind::Enum;
    else if (w == "interface" && java_) kind = k > 0 && isP(k - 1, '@') ? DeclarationKind::Annotation : DeclarationKind::Interface;
    else if (w == "record" && java_ && plainWord(k + 1) && isP(k + 2, '(')) kind = DeclarationKind::Record;
    else continue;
    if (java_ && w == "struct") continue;
    if (k > firstParen && !java_) break;
    std::size_t j = k + 1;
    if (kind == DeclarationKind::Enum && (word(j) == "class" || word(j) == "struct")) ++j;
    std::string_view name;
    std::uint64_t line = 0;
    if (java_) {
      if (plainWord(j)) {
        name = word(j);
        line = s.tokens[h[j]].line;
      }
    } else {
      // The last word of A::B::Name, before a base clause, "final" or a
      // specialization's arguments.
      for (; j < h.size(); ++j) {
        if (plainWord(j) && word(j) != "final") {
          name = word(j);
          line = s.tokens[h[j]].line;
        } else if (isP(j, ':') && isP(j + 1, ':')) {
          ++j;
        } else {
          break;
        }
      }
      // A specialization's arguments may hold parentheses of their own
      // (class A<R(Args...)> {), which make no function of it.
      std::size_t after = j;
      if (after < h.size() && isP(after, '<')) {
        for (int depth = 0; after < h.size(); ++after) {
          if (isP(after, '<')) ++depth;
          if (isP(after, '>') && --depth == 0) {
            ++after;
            break;
          }
        }
      }
      // struct S *f(void) { is a function's body.
      if (firstParen < h.size() && firstParen > k && !(firstParen > j && firstParen < after)) break;
      if (j < h.size() && !isP(j, ':') && !isP(j, '<') && word(j) != "final") {
        // Something else between the name and the brace: not a class.
        break;
      }
    }
    if (!name.empty()) declare(name, kind, line);
    std::vector<LocalScope::Name> parameters;
    typeParametersOf(s, h, java_ ? j : 0, parameters);
    push(kind == DeclarationKind::Enum ? ScopeKind::Enum : ScopeKind::Class, std::string(name));
    if (!parameters.empty()) {
      const std::uint64_t first = parameters.front().line;
      out_.typeParameters.push_back({first, line_, std::move(parameters)});
      scope().typeParameters = static_cast<int>(out_.typeParameters.size() - 1);
    }
    return;
  }
  if (firstParen < h.size() && firstParen < firstEquals) {
    // A function's body, or, after a constructor's ") :", a member's
    // braced initializer.
    bool initializerList = false;
    {
      int depth = 0;
      for (std::size_t k = firstParen; k < h.size(); ++k) {
        if (isP(k, '(')) ++depth;
        if (isP(k, ')')) --depth;
        if (depth == 0 && isP(k, ':') && !isP(k + 1, ':') && k > 0 && isP(k - 1, ')')) initializerList = true;
      }
    }
    if (initializerList && (plainWord(h.size() - 1) || isP(h.size() - 1, '>'))) {
      skip(true);
      return;
    }
    const std::size_t n = pastAttributeMacro(s, h, firstParen);
    if (n > 0 && plainWord(n - 1) && !(n >= 2 && word(n - 2) == "operator")) {
      std::string_view name = word(n - 1);
      std::uint64_t line = s.tokens[h[n - 1]].line;
      const bool qualified = n >= 3 && isP(n - 2, ':') && isP(n - 3, ':');
      const bool destructor = n >= 2 && isP(n - 2, '~');
      const std::string_view scopeName = qualified && n >= 4 && isW(n - 4) ? word(n - 4) : std::string_view();
      bool typed = n >= 2 && !destructor;
      if (qualified) typed = n >= 4 && !(n >= 5 && isP(n - 5, '~'));
      const bool constructor = (qualified && name == scopeName) || (inClass() && name == scope().name);
      if (isAllCapsMacroName(name) && !isP(n + 1, '(') && n + 2 < h.size() && plainWord(n + 1) &&
          isP(n + 2, '(')) {
        // __NTH (f (args)): the name inside.
        name = word(n + 1);
        line = s.tokens[h[n + 1]].line;
      } else if (isAllCapsMacroName(name)) {
        typed = false;
      }
      if (typed && !constructor && !destructor)
        declare(name, qualified || inClass() ? DeclarationKind::Method : DeclarationKind::Function, line);
    }
    beginBody(s, h, n);
    skip(false);
    return;
  }
  // An initializer, or a brace of unknown use (Java's static {}): passed
  // over; a declaration before it is read at its ";".
  skip(firstEquals < h.size() || (h.size() >= 2 && plainWord(h.size() - 1)));
}

void FinderState::closeBrace() {
  if (scopes_.size() == 1) {
    // A stray "}" at file level: nothing to close.
    clearStatement();
    return;
  }
  if (scope().kind == ScopeKind::Enum) enumerators(scope());
  const ScopeKind kind = scope().kind;
  const std::uint64_t line = line_;
  if (scope().typeParameters >= 0) out_.typeParameters[static_cast<std::size_t>(scope().typeParameters)].lastLine = line;
  scopes_.pop_back();
  parenDepth_ = 0;
  if (!java_ && (kind == ScopeKind::Class || kind == ScopeKind::Enum)) {
    // The statement goes on: } name; declares with the type just closed.
    // (A Java type's body ends its declaration.)
    Scope& s = scope();
    if (s.tokens.size() < MaxStatementTokens) s.tokens.push_back({Token::Body, 0, 0, 0, line});
    else s.overflow = true;
  } else {
    clearStatement();
  }
}

void FinderState::enumerators(const Scope& s) {
  const std::vector<std::size_t> h = significant(s);
  bool atStart = true;
  int depth = 0;
  int angles = 0;
  for (std::size_t k = 0; k < h.size(); ++k) {
    const Token& t = s.tokens[h[k]];
    if (t.type == Token::Punct) {
      if (t.punct == '(' || t.punct == '[') ++depth;
      if (t.punct == ')' || t.punct == ']') --depth;
      // A template's arguments open after its name; 1 << 2 and a < b open
      // nothing, and a > closes only what opened.
      if (t.punct == '<' && k > 0 && s.tokens[h[k - 1]].type == Token::Word &&
          !(k + 1 < h.size() && isPunct(s, h[k + 1], '<')))
        ++angles;
      if (t.punct == '>' && angles > 0) --angles;
      if (t.punct == ',' && depth <= 0 && angles == 0) {
        atStart = true;
        depth = 0;
      }
      continue;
    }
    if (atStart && t.type == Token::Word && depth == 0 && angles == 0) {
      // In C an X-macro (FOO(x),) is no constant.
      if (java_ || !(k + 1 < h.size() && isPunct(s, h[k + 1], '(')))
        declare(textOf(s, t), DeclarationKind::Enumerator, t.line);
    }
    atStart = false;
  }
}

void FinderState::declarators(const Scope& s, const std::vector<std::size_t>& h, std::size_t from,
                              DeclarationKind kind, bool typed) {
  // Each declarator: its name is the last word before "=", "[", ":" or its
  // end at depth 0, or the word in (*name) of a pointer to a function.
  std::size_t partStart = from;
  bool first = true;
  while (partStart < h.size()) {
    int depth = 0;
    int angles = 0;
    std::size_t nameAt = h.size();
    bool stopped = false;
    std::size_t k = partStart;
    for (; k < h.size(); ++k) {
      const Token& t = s.tokens[h[k]];
      if (t.type == Token::Punct) {
        const char c = t.punct;
        if (c == ',' && depth == 0 && angles == 0) break;
        if (stopped) {
          if (c == '(' || c == '[' || c == '{') ++depth;
          if (c == ')' || c == ']' || c == '}') --depth;
          continue;
        }
        if (c == '(') {
          // (*name) or (&name): a pointer to a function or an array.
          if (depth == 0 && k + 2 < h.size() && (isPunct(s, h[k + 1], '*') || isPunct(s, h[k + 1], '&') ||
                                                 isPunct(s, h[k + 1], '^'))) {
            std::size_t j = k + 2;
            while (j < h.size() && (isWord(s, h[j], "const") || isPunct(s, h[j], '*'))) ++j;
            if (j < h.size() && s.tokens[h[j]].type == Token::Word) nameAt = j;
          }
          ++depth;
          continue;
        }
        // Java's int[] name: brackets of the type, before the name.
        if (java_ && c == '[' && k + 2 < h.size() && isPunct(s, h[k + 1], ']') &&
            (s.tokens[h[k + 2]].type == Token::Word || isPunct(s, h[k + 2], '['))) {
          ++k;
          continue;
        }
        if (c == '[' || c == '{') {
          if (depth == 0 && angles == 0) stopped = true;
          ++depth;
          continue;
        }
        if (c == ')' || c == ']' || c == '}') {
          --depth;
          continue;
        }
        if (depth > 0) continue;
        if (c == '<' && k > partStart) {
          ++angles;
          continue;
        }
        if (c == '>' && angles > 0) {
          --angles;
          continue;
        }
        if (angles > 0) continue;
        if (c == '=') {
          stopped = true;
          continue;
        }
        if (c == ':' && !(k + 1 < h.size() && isPunct(s, h[k + 1], ':')) &&
            !(k > 0 && isPunct(s, h[k - 1], ':'))) {
          stopped = true;  // a bit-field's width
          continue;
        }
        continue;
      }
      if (stopped || depth > 0 || angles > 0) continue;
      if (t.type == Token::Word) nameAt = k;
    }
    if (nameAt < h.size()) {
      const bool qualified = nameAt >= 2 && isPunct(s, h[nameAt - 1], ':') && isPunct(s, h[nameAt - 2], ':');
      // The first declarator names its type before it; the others share it.
      const bool hasType = !first || typed || nameAt > partStart;
      if (hasType && !qualified) declare(textOf(s, s.tokens[h[nameAt]]), kind, s.tokens[h[nameAt]].line);
    }
    if (k >= h.size()) break;
    partStart = k + 1;
    first = false;
  }
}

void FinderState::import(const Scope& s, const std::vector<std::size_t>& h) {
  // import [static] a.b.C[.m];  (import a.b.*; names no file)
  std::size_t k = 1;
  const bool isStatic = k < h.size() && isWord(s, h[k], "static");
  if (isStatic) ++k;
  std::vector<std::string_view> parts;
  std::uint64_t line = 0;
  for (; k < h.size(); ++k) {
    const Token& t = s.tokens[h[k]];
    if (t.type == Token::Word || t.type == Token::Keyword) {
      parts.push_back(textOf(s, t));
      line = t.line;
    } else if (t.type == Token::Punct && t.punct == '*' && k + 1 == h.size() && isStatic) {
      // import static a.b.C.*;: the class's members, from its file.
      parts.push_back({});
    } else if (!(t.type == Token::Punct && t.punct == '.')) {
      return;
    }
  }
  if (parts.size() < (isStatic ? 2u : 1u)) return;
  Inclusion inclusion{Inclusion::Form::Import, {}, {}, {}, line};
  const std::size_t classEnd = isStatic ? parts.size() - 1 : parts.size();
  for (std::size_t i = 0; i < classEnd; ++i) {
    if (i != 0) inclusion.path += '/';
    inclusion.path += parts[i];
  }
  inclusion.path += ".java";
  inclusion.className = std::string(parts[classEnd - 1]);
  if (isStatic) inclusion.member = std::string(parts.back());
  if (inclusion.className.empty()) return;
  out_.inclusions.push_back(std::move(inclusion));
}

void FinderState::endStatement() {
  Scope& s = scope();
  if (s.overflow) return;
  if (s.kind == ScopeKind::Enum) {
    // Java: the constants end at the first ";", the members follow.
    enumerators(s);
    if (java_) s.kind = ScopeKind::Class;
    return;
  }
  const std::vector<std::size_t> h = significant(s);
  if (h.empty()) return;
  const Token& first = s.tokens[h[0]];
  const std::string_view w0 = first.type == Token::Word || first.type == Token::Keyword ? textOf(s, first) : "";
  if (java_) {
    if (w0 == "import") {
      import(s, h);
      return;
    }
    if (w0 == "package") return;
  }
  static constexpr std::string_view NoDeclaration[] = {
      "friend", "return", "static_assert", "_Static_assert", "goto", "break", "continue", "throw",  "delete",
      "case",   "default", "if",           "else",           "while", "for",  "do",       "switch", "module",
      "export", "import", "yield",         "assert"};
  for (std::string_view no : NoDeclaration)
    if (first.type == Token::Keyword && w0 == no && !(w0 == "export" && h.size() > 1)) return;
  const DeclarationKind member = inClass() ? DeclarationKind::Field : DeclarationKind::Variable;
  if (!java_ && w0 == "namespace") {
    // namespace short = long::name;
    if (h.size() >= 3 && s.tokens[h[1]].type == Token::Word && isPunct(s, h[2], '='))
      declare(textOf(s, s.tokens[h[1]]), DeclarationKind::Namespace, s.tokens[h[1]].line);
    return;
  }
  if (!java_ && w0 == "using") {
    // using Name = type;
    if (h.size() >= 3 && s.tokens[h[1]].type == Token::Word && isPunct(s, h[2], '='))
      declare(textOf(s, s.tokens[h[1]]), DeclarationKind::Alias, s.tokens[h[1]].line);
    return;
  }
  // Where the type just closed stands, and whether this is a typedef.
  std::size_t body = h.size();
  bool isTypedef = false;
  bool aggregateOnly = false;
  for (std::size_t k = 0; k < h.size(); ++k) {
    const Token& t = s.tokens[h[k]];
    if (t.type == Token::Body && body == h.size()) body = k;
    if (!java_ && t.type == Token::Keyword && textOf(s, t) == "typedef") isTypedef = true;
  }
  if (body == h.size()) {
    // struct S; class S; enum E : int;: a forward declaration, no name of
    // its own.
    const std::size_t k = isTypedef ? 1 : 0;
    if (k < h.size() && s.tokens[h[k]].type == Token::Keyword) {
      const std::string_view w = textOf(s, s.tokens[h[k]]);
      if ((w == "struct" || w == "class" || w == "union" || w == "enum") &&
          (k + 2 == h.size() || (k + 2 < h.size() && isPunct(s, h[k + 2], ':'))))
        aggregateOnly = true;
    }
    if (aggregateOnly) return;
  }
  const DeclarationKind kind = isTypedef ? DeclarationKind::Typedef : member;
  if (body < h.size()) {
    declarators(s, h, body + 1, kind, true);
    return;
  }
  // A function's prototype: a word before the first "(" at depth 0, with
  // its type before it, and no "=" before that.
  std::size_t firstParen = h.size();
  {
    int depth = 0;
    for (std::size_t k = 0; k < h.size(); ++k) {
      const Token& t = s.tokens[h[k]];
      if (t.type != Token::Punct) continue;
      if (t.punct == '=' && depth == 0) break;
      if (t.punct == '(' && depth == 0) {
        firstParen = k;
        break;
      }
      if (t.punct == '(' || t.punct == '[') ++depth;
      if (t.punct == ')' || t.punct == ']') --depth;
    }
  }
  const bool pointerDeclarator =
      firstParen < h.size() && firstParen + 2 < h.size() &&
      (isPunct(s, h[firstParen + 1], '*') || isPunct(s, h[firstParen + 1], '&') || isPunct(s, h[firstParen + 1], '^'));
  if (firstParen < h.size() && !pointerDeclarator) {
    if (isTypedef) {
      declarators(s, h, 0, kind, false);
      return;
    }
    const std::size_t n = pastAttributeMacro(s, h, firstParen);
    if (n == 0 || s.tokens[h[n - 1]].type != Token::Word) return;
    if (n >= 2 && isWord(s, h[n - 2], "operator")) return;
    std::string_view name = textOf(s, s.tokens[h[n - 1]]);
    std::uint64_t line = s.tokens[h[n - 1]].line;
    const bool qualified = n >= 3 && isPunct(s, h[n - 2], ':') && isPunct(s, h[n - 3], ':');
    const bool destructor = n >= 2 && isPunct(s, h[n - 2], '~');
    if (qualified || destructor) return;
    if (inClass() && name == scope().name) return;
    if (isAllCapsMacroName(name)) {
      if (n + 2 < h.size() && s.tokens[h[n + 1]].type == Token::Word && isPunct(s, h[n + 2], '(')) {
        name = textOf(s, s.tokens[h[n + 1]]);
        line = s.tokens[h[n + 1]].line;
      } else {
        return;
      }
    }
    if (n < 2) return;
    declare(name, inClass() ? DeclarationKind::Method : DeclarationKind::Prototype, line);
    return;
  }
  declarators(s, h, 0, kind, false);
}

namespace {

// Words that begin a statement that declares nothing.
bool isStatementWord(std::string_view w) {
  static constexpr std::string_view words[] = {
      "return", "goto", "case", "delete", "throw", "else", "do", "new", "sizeof", "typeof", "break", "continue",
      "default", "yield", "assert", "co_return", "co_yield", "co_await", "using", "typedef", "friend", "operator",
      "not", "and", "or", "if", "while", "switch", "for", "catch", "try", "synchronized", "instanceof", "throws"};
  return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The keywords whose "(" holds declarations of their own.
bool opensHead(std::string_view w) { return w == "for" || w == "catch" || w == "try" || w == "while" || w == "if"; }

constexpr std::size_t MaxBodyTokens = 64;

}  // namespace

void FinderState::typeParametersOf(const Scope& s, const std::vector<std::size_t>& h, std::size_t at,
                                   std::vector<LocalScope::Name>& out) const {
  // One angle list from the token at "<": each part's name, the last word
  // before its default (C++: typename T = int, int N) or the first (Java:
  // T extends Comparable<T>).
  const auto list = [&](std::size_t open) {
    int depth = 0;
    bool first = true;
    std::size_t nameAt = s.tokens.size();
    bool stopped = false;
    for (std::size_t k = open; k < s.tokens.size(); ++k) {
      const Token& t = s.tokens[k];
      if (t.type == Token::Punct) {
        if (t.punct == '<' || t.punct == '(') ++depth;
        if (t.punct == '>' || t.punct == ')') --depth;
        const bool end = depth == 0 || (depth == 1 && t.punct == ',');
        if (end) {
          if (nameAt < s.tokens.size()) out.push_back({std::string(textOf(s, s.tokens[nameAt])), s.tokens[nameAt].line});
          nameAt = s.tokens.size();
          first = true;
          stopped = false;
          if (depth == 0) return;
          continue;
        }
        if (depth == 1 && t.punct == '=') stopped = true;
        continue;
      }
      if (depth != 1 || stopped || t.type != Token::Word) {
        if (depth == 1 && t.type == Token::Keyword && java_ && !first) stopped = true;  // extends, super
        if (depth == 1 && t.type != Token::Punct) first = false;
        continue;
      }
      if (java_ && !first) continue;
      nameAt = k;
      first = false;
    }
  };
  if (!java_) {
    for (std::size_t k = 0; k + 1 < s.tokens.size(); ++k)
      if (isWord(s, k, "template") && isPunct(s, k + 1, '<')) list(k + 1);
    return;
  }
  if (at > 0) {
    if (at + 1 < h.size() && isPunct(s, h[at + 1], '<')) list(h[at + 1]);
    return;
  }
  // A method's: a list before its name, after its modifiers.
  for (std::size_t k = 0; k < h.size(); ++k) {
    const Token& t = s.tokens[h[k]];
    if (t.type == Token::Punct && t.punct == '<') {
      if (k == 0 || s.tokens[h[k - 1]].type == Token::Keyword) list(h[k]);
      return;
    }
    if (t.type != Token::Keyword) return;
  }
}

std::size_t FinderState::closingParen(const Scope& s, const std::vector<std::size_t>& h, std::size_t open) const {
  std::size_t close = open;
  for (int depth = 0; close < h.size(); ++close) {
    if (isPunct(s, h[close], '(')) ++depth;
    if (isPunct(s, h[close], ')') && --depth == 0) break;
  }
  return close;
}

std::size_t FinderState::pastAttributeMacro(const Scope& s, const std::vector<std::size_t>& h,
                                            std::size_t open) const {
  if (open == 0 || s.tokens[h[open - 1]].type != Token::Word || !isCapitalsWord(textOf(s, s.tokens[h[open - 1]])))
    return open;
  const std::size_t close = closingParen(s, h, open);
  if (close + 2 < h.size() && s.tokens[h[close + 1]].type == Token::Word && isPunct(s, h[close + 2], '('))
    return close + 2;
  return open;
}

void FinderState::beginBody(const Scope& s, const std::vector<std::size_t>& h, std::size_t firstParen) {
  out_.locals.push_back({s.tokens[h[firstParen]].line, line_, {}});
  typeParametersOf(s, h, 0, out_.locals.back().names);
  inBody_ = true;
  body_.clear();
  bodyDepth_ = 0;
  bodyDeclares_ = false;
  bodyHead_ = false;
  // The parameters: each the last word of its part at depth 0 before "="
  // or "[", with its type before it (void, or a type alone, names none).
  const std::size_t close = closingParen(s, h, firstParen);
  std::size_t partStart = firstParen + 1;
  while (partStart < close) {
    int depth = 0;
    int angles = 0;
    std::size_t k = partStart;
    std::size_t nameAt = close;
    bool stopped = false;
    std::size_t words = 0;
    for (; k < close; ++k) {
      const Token& t = s.tokens[h[k]];
      if (t.type == Token::Punct) {
        const char c = t.punct;
        if (c == ',' && depth == 0 && angles == 0) break;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == '<') ++angles;
        if (c == '>' && angles > 0) --angles;
        if (c == '=' && depth == 0 && angles == 0) stopped = true;
        if (c == '[' && depth == 1 && angles == 0) stopped = true;
        // void (*callback)(int): the name in the first group.
        if (c == '(' && depth == 1 && k + 2 < close && isPunct(s, h[k + 1], '*') &&
            s.tokens[h[k + 2]].type == Token::Word && !stopped) {
          nameAt = k + 2;
          stopped = true;
        }
        continue;
      }
      if (stopped || depth > 0 || angles > 0) continue;
      ++words;
      if (t.type == Token::Word) nameAt = k;
    }
    if (nameAt < close && (words >= 2 || nameAt > partStart + 1))
      local(textOf(s, s.tokens[h[nameAt]]), s.tokens[h[nameAt]].line);
    partStart = k + 1;
  }
}

void FinderState::bodyDeclarator(char next) {
  // The word just before next is a local's name when what stands before it
  // is a type: words, "::", "*", "&" and angle brackets, beginning with no
  // word of a statement that declares nothing.
  const std::size_t n = body_.size();
  if (n < 2 || body_[n - 1].type != Token::Word) return;
  const BodyToken& name = body_[n - 1];
  if (bodyDeclares_) {
    // int a = 1, *b;: after the first, a "," and pointers before the name.
    std::size_t k = n - 1;
    while (k > 0 && body_[k - 1].type == Token::Punct && (body_[k - 1].punct == '*' || body_[k - 1].punct == '&'))
      --k;
    if (k > 0 && body_[k - 1].type == Token::Punct && body_[k - 1].punct == ',') local(name.text, name.line);
    return;
  }
  if (next == '(' && body_[0].type != Token::Keyword && n < 3) {
    // Foo bar(1) declares, but it is too like a call to take on its own.
    return;
  }
  if (isStatementWord(body_[0].text)) return;
  int angles = 0;
  bool typed = false;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const BodyToken& t = body_[k];
    if (t.type == Token::Word || t.type == Token::Keyword) {
      if (t.type == Token::Keyword && isStatementWord(t.text)) return;
      // Two words side by side outside angle brackets only at the end:
      // "unsigned long x", "const Foo x" are types; "a b c" no statement.
      typed = true;
      continue;
    }
    if (t.type != Token::Punct) return;
    const char c = t.punct;
    if (c == '<') {
      ++angles;
    } else if (c == '>') {
      if (angles == 0) return;
      --angles;
    } else if (c == ',' || c == '?') {
      if (angles == 0) return;
    } else if (c == ':' || c == '*' || c == '&' || c == '.') {
      // Java's varargs (String... names) and C++'s :: and pointers.
      if (c == '.' && !java_) return;
    } else if (c == '[' || c == ']') {
      // Java's int[] x.
      if (!java_) return;
    } else {
      return;
    }
  }
  const BodyToken& before = body_[n - 2];
  const bool fits = before.type == Token::Word || before.type == Token::Keyword ||
                    (before.type == Token::Punct &&
                     (before.punct == '*' || before.punct == '&' || before.punct == '>' || before.punct == ']'));
  if (!typed || !fits || angles != 0) return;
  local(name.text, name.line);
  bodyDeclares_ = true;
}

void FinderState::bodyToken(const Token& t, std::string_view text) {
  const auto reset = [this] {
    body_.clear();
    bodyDepth_ = 0;
    bodyDeclares_ = false;
    bodyHead_ = false;
  };
  if (t.type == Token::Punct) {
    const char c = t.punct;
    if (c == '{' || c == '}' || c == ';') {
      if (c == ';' && bodyDepth_ == 0) bodyDeclarator(';');
      // for (int i = 0; ...: the rest of the head declares nothing.
      reset();
      return;
    }
    if (c == '(' && body_.size() == 1 && body_[0].type == Token::Keyword && opensHead(body_[0].text)) {
      reset();
      bodyHead_ = true;
      return;
    }
    if (bodyDepth_ == 0 && (c == '=' || c == ',' || c == '[' || c == '(' || c == ':' || c == ')')) {
      if (c != ':' || bodyHead_) bodyDeclarator(c);
    }
    if (c == '(' || c == '[') ++bodyDepth_;
    if (c == ')' || c == ']') {
      if (bodyDepth_ == 0 && bodyHead_) {
        reset();
        return;
      }
      if (bodyDepth_ > 0) --bodyDepth_;
    }
    if (body_.size() < MaxBodyTokens) body_.push_back({t.type, c, {}, t.line});
    return;
  }
  if (body_.size() < MaxBodyTokens)
    body_.push_back({t.type, 0, t.type == Token::Word || t.type == Token::Keyword ? std::string(text) : "", t.line});
}

void FinderPage::putChar(int c) { state_->character(c); }

const unsigned char* FinderPage::putRun(const unsigned char* from, const unsigned char* end, const PageRun& run) {
  const unsigned char* at = from;
  while (at != end && run.entries[*at].length != PageRun::Stop) ++at;
  state_->run(from, at);
  return at;
}

PageRun FinderPage::makeRun(const RunStops& stops) {
  PageRun run{};
  for (int c = 0; c < 256; ++c) run.entries[c].length = stops[c] ? PageRun::Stop : 1;
  return run;
}

void FinderPage::putWord(WordKind kind, const char* text, std::size_t length) { state_->word(kind, text, length); }
void FinderPage::openComment() { state_->openComment(); }
void FinderPage::closeComment() { state_->closeComment(); }
void FinderPage::openDirective() { state_->openDirective(); }
void FinderPage::closeDirective() { state_->closeDirective(); }
void FinderPage::openCharLiteral() { state_->openLiteral(false); }
void FinderPage::closeCharLiteral() { state_->closeLiteral(); }
void FinderPage::openStringLiteral() { state_->openLiteral(true); }
void FinderPage::closeStringLiteral() { state_->closeLiteral(); }
void FinderPage::openNumber() { state_->openNumber(); }
void FinderPage::closeNumber() { state_->closeNumber(); }

Findings findDeclarations(TextReader& source, Language language, const WordTable& words) {
  Findings findings;
  FinderState state(language, findings);
  runLexer(source, language, words, FinderPage(state));
  state.finish();
  return findings;
}
