#pragma once
// Text in some charset turned into UTF-8, a piece at a time: a character cut
// between two pieces is finished by the next. The portable decoders are here;
// the one for any charset the system knows by name has a file for each system
// (iconv on POSIX, the code-page functions on Windows).

#include <cstddef>
#include <memory>
#include <string_view>

class TextDecoder {
 public:
  // Room a decoder wants for one step: a character's UTF-8 (some charsets
  // make two or three code points of one sequence), or the replacement
  // character for bytes that are none.
  static constexpr std::size_t MaxStep = 16;

  virtual ~TextDecoder() = default;

  struct Progress {
    const unsigned char* in;  // the first byte not taken
    unsigned char* out;       // the end of what was written
  };
  // Decodes from [in, inEnd) into [out, outEnd) as far as both allow. A
  // character cut short at inEnd is left for the next call, unless last
  // says no more input follows. Bytes that are no character become U+FFFD;
  // a strict decoder stops at them instead and says failed().
  virtual Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out,
                          unsigned char* outEnd, bool last) = 0;
  bool failed() const { return failed_; }

 protected:
  bool failed_ = false;
};

// Whether a text is code page 949 by its form: every byte of 0x80 and above
// the lead byte of a pair in the code page's ranges (a lead of 0x81 to 0xC6
// with a trail of 0x41 to 0x5A, 0x61 to 0x7A or 0x81 to 0xFE; a lead of 0xC7
// to 0xFE with a trail of 0xA1 to 0xFE). The text may arrive in pieces.
class Cp949Check {
 public:
  void feed(const unsigned char* bytes, std::size_t size);
  bool ruledOut() const { return malformed_; }
  // After the last piece.
  bool isCp949() const { return !malformed_ && lead_ == 0; }

 private:
  bool malformed_ = false;
  unsigned char lead_ = 0;  // a lead byte waiting for its trail
};

// Windows' code page 1252, from a table of its own: every byte is a
// character (the five it leaves undefined become U+FFFD).
std::unique_ptr<TextDecoder> makeWindows1252Decoder();
// UTF-8 that may not be well-formed: each byte that begins no well-formed
// sequence becomes U+FFFD (one for the longest part of a sequence that
// begins well), and so does each code point that no page may hold (a C1
// control or a noncharacter: pageMayHold in utf8_check.h).
std::unique_ptr<TextDecoder> makeLenientUtf8Decoder();
// A charset's decoder whose text a page may hold whatever the bytes: a code
// point that no page may hold (ISO-8859-1's C1 controls, UTF-16's U+FFFE...)
// becomes U+FFFD, as in makeLenientUtf8Decoder.
std::unique_ptr<TextDecoder> makePageTextDecoder(std::unique_ptr<TextDecoder> charset);
// Any charset the system's converter knows by name ("CP949", "ISO-8859-1",
// "windows-1252", "Shift_JIS"...); null when it knows none of that name.
std::unique_ptr<TextDecoder> makeCharsetDecoder(std::string_view name, bool strict);

// Writes U+FFFD at out; returns the end.
unsigned char* putReplacement(unsigned char* out);
// Writes a code point (below U+110000) in UTF-8 at out; returns the end.
unsigned char* putUtf8(unsigned char* out, unsigned long code);
