/*
 * Tells piece by piece whether bytes are well-formed UTF-8. skipAscii passes over ASCII runs a
 * block at a time, and feed checks each sequence against the ranges utf8Lead gives. The sequence
 * in progress is kept in pending_, low_, high_ and code_, so it may straddle pieces. The first
 * fault sets malformed_ and ends all checking.
 */
#include "engine/utf8_check.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char ContinuationLow = 0x80;
constexpr unsigned char ContinuationHigh = 0xBF;
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

}  // namespace

// Sixteen bytes a step on x86 (SSE2), eight elsewhere, since sources are
// mostly ASCII and this runs over every byte of them.
const unsigned char* skipAscii(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__)
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(bytes) != 0) break;
    from += 16;
  }
#endif
  while (end - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    // A byte of 0x80 or above leaves its top bit in the AND; the byte loop below then finds which
    // byte it is.
    if ((word & HighBits) != 0) break;
    from += 8;
  }
  while (from != end && *from < 0x80) ++from;
  return from;
}

void Utf8Check::feed(const unsigned char* bytes, std::size_t size) {
  const unsigned char* at = bytes;
  const unsigned char* end = bytes + size;
  while (at != end && !malformed_) {
    if (pending_ == 0) {
      at = skipAscii(at, end);
      if (at == end) break;
      const unsigned char lead = *at++;
      sawNonAscii_ = true;
      const Utf8Lead expected = utf8Lead(lead);
      if (expected.length == 0) {
        malformed_ = true;
      } else {
        pending_ = expected.length - 1;
        low_ = expected.low;
        high_ = expected.high;
        // Keeps the lead's payload bits: for 0xE2, length 3, the mask 0x7F >> 3 is 0x0F, leaving
        // 0x2.
        code_ = lead & (0x7F >> expected.length);
      }
      continue;
    }
    const unsigned char next = *at++;
    if (next < low_ || next > high_) {
      malformed_ = true;
      continue;
    }
    code_ = (code_ << 6) | (next & 0x3F);
    // Tested only once the last continuation byte completes the code point.
    if (--pending_ == 0 && !pageMayHold(code_)) sawForbiddenInPage_ = true;
    // Only the first continuation byte gets the lead's narrower range.
    low_ = ContinuationLow;
    high_ = ContinuationHigh;
  }
}
