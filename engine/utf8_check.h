#pragma once
// Whether a text is UTF-8 that a page must declare as such: at least one byte
// of 0x80 or above, and the whole text well-formed by RFC 3629 (no overlong
// forms, no surrogates, nothing above U+10FFFF, no sequence cut short at the
// end). Everything else, ASCII and code page 949 alike, stays euc-kr.
//
// The text may arrive in pieces of any size; a sequence may straddle them.

#include <cstddef>
#include <string_view>

// What a byte of 0x80 or above promises as the start of a sequence: how long
// the sequence is (0: it starts none: a continuation byte with no lead, C0
// and C1, which are always overlong, and F5 to FF) and the range its first
// continuation byte must fall in. That range is narrower than 80..BF right
// after some lead bytes: that is how overlong forms, surrogates and code
// points past U+10FFFF are refused. Every later continuation byte is 80..BF.
struct Utf8Lead {
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

constexpr Utf8Lead utf8Lead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // below: an overlong form
  if (lead == 0xED) return {3, 0x80, 0x9F};  // above: a surrogate
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // below: an overlong form
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // above: past U+10FFFF
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {};
}

// The sequence that a byte of 0x80 or above begins, among the bytes from at
// to end: the length its lead promises (0: it leads none), how many of its
// bytes fit that promise (the lead included, so 1 for a lead whose next byte
// does not fit) and, for a whole sequence, the code point it encodes. A
// sequence that is not whole is, up to good, the part that one U+FFFD stands
// for; a lead that begins none stands alone.
struct Utf8Sequence {
  int length = 0;
  int good = 0;
  char32_t code = 0;
  constexpr bool whole() const { return length != 0 && good == length; }
};

constexpr Utf8Sequence utf8Sequence(const unsigned char* at, const unsigned char* end) {
  const Utf8Lead expected = utf8Lead(*at);
  Utf8Sequence sequence{expected.length, expected.length == 0 ? 0 : 1,
                        static_cast<char32_t>(*at & (0x7F >> expected.length))};
  while (sequence.good < sequence.length && at + sequence.good != end) {
    const unsigned char next = at[sequence.good];
    if (next < (sequence.good == 1 ? expected.low : 0x80) || next > (sequence.good == 1 ? expected.high : 0xBF)) break;
    sequence.code = (sequence.code << 6) | (next & 0x3F);
    ++sequence.good;
  }
  return sequence;
}

// Whether an HTML page may hold a code point that well-formed UTF-8 encodes:
// neither a C1 control (U+0080 to U+009F) nor a noncharacter (U+FDD0 to
// U+FDEF, and the last two of every plane: U+FFFE, U+FFFF, U+1FFFE, U+1FFFF
// and so on to U+10FFFF). Pages show each of those as U+FFFD. The C0
// controls and DEL are left to the writers, which show them by their control
// pictures.
constexpr bool pageMayHold(char32_t code) {
  const bool c1Control = code >= 0x80 && code <= 0x9F;
  const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
  return !c1Control && !noncharacter;
}

// Where the run of ASCII bytes from `from` ends: the first byte of 0x80 or
// above, or end.
const unsigned char* skipAscii(const unsigned char* from, const unsigned char* end);

class Utf8Check {
 public:
  void feed(const unsigned char* bytes, std::size_t size);
  // True once the text can no longer turn out to be UTF-8: feeding more is
  // pointless.
  bool ruledOut() const { return malformed_; }
  // After the last piece: the verdict on the whole text.
  bool isNonAsciiUtf8() const { return !malformed_ && sawNonAscii_ && pending_ == 0; }
  // After the last piece: the whole text is UTF-8, ASCII included.
  bool isWellFormed() const { return !malformed_ && pending_ == 0; }
  // Whether the text holds a code point that no page may hold as it is (a
  // C1 control or a noncharacter: pageMayHold).
  bool sawForbiddenInPage() const { return sawForbiddenInPage_; }
  // The same for a whole text at once.
  static bool wellFormed(std::string_view text) {
    Utf8Check check;
    check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return check.isWellFormed();
  }

 private:
  bool malformed_ = false;
  bool sawNonAscii_ = false;
  bool sawForbiddenInPage_ = false;
  // Continuation bytes still owed by the sequence in progress, and the
  // range the next one must fall in (narrower than 80..BF right after some
  // lead bytes: that is how overlong forms, surrogates and code points past
  // U+10FFFF are refused).
  int pending_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  // The bits of the sequence in progress so far.
  char32_t code_ = 0;
};
