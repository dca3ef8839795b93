// POSIX: iconv, which knows the charsets of the C library's locales by name.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/text_decoder.h"
#include "engine/utf8_check.h"

namespace {

class IconvDecoder : public TextDecoder {
 public:
  IconvDecoder(iconv_t converter, bool strict) : converter_(converter), strict_(strict) {
    // Runs of ASCII go past iconv, one copy each, where the charset writes
    // ASCII as itself (not UTF-16, not EBCDIC).
    unsigned char ascii[128], utf8[128 + MaxStep];
    for (int c = 0; c < 128; ++c) ascii[c] = static_cast<unsigned char>(c);
    char* from = reinterpret_cast<char*>(ascii);
    std::size_t fromLeft = sizeof ascii;
    char* to = reinterpret_cast<char*>(utf8);
    std::size_t toLeft = sizeof utf8;
    asciiAsItself_ = iconv(converter_, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
                     fromLeft == 0 && toLeft == MaxStep && std::memcmp(ascii, utf8, sizeof ascii) == 0;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  }
  ~IconvDecoder() override { iconv_close(converter_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out, unsigned char* outEnd,
                  bool last) override {
    bool whole = false;
    while (in != inEnd && !failed_ && outEnd - out >= static_cast<std::ptrdiff_t>(MaxStep)) {
      if (asciiAsItself_) {
        // ASCII bytes are one byte each in UTF-8 too.
        const unsigned char* asciiEnd = skipAscii(in, inEnd - in > outEnd - out ? in + (outEnd - out) : inEnd);
        std::memcpy(out, in, static_cast<std::size_t>(asciiEnd - in));
        out += asciiEnd - in;
        in = asciiEnd;
        // Past the ASCII: a byte of 0x80 or above, unless room or input ran out.
        if (in == inEnd || outEnd - out < static_cast<std::ptrdiff_t>(MaxStep)) continue;
      }
      // A window of the input, so that the ASCII after a few characters
      // goes the fast way again; a character the window cuts is taken whole
      // by the next call.
      const unsigned char* windowEnd = !whole && inEnd - in > Window ? in + Window : inEnd;
      // iconv takes char**, though it never writes the input.
      char* from = const_cast<char*>(reinterpret_cast<const char*>(in));
      std::size_t fromLeft = static_cast<std::size_t>(windowEnd - in);
      char* to = reinterpret_cast<char*>(out);
      std::size_t toLeft = static_cast<std::size_t>(outEnd - out);
      errno = 0;
      const std::size_t done = iconv(converter_, &from, &fromLeft, &to, &toLeft);
      const int error = errno;
      const bool moved = reinterpret_cast<const unsigned char*>(from) != in;
      in = reinterpret_cast<const unsigned char*>(from);
      out = reinterpret_cast<unsigned char*>(to);
      // Out of room: the caller comes back with more. (A character that
      // makes more than MaxStep bytes cannot be written at all: it goes
      // as a byte that is none.)
      if (done != static_cast<std::size_t>(-1) || (error == E2BIG && moved)) continue;
      if (error == EINVAL && windowEnd != inEnd) {
        whole = whole || !moved;
        continue;
      }
      if (error == EINVAL && !last) break;  // a character cut short: the next piece finishes it
      // A byte that begins no character (or, at the very end, a character
      // cut short for good).
      if (strict_) {
        failed_ = true;
        break;
      }
      if (outEnd - out < static_cast<std::ptrdiff_t>(MaxStep)) break;
      out = putReplacement(out);
      ++in;
      iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    }
    return {in, out};
  }

 private:
  iconv_t converter_;
  bool strict_;
  bool asciiAsItself_ = false;
  static constexpr std::ptrdiff_t Window = 64;
};

}  // namespace

std::unique_ptr<TextDecoder> makeCharsetDecoder(std::string_view name, bool strict) {
  const std::string charset(name);
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvDecoder>(converter, strict);
}
