// The inline copy and comparison of a word's bytes against the C library's,
// for every length a step of them handles differently, with a difference at
// every position, and never a byte written outside the length.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/short_bytes.h"

namespace {

TEST(ShortBytes, CopiesExactlyTheGivenBytes) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string from;
    for (std::size_t i = 0; i < length; ++i) from += static_cast<char>('a' + i % 26);
    unsigned char to[64];
    std::memset(to, '#', sizeof to);
    shortbytes::copy(to + 8, from.data(), length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(to + 8), length), from) << length;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(to), 8), "########") << length;
    EXPECT_EQ(to[8 + length], '#') << length;
  }
}

TEST(ShortBytes, ComparesAsMemcmpDoes) {
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string a;
    for (std::size_t i = 0; i < length; ++i) a += static_cast<char>('A' + i % 26);
    EXPECT_TRUE(shortbytes::equal(a.data(), std::string(a).data(), length)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string b = a;
      b[at] = static_cast<char>(b[at] ^ 0x80);
      EXPECT_FALSE(shortbytes::equal(a.data(), b.data(), length)) << length << " differing at " << at;
    }
  }
}

}  // namespace
