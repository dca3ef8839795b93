#pragma once
// The lexer's character classes, one table for all 256 byte values, fixed at
// compile time so that no locale can change them. Bytes 128 to 255 (Korean
// text) belong to no class. Below them, the characters that the lexer and the
// page writer look for one by one, by name.

#include <array>
#include <cstdint>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace charclass {

enum : std::uint8_t {
  Digit = 1,
  Letter = 2,
  Underscore = 4,
  Blank = 8,
  QuoteMark = 16,
  RawDelimiter = 32,
};

inline constexpr std::array<std::uint8_t, 256> table = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = Digit;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = Letter;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = Letter;
  classes['_'] = Underscore;
  // HT, LF, VT, FF, CR and space.
  for (int c : {9, 10, 11, 12, 13, 32}) classes[c] = Blank;
  // The two quotes, which a word or a number may be directly followed by.
  classes['"'] = QuoteMark;
  classes['\''] = QuoteMark;
  // What a raw string's delimiter may hold: printable ASCII but for the
  // parentheses and the backslash.
  for (int c = 0x21; c <= 0x7E; ++c) {
    if (c != '(' && c != ')' && c != '\\') classes[c] |= RawDelimiter;
  }
  return classes;
}();

constexpr bool isDigit(int c) { return (table[c] & Digit) != 0; }
constexpr bool isWordStart(int c) { return (table[c] & (Letter | Underscore)) != 0; }
constexpr bool isWordChar(int c) { return (table[c] & (Letter | Digit | Underscore)) != 0; }
constexpr bool isBlank(int c) { return (table[c] & Blank) != 0; }
constexpr bool isQuote(int c) { return (table[c] & QuoteMark) != 0; }
constexpr bool isRawDelimiterChar(int c) { return (table[c] & RawDelimiter) != 0; }

// Where the word characters from `from` on end: the first byte that is not
// one, or end. Identifiers are most of a source's words, so on x86 (where
// every 64-bit processor has SSE2) sixteen bytes are classified at a time;
// the bytes found are the same either way.
inline const unsigned char* skipWordChars(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  // Each range as one signed comparison: the range is moved to start at
  // -128. A letter in either case is a lower-case one with bit 5 set.
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i letterShift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i letterLimit = _mm_set1_epi8(-128 + 26);
  const __m128i digitShift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
  const __m128i digitLimit = _mm_set1_epi8(-128 + 10);
  const __m128i underscore = _mm_set1_epi8('_');
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(bytes, caseBit), letterShift), letterLimit);
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(bytes, digitShift), digitLimit);
    const __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(bytes, underscore));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFF;
    if (others != 0) return from + __builtin_ctz(others);
    from += 16;
  }
#endif
  while (from != end && isWordChar(*from)) ++from;
  return from;
}

// 'A' to 'Z' as 'a' to 'z', every other byte as it is: no locale decides.
constexpr int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace charclass

namespace chars {

inline constexpr int Tab = '\t';
inline constexpr int LineFeed = '\n';
// The two bytes the reader translates (text mode): CR of a CR LF pair, and
// Ctrl-Z, which ends the text.
inline constexpr int CarriageReturn = 13;
inline constexpr int CtrlZ = 26;
inline constexpr int Space = ' ';
inline constexpr int Quote = '"';
inline constexpr int Hash = '#';
inline constexpr int Ampersand = '&';
inline constexpr int Apostrophe = '\'';
inline constexpr int Star = '*';
inline constexpr int Dot = '.';
inline constexpr int Plus = '+';
inline constexpr int Hyphen = '-';
inline constexpr int Slash = '/';
inline constexpr int LessThan = '<';
inline constexpr int Equals = '=';
inline constexpr int GreaterThan = '>';
inline constexpr int Backslash = '\\';
inline constexpr int FormFeed = 12;
inline constexpr int OpenParenthesis = '(';
inline constexpr int CloseParenthesis = ')';
inline constexpr int LowerCaseX = 'x';
inline constexpr int VerticalBar = '|';

}  // namespace chars
