// Narrow text in the Korean code page 949: one byte for ASCII, two for a
// Hangul syllable or other wide character. A trail byte may look like an
// ASCII letter (0x41 to 0x5A, 0x61 to 0x7A), so anything that looks at single
// bytes has to step over whole characters.
#pragma once

#include <windows.h>

namespace cp949 {

constexpr UINT kCodePage = 949;

inline bool isLeadByte(char c) { return ::IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(c)) != FALSE; }

// The length in bytes of the character at `text` (which is not the NUL): 2
// for a lead byte with its trail, 1 otherwise, also for a lead byte that the
// text ends after.
inline int charLength(const char* text) { return isLeadByte(text[0]) && text[1] != '\0' ? 2 : 1; }

}  // namespace cp949
