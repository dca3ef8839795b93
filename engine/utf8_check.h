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
  // Whether the text holds a C1 control (U+0080 to U+009F): UTF-8 that an
  // HTML5 page may not carry as it is.
  bool sawC1Control() const { return sawC1Control_; }
  // The same for a whole text at once.
  static bool wellFormed(std::string_view text) {
    Utf8Check check;
    check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return check.isWellFormed();
  }

 private:
  bool malformed_ = false;
  bool sawNonAscii_ = false;
  bool sawC1Control_ = false;
  // The sequence in progress began with C2, whose continuations 80 to 9F
  // are the C1 controls.
  bool afterC2_ = false;
  // Continuation bytes still owed by the sequence in progress, and the
  // range the next one must fall in (narrower than 80..BF right after some
  // lead bytes: that is how overlong forms, surrogates and code points past
  // U+10FFFF are refused).
  int pending_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};
