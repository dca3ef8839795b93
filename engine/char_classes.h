#pragma once
// The lexer's character classes, one table for all 256 byte values, fixed at
// compile time so that no locale can change them. Bytes 128 to 255 (Korean
// text) belong to no class. Below them, the characters that the lexer and the
// page writer look for one by one, by name.

#include <array>
#include <cstdint>

namespace charclass {

enum : std::uint8_t {
  Digit = 1,
  Letter = 2,
  Underscore = 4,
  Blank = 8,
};

inline constexpr std::array<std::uint8_t, 256> table = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = Digit;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = Letter;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = Letter;
  classes['_'] = Underscore;
  // HT, LF, VT, FF, CR and space.
  for (int c : {9, 10, 11, 12, 13, 32}) classes[c] = Blank;
  return classes;
}();

constexpr bool isDigit(int c) { return (table[c] & Digit) != 0; }
constexpr bool isWordStart(int c) { return (table[c] & (Letter | Underscore)) != 0; }
constexpr bool isWordChar(int c) { return (table[c] & (Letter | Digit | Underscore)) != 0; }
constexpr bool isBlank(int c) { return (table[c] & Blank) != 0; }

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
inline constexpr int Slash = '/';
inline constexpr int LessThan = '<';
inline constexpr int Equals = '=';
inline constexpr int GreaterThan = '>';
inline constexpr int Backslash = '\\';
inline constexpr int LowerCaseX = 'x';
inline constexpr int VerticalBar = '|';

}  // namespace chars
