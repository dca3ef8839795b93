// Narrow text in the Korean code page 949: one byte for ASCII, two for a
// Hangul syllable or other wide character. A trail byte may look like an
// ASCII letter (0x41 to 0x5A, 0x61 to 0x7A), so anything that looks at single
// bytes has to step over whole characters.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace cp949 {

constexpr UINT kCodePage = 949;

inline bool isLeadByte(char c) { return ::IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(c)) != FALSE; }

// The length in bytes of the character at `at`: 2 for a lead byte with its
// trail, 1 otherwise, also for a lead byte that the text ends after.
inline std::size_t charLength(std::string_view text, std::size_t at) {
  return isLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without the white space around it. Only single-byte characters
// count as white space, so the end found is never inside a character.
inline std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && isWhiteSpace(text[begin])) ++begin;
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    std::size_t length = charLength(text, at);
    if (length > 1 || !isWhiteSpace(text[at])) end = at + length;
    at += length;
  }
  return text.substr(begin, end - begin);
}

}  // namespace cp949
