// The pages of a fixed, generated corpus, pinned by their SHA-256. The
// checksums were taken from the engine before any work on its speed, so any
// change to how pages are made that alters a single byte shows up here.
//
// The corpus is made by a small deterministic generator (its own random
// numbers, no library distributions) so that every toolchain builds the same
// sources: C-like text that visits every lexer state, Java text read with the
// Java keyword file, and raw bytes. The sources are large enough to cross the
// reader's and the writer's block boundaries many times, with CR LF pairs and
// lone CRs among the line ends. `sha256sum` of a page file gives the same
// value, so a failure can be followed up from the shell.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/html_converter.h"

namespace {

// ---------------------------------------------------------------------------
// SHA-256 (FIPS 180-4), just enough to hash a page.

class Sha256 {
 public:
  Sha256() : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

  void add(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      block_[used_++] = bytes[i];
      if (used_ == 64) {
        compress();
        used_ = 0;
      }
    }
    length_ += size;
  }

  std::string hex() {
    std::uint64_t bits = length_ * 8;
    const unsigned char pad = 0x80;
    const unsigned char zero = 0;
    add(&pad, 1);
    while (used_ != 56) add(&zero, 1);
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    add(lengthBytes, 8);
    std::string text;
    char digits[9];
    for (std::uint32_t word : state_) {
      std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(word));
      text += digits;
    }
    return text;
  }

 private:
  static std::uint32_t rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

  void compress() {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
    };
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
             std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
      std::uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      std::uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t t1 = h + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      std::uint32_t t2 = (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
  }

  std::array<std::uint32_t, 8> state_;
  unsigned char block_[64] = {};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

std::string sha256OfFile(const std::string& path) {
  Sha256 hash;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "<no file>";
  unsigned char block[4096];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) hash.add(block, count);
  std::fclose(file);
  return hash.hex();
}

// ---------------------------------------------------------------------------
// The corpus generator.

// splitmix64: the same numbers on every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 to bound - 1.
  unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

template <std::size_t N>
const char* pick(Random& random, const char* const (&words)[N]) {
  return words[random.below(N)];
}

constexpr const char* CWords[] = {
    "int",  "char",   "return", "struct",  "static",     "const",    "unsigned", "void",    "while",    "for",
    "if",   "else",   "sizeof", "typedef", "__declspec", "_asm",     "wchar_t",  "class",   "template", "Int",
    "main", "printf", "size_t", "x",       "y1",         "_private", "__far",    "buffer_", "i",
};
constexpr const char* JavaWords[] = {
    "public", "class",  "static",    "final",         "new",         "null",       "length",     "threadsafe",
    "String", "Vector", "Hashtable", "Object",        "IOException", "Adjustable", "ZipFile",    "Thread",
    "main",   "args",   "count",     "StringBuilder", "var",         "record",     "instanceof", "extends",
};
constexpr const char* Operators[] = {
    "+",  "-",  "*", "%", "&", "&&", "|", "||", "<", "<<", ">", ">>", "=", "==", "!=", "<=", ">=",
    "->", "::", "?", ":", ",", ";",  "(", ")",  "[", "]",  "{", "}",  ".", "~",  "!",  "^",  "@",
};
constexpr const char* Numbers[] = {
    "0", "7", "42", "0x1F", "0X1f", "3.14", "1.2.3", "12x", "1e10", "0.5f", "100L", "9.",
};
constexpr const char* Directives[] = {
    "#include <stdio.h>",
    "#include<a/b.h>",
    "#define X 1",
    "#endif/*x*/",
    "#if//comment",
    "#define LONG(a) \\",
    "#  pragma once",
    "# \t define Y",
    "#error a/b",
    "#undef\tZ",
    "#define M(a) a \\  ",
    "#line 12 \"f.c\"",
    "##",
    "#if A /* open",
};
// Korean text in code page 949, as comments and strings carry it.
constexpr const char* KoreanText[] = {
    "\xc7\xd1\xb1\xdb",
    "\xc6\xc4\xc0\xcf \xba\xaf\xc8\xaf",
    "\xbc\xd2\xbd\xba",
    "\xa1\xa1",
};

