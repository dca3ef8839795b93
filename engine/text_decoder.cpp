#include "engine/text_decoder.h"

#include <cstring>

#include "engine/utf8_check.h"

namespace {

// 0x80 to 0x9F of code page 1252; 0 where it defines no character.
constexpr unsigned short Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

class Windows1252Decoder : public TextDecoder {
 public:
  Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out, unsigned char* outEnd,
                  bool) override {
    while (in != inEnd && outEnd - out >= static_cast<std::ptrdiff_t>(MaxStep)) {
      // Runs of ASCII, most of a source, in one copy.
      // ASCII bytes are one byte each in UTF-8 too.
      const unsigned char* asciiEnd = skipAscii(in, inEnd - in > outEnd - out ? in + (outEnd - out) : inEnd);
      std::memcpy(out, in, static_cast<std::size_t>(asciiEnd - in));
      out += asciiEnd - in;
      in = asciiEnd;
      // Past the ASCII: a byte of 0x80 or above, unless room or input ran out.
      if (in == inEnd || outEnd - out < static_cast<std::ptrdiff_t>(MaxStep)) continue;
      const unsigned char c = *in++;
      if (c < 0xA0) {
        const unsigned code = Windows1252High[c - 0x80];
        out = code == 0 ? putReplacement(out) : putUtf8(out, code);
      } else {
        // The rest is Latin-1: the byte is the code point.
        out = putUtf8(out, c);
      }
    }
    return {in, out};
  }
};

class LenientUtf8Decoder : public TextDecoder {
 public:
  Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out, unsigned char* outEnd,
                  bool last) override {
    while (in != inEnd && outEnd - out >= static_cast<std::ptrdiff_t>(MaxStep)) {
      const unsigned char lead = *in;
      if (lead < 0x80) {
        *out++ = *in++;
        continue;
      }
      const Utf8Sequence sequence = utf8Sequence(in, inEnd);
      if (sequence.whole() && pageMayHold(sequence.code)) {
        for (int i = 0; i < sequence.length; ++i) *out++ = in[i];
        in += sequence.length;
      } else if (sequence.length != 0 && !sequence.whole() && in + sequence.good == inEnd && !last) {
        // Cut short by the piece's end: the next piece finishes it.
        break;
      } else {
        // Bytes that are no character, and a character no page may hold
        // (a C1 control, a noncharacter), alike.
        out = putReplacement(out);
        in += sequence.good == 0 ? 1 : sequence.good;
      }
    }
    return {in, out};
  }
};

// A charset's decoder, its UTF-8 passed on through the lenient UTF-8 decoder.
// Its UTF-8 is made in a scratch block small enough that all of it fits at
// out however the filter makes it grow (at most three bytes for one: U+FFFD
// for a byte that is no character), so nothing is held back between calls.
class PageTextDecoder : public TextDecoder {
 public:
  explicit PageTextDecoder(std::unique_ptr<TextDecoder> charset) : charset_(std::move(charset)) {}

  Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out, unsigned char* outEnd,
                  bool last) override {
    while (in != inEnd && !failed_) {
      const std::ptrdiff_t room = (outEnd - out - static_cast<std::ptrdiff_t>(MaxStep)) / 3;
      const std::ptrdiff_t scratchRoom = room < static_cast<std::ptrdiff_t>(sizeof scratch_) ? room : sizeof scratch_;
      if (scratchRoom < static_cast<std::ptrdiff_t>(MaxStep)) break;
      const Progress decoded = charset_->decode(in, inEnd, scratch_, scratch_ + scratchRoom, last);
      failed_ = charset_->failed();
      // The charset writes whole characters only.
      out = filter_.decode(scratch_, decoded.out, out, outEnd, true).out;
      if (decoded.in == in) break;  // a character cut short: the next piece finishes it
      in = decoded.in;
    }
    return {in, out};
  }

 private:
  std::unique_ptr<TextDecoder> charset_;
  LenientUtf8Decoder filter_;
  unsigned char scratch_[4096];
};

}  // namespace

void Cp949Check::feed(const unsigned char* bytes, std::size_t size) {
  const unsigned char* at = bytes;
  const unsigned char* end = bytes + size;
  while (at != end && !malformed_) {
    if (lead_ == 0) {
      at = skipAscii(at, end);
      if (at == end) break;
      lead_ = *at++;
      if (lead_ < 0x81 || lead_ == 0xFF) malformed_ = true;
      continue;
    }
    const unsigned char trail = *at++;
    if (lead_ <= 0xC6)
      malformed_ =
          !((trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) || (trail >= 0x81 && trail <= 0xFE));
    else
      malformed_ = !(trail >= 0xA1 && trail <= 0xFE);
    lead_ = 0;
  }
}

unsigned char* putReplacement(unsigned char* out) { return putUtf8(out, 0xFFFD); }

unsigned char* putUtf8(unsigned char* out, unsigned long code) {
  if (code < 0x80) {
    *out++ = static_cast<unsigned char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::unique_ptr<TextDecoder> makeWindows1252Decoder() { return std::make_unique<Windows1252Decoder>(); }
std::unique_ptr<TextDecoder> makeLenientUtf8Decoder() { return std::make_unique<LenientUtf8Decoder>(); }
std::unique_ptr<TextDecoder> makePageTextDecoder(std::unique_ptr<TextDecoder> charset) {
  return std::make_unique<PageTextDecoder>(std::move(charset));
}
