#pragma once
// The generated corpus that the page checksums pin and that the reference
// lexer checks the engine's lexer on: a small deterministic generator (its
// own random numbers, no library distributions), so that every toolchain
// builds the same sources. C-like text that visits every lexer state, Java
// text, and raw bytes, large enough to cross the reader's and the writer's
// block boundaries many times, with CR LF pairs and lone CRs among the line
// ends.

#include <cstddef>
#include <cstdint>
#include <string>

namespace generated {

// splitmix64: the same numbers on every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 to bound - 1.
  unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

template <std::size_t N>
inline const char* pick(Random& random, const char* const (&words)[N]) {
  return words[random.below(N)];
}

inline constexpr const char* CWords[] = {
    "int",  "char",   "return", "struct",  "static",     "const",    "unsigned", "void",    "while",    "for",
    "if",   "else",   "sizeof", "typedef", "__declspec", "_asm",     "wchar_t",  "class",   "template", "Int",
    "main", "printf", "size_t", "x",       "y1",         "_private", "__far",    "buffer_", "i",
};
inline constexpr const char* JavaWords[] = {
    "public", "class",  "static",    "final",         "new",         "null",       "length",     "threadsafe",
    "String", "Vector", "Hashtable", "Object",        "IOException", "Adjustable", "ZipFile",    "Thread",
    "main",   "args",   "count",     "StringBuilder", "var",         "record",     "instanceof", "extends",
};
inline constexpr const char* Operators[] = {
    "+",  "-",  "*", "%", "&", "&&", "|", "||", "<", "<<", ">", ">>", "=", "==", "!=", "<=", ">=",
    "->", "::", "?", ":", ",", ";",  "(", ")",  "[", "]",  "{", "}",  ".", "~",  "!",  "^",  "@",
};
inline constexpr const char* Numbers[] = {
    "0", "7", "42", "0x1F", "0X1f", "3.14", "1.2.3", "12x", "1e10", "0.5f", "100L", "9.",
};
inline constexpr const char* Directives[] = {
    "#include <stdio.h>",
    "#include<a/b.h>",
    "#define X 1",
    "#endif/*x*/",
    "#if//comment",
    "#define LONG(a) \\",
    "#  pragma once",
    "# \t define Y",
    "#error a/b",
    "#undef\tZ",
    "#define M(a) a \\  ",
    "#line 12 \"f.c\"",
    "##",
    "#if A /* open",
};
// Korean text in code page 949, as comments and strings carry it.
inline constexpr const char* KoreanText[] = {
    "\xc7\xd1\xb1\xdb",
    "\xc6\xc4\xc0\xcf \xba\xaf\xc8\xaf",
    "\xbc\xd2\xbd\xba",
    "\xa1\xa1",
};

// One line end: mostly LF, some CR LF, now and then a lone CR or a form feed.
inline void lineEnd(Random& random, std::string& text) {
  unsigned roll = random.below(100);
  if (roll < 60)
    text += "\n";
  else if (roll < 95)
    text += "\r\n";
  else if (roll < 98)
    text += "\r";
  else
    text += "\f\n";
}

inline void blanks(Random& random, std::string& text) {
  unsigned roll = random.below(10);
  if (roll < 6)
    text += " ";
  else if (roll < 8)
    text += "\t";
  else if (roll < 9)
    text += "    ";
  else
    text += "\v";
}

inline void literal(Random& random, std::string& text, char quote) {
  text += quote;
  unsigned length = random.below(24);
  for (unsigned i = 0; i < length; ++i) {
    unsigned roll = random.below(20);
    if (roll == 0)
      text += "\\";
    else if (roll == 1)
      text += quote == '"' ? "\\\"" : "\\'";
    else if (roll == 2)
      text += "\\\\";
    else if (roll == 3)
      text += "<&=>|";
    else if (roll == 4)
      text += KoreanText[random.below(4)];
    else if (roll == 5)
      text += quote == '"' ? "'" : "\"";
    else if (roll == 6)
      text += "/* // ";
    else
      text += static_cast<char>('a' + random.below(26));
  }
  // Rarely a literal is left open.
  if (random.below(1000) != 0) text += quote;
}

inline void comment(Random& random, std::string& text) {
  bool block = random.chance(50);
  text += block ? "/*" : "//";
  unsigned length = random.below(40);
  for (unsigned i = 0; i < length; ++i) {
    unsigned roll = random.below(16);
    if (roll == 0)
      text += "*";
    else if (roll == 1)
      text += "**";
    else if (roll == 2)
      text += KoreanText[random.below(4)];
    else if (roll == 3)
      text += "<b> & \"x\"";
    else if (roll == 4)
      text += " ";
    else if (roll == 5 && block)
      lineEnd(random, text);
    else
      text += static_cast<char>('A' + random.below(58));
  }
  if (block) text += random.chance(90) ? "*/" : "**/";
}

inline void longWord(Random& random, std::string& text) {
  unsigned length = 500 + random.below(600);
  for (unsigned i = 0; i < length; ++i) text += static_cast<char>(i % 7 == 3 ? '_' : 'a' + random.below(26));
}

// One line of C-like or Java-like code.
template <std::size_t N>
inline void codeLine(Random& random, std::string& text, const char* const (&words)[N]) {
  if (random.chance(4)) blanks(random, text);
  if (random.chance(8)) {
    text += pick(random, Directives);
    if (random.chance(30)) {
      blanks(random, text);
      text += pick(random, words);
    }
    lineEnd(random, text);
    return;
  }
  unsigned tokens = random.below(14);
  for (unsigned i = 0; i < tokens; ++i) {
    // Mostly a space between tokens, so that words stay apart and match.
    if (i > 0 && random.chance(70)) text += " ";
    unsigned roll = random.below(100);
    if (roll < 35)
      text += pick(random, words);
    else if (roll < 55)
      text += pick(random, Operators);
    else if (roll < 65)
      text += pick(random, Numbers);
    else if (roll < 72)
      literal(random, text, '"');
    else if (roll < 76)
      literal(random, text, '\'');
    else if (roll < 80)
      comment(random, text);
    else if (roll < 82)
      text += "/";
    else if (roll < 83)
      longWord(random, text);
    else if (roll < 84)
      text += KoreanText[random.below(4)];
    else
      blanks(random, text);
  }
  lineEnd(random, text);
}

template <std::size_t N>
inline std::string codeCorpus(std::uint64_t seed, std::size_t size, const char* const (&words)[N]) {
  Random random(seed);
  std::string text;
  while (text.size() < size) codeLine(random, text, words);
  return text;
}

// Raw bytes, weighted towards the characters the lexer cares about. A NUL
// byte is ordinary text; Ctrl-Z is left out so that the whole file is read.
inline std::string noiseCorpus(std::uint64_t seed, std::size_t size) {
  static constexpr char Interesting[] = "/*#\\'\"\n\r\t .x_0123456789&<=>|aZ";
  Random random(seed);
  std::string text;
  while (text.size() < size) {
    unsigned char c;
    if (random.chance(60))
      c = static_cast<unsigned char>(Interesting[random.below(sizeof Interesting - 1)]);
    else
      c = static_cast<unsigned char>(random.below(256));
    text += static_cast<char>(c == 26 ? 25 : c);
  }
  return text;
}

}  // namespace generated