// One line end: mostly LF, some CR LF, now and then a lone CR or a form feed.
void lineEnd(Random& random, std::string& text) {
  unsigned roll = random.below(100);
  if (roll < 60)
    text += "\n";
  else if (roll < 95)
    text += "\r\n";
  else if (roll < 98)
    text += "\r";
  else
    text += "\f\n";
}

void blanks(Random& random, std::string& text) {
  unsigned roll = random.below(10);
  if (roll < 6)
    text += " ";
  else if (roll < 8)
    text += "\t";
  else if (roll < 9)
    text += "    ";
  else
    text += "\v";
}

void literal(Random& random, std::string& text, char quote) {
  text += quote;
  unsigned length = random.below(24);
  for (unsigned i = 0; i < length; ++i) {
    unsigned roll = random.below(20);
    if (roll == 0)
      text += "\\";
    else if (roll == 1)
      text += quote == '"' ? "\\\"" : "\\'";
    else if (roll == 2)
      text += "\\\\";
    else if (roll == 3)
      text += "<&=>|";
    else if (roll == 4)
      text += KoreanText[random.below(4)];
    else if (roll == 5)
      text += quote == '"' ? "'" : "\"";
    else if (roll == 6)
      text += "/* // ";
    else
      text += static_cast<char>('a' + random.below(26));
  }
  // Rarely a literal is left open and runs on to the next matching quote.
  if (random.below(1000) != 0) text += quote;
}

void comment(Random& random, std::string& text) {
  bool block = random.chance(50);
  text += block ? "/*" : "//";
  unsigned length = random.below(40);
  for (unsigned i = 0; i < length; ++i) {
    unsigned roll = random.below(16);
    if (roll == 0)
      text += "*";
    else if (roll == 1)
      text += "**";
    else if (roll == 2)
      text += KoreanText[random.below(4)];
    else if (roll == 3)
      text += "<b> & \"x\"";
    else if (roll == 4)
      text += " ";
    else if (roll == 5 && block)
      lineEnd(random, text);
    else
      text += static_cast<char>('A' + random.below(58));
  }
  if (block) text += random.chance(90) ? "*/" : "**/";
}

void longWord(Random& random, std::string& text) {
  unsigned length = 500 + random.below(600);
  for (unsigned i = 0; i < length; ++i) text += static_cast<char>(i % 7 == 3 ? '_' : 'a' + random.below(26));
}

// One line of C-like or Java-like code.
template <std::size_t N>
void codeLine(Random& random, std::string& text, const char* const (&words)[N]) {
  if (random.chance(4)) blanks(random, text);
  if (random.chance(8)) {
    text += pick(random, Directives);
    if (random.chance(30)) {
      blanks(random, text);
      text += pick(random, words);
    }
    lineEnd(random, text);
    return;
  }
  unsigned tokens = random.below(14);
  for (unsigned i = 0; i < tokens; ++i) {
    // Mostly a space between tokens, so that words stay apart and match.
    if (i > 0 && random.chance(70)) text += " ";
    unsigned roll = random.below(100);
    if (roll < 35)
      text += pick(random, words);
    else if (roll < 55)
      text += pick(random, Operators);
    else if (roll < 65)
      text += pick(random, Numbers);
    else if (roll < 72)
      literal(random, text, '"');
    else if (roll < 76)
      literal(random, text, '\'');
    else if (roll < 80)
      comment(random, text);
    else if (roll < 82)
      text += "/";
    else if (roll < 83)
      longWord(random, text);
    else if (roll < 84)
      text += KoreanText[random.below(4)];
    else
      blanks(random, text);
  }
  lineEnd(random, text);
}

template <std::size_t N>
std::string codeCorpus(std::uint64_t seed, std::size_t size, const char* const (&words)[N]) {
  Random random(seed);
  std::string text;
  while (text.size() < size) codeLine(random, text, words);
  return text;
}

