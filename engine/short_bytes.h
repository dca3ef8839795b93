#pragma once
// Copying and comparing the few bytes of a word, inline. A call into the C
// library for every word of a source costs more than the bytes themselves;
// these read and write only inside the given lengths, with loads that may
// overlap rather than a loop over every byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace shortbytes {

template <typename Word>
Word load(const void* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

template <typename Word>
void store(void* at, Word word) {
  std::memcpy(at, &word, sizeof word);
}

// to and from may not overlap.
inline void copy(unsigned char* to, const char* from, std::size_t length) {
  if (length >= 8) {
    // Eight bytes a step, and the last eight, which may overlap the step
    // before them.
    for (std::size_t at = 0; at + 8 < length; at += 8) store(to + at, load<std::uint64_t>(from + at));
    store(to + length - 8, load<std::uint64_t>(from + length - 8));
  } else if (length >= 4) {
    const std::uint32_t head = load<std::uint32_t>(from);
    const std::uint32_t tail = load<std::uint32_t>(from + length - 4);
    store(to, head);
    store(to + length - 4, tail);
  } else {
    for (std::size_t at = 0; at < length; ++at) to[at] = static_cast<unsigned char>(from[at]);
  }
}

inline bool equal(const char* a, const char* b, std::size_t length) {
  if (length >= 8) {
    for (std::size_t at = 0; at + 8 < length; at += 8)
      if (load<std::uint64_t>(a + at) != load<std::uint64_t>(b + at)) return false;
    return load<std::uint64_t>(a + length - 8) == load<std::uint64_t>(b + length - 8);
  }
  if (length >= 4)
    return load<std::uint32_t>(a) == load<std::uint32_t>(b) &&
           load<std::uint32_t>(a + length - 4) == load<std::uint32_t>(b + length - 4);
  for (std::size_t at = 0; at < length; ++at)
    if (a[at] != b[at]) return false;
  return true;
}

}  // namespace shortbytes