// Raw bytes, weighted towards the characters the lexer cares about. A NUL
// byte is ordinary text; Ctrl-Z is left out so that the whole file is read.
std::string noiseCorpus(std::uint64_t seed, std::size_t size) {
  static constexpr char Interesting[] = "/*#\\'\"\n\r\t .x_0123456789&<=>|aZ";
  Random random(seed);
  std::string text;
  while (text.size() < size) {
    unsigned char c;
    if (random.chance(60))
      c = static_cast<unsigned char>(Interesting[random.below(sizeof Interesting - 1)]);
    else
      c = static_cast<unsigned char>(random.below(256));
    text += static_cast<char>(c == 26 ? 25 : c);
  }
  return text;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

class PageChecksumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = std::filesystem::temp_directory_path() /
              ("chromark-checksum-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // Converts bytes saved under name with the carried keyword file of the
  // language, and returns the SHA-256 of the page.
  std::string pageChecksum(const std::string& name, const std::string& bytes, Language language) {
    const std::string source = (folder_ / name).string();
    writeFile(source, bytes);
    const std::string keywords = std::string(CHROMARK_SOURCE_DIR) +
                                 (language == Language::Java ? "/resources/tumbrel.tok" : "/resources/pelkor.tok");
    HtmlConverter converter;
    EXPECT_EQ(converter.convert(source.c_str(), keywords.c_str(), language), 1);
    return sha256OfFile(source + ".html");
  }

  std::filesystem::path folder_;
};

// The hash itself against the published answers, so that a fault in it
// cannot pass for a page that changed or hide one that did.
TEST(Sha256Test, GivesTheKnownAnswers) {
  struct Case {
    std::string message;
    const char* sha256;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding spills into a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const Case& c : cases) {
    Sha256 hash;
    hash.add(reinterpret_cast<const unsigned char*>(c.message.data()), c.message.size());
    EXPECT_EQ(hash.hex(), c.sha256) << c.message;
  }
}

TEST_F(PageChecksumTest, GeneratedCSourcesGiveTheRecordedPages) {
  struct Case {
    const char* name;
    std::uint64_t seed;
    std::size_t size;
    const char* sha256;
  };
  const Case cases[] = {
      {"small.c", 1, 4000, "efd2de20f363f0c7fc98ae6bf01e024b93ff05d4da7ccefabf7807a52a38e875"},
      {"large.c", 2, 600000, "8af1c7085bb64a9ab649be5c2cbdbe67b336e66488c4a67681ba518bb975f433"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageChecksum(c.name, codeCorpus(c.seed, c.size, CWords), Language::C), c.sha256) << c.name;
}

TEST_F(PageChecksumTest, GeneratedJavaSourceGivesTheRecordedPagesInBothModes) {
  const std::string java = codeCorpus(3, 300000, JavaWords);
  EXPECT_EQ(pageChecksum("Generated.java", java, Language::Java),
            "e04584d4de848975d34aa434d42e3499b9fb092016c75089ca72d569e3c0a76f");
  // The same text read with the C/C++ list: no class names, other keywords.
  EXPECT_EQ(pageChecksum("Generated.java", java, Language::C),
            "f2c1fb96df397807984cb3ba55824e68e7277db2b480462a2e4a0deae6894b0a");
}

TEST_F(PageChecksumTest, RawBytesGiveTheRecordedPage) {
  EXPECT_EQ(pageChecksum("noise.h", noiseCorpus(4, 300000), Language::C),
            "55bca27804f2fb00a6224741d13469980c52cbac02fc660bf4cc36749a01bfa5");
}

TEST_F(PageChecksumTest, EmptySourceGivesTheRecordedPage) {
  EXPECT_EQ(pageChecksum("empty.c", "", Language::C),
            "39dcb31d712aa0edfb6ff5e3a008ce55946b48b6e7b99232c3ca4a29a012b508");
}

}  // namespace
