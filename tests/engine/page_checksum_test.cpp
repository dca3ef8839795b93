// The pages of a fixed, generated corpus (tests/engine/generated_corpus.h),
// pinned by their SHA-256, so that any change to how pages are made that
// alters a single byte shows up here. The checksums were taken from the
// engine before any work on its speed, and renewed when a `"` after a word,
// a number or a "/" came to open a string (the generated code glues literals
// to words), and when literals came to end at their line, a `'` after a
// keyword to open one and digit separators to stay in numbers (it leaves
// literals open, glues quotes to keywords and numbers, and the raw bytes
// are full of quotes); the reference lexer (reference_lexer_test.cpp) checks
// the same corpus against the table itself, so a renewal cannot hide a fault
// of the fast paths. `sha256sum` of a page file gives the same value, so a
// failure can be followed up from the shell.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/html_converter.h"
#include "resources/keyword_data.h"
#include "tests/engine/generated_corpus.h"

namespace {

using generated::codeCorpus;
using generated::CWords;
using generated::JavaWords;
using generated::noiseCorpus;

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
      {"large.c", 2, 600000, "9c140e05c7b2b24f42163f6a95778be283c342a20f0f3fedb90c0d6cc5bda6f3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageChecksum(c.name, codeCorpus(c.seed, c.size, CWords), Language::C), c.sha256) << c.name;
}

TEST_F(PageChecksumTest, GeneratedJavaSourceGivesTheRecordedPagesInBothModes) {
  const std::string java = codeCorpus(3, 300000, JavaWords);
  EXPECT_EQ(pageChecksum("Generated.java", java, Language::Java),
            "52357a68288e2663fc2d5e8b791976928657800161ad79f26151a696c9f0f167");
  // The same text read with the C/C++ list: no class names, other keywords.
  EXPECT_EQ(pageChecksum("Generated.java", java, Language::C),
            "5710cf1013a13c3ec76bc29b0678914c1d7e747b161bbc291ac943b913602b37");
}

TEST_F(PageChecksumTest, RawBytesGiveTheRecordedPage) {
  EXPECT_EQ(pageChecksum("noise.h", noiseCorpus(4, 300000), Language::C),
            "dd4af3199366111ee3adf56b13cd2230272076ac943f19bbe2497a5832a0d838");
}

// One fixture for each of the literal rules, in the shapes real code has
// them (anonymised): what the reference lexer agrees with, pinned.
TEST_F(PageChecksumTest, LiteralFixturesGiveTheRecordedPages) {
  struct Case {
    const char* name;
    Language language;
    const char* sha256;
  };
  const Case cases[] = {
      {"raw_regex.cpp", Language::C, "9bedbf8b364fa7227e7ce7c02306d32972f2629b442e76ee0c87eb74041961d6"},
      {"raw_json.cpp", Language::C, "edc956e4aa5874ee4ead87780af826770ac92685e7103a49ebe4cfec3eb64435"},
      {"literal_operator.cpp", Language::C, "b5010ed32434058314325259a3bb4e8ffbac1591c99b713b04cb92d03defcde5"},
      {"TextBlocks.java", Language::Java, "9ccbdbf8d675780522b8fbbb2651cc33f4cb4955df5fe54f15b88df28f9ef84c"},
      // Quotes that are no literals, or open one right after a word or a
      // number: each colours its own line at most.
      {"QuoteAfterKeyword.java", Language::Java, "15c82473de02f1d37e6dee31ee786f3b22f79887f47f7025717baa1cd7594275"},
      {"quote_after_keyword.c", Language::C, "4a8d4d924a3cb010aea51307c8a3451e856a65812dcbc3fd5de9013ae13e9761"},
      {"digit_separators.h", Language::C, "5ec18d6d6cd6484fb83488d5bbd489dcaad50f6e430276f1ddf867659657b5a0"},
      {"directive_prose.c", Language::C, "b434e2577433e9c5934e15e1fd8e16bb6c936afc4155b9fc48cd182b7ab7ba28"},
  };
  for (const Case& c : cases) {
    const std::string fixture = std::string(CHROMARK_SOURCE_DIR) + "/tests/engine/fixtures/" + c.name;
    std::FILE* file = std::fopen(fixture.c_str(), "rb");
    ASSERT_NE(file, nullptr) << fixture;
    std::string bytes;
    char block[4096];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
    std::fclose(file);
    EXPECT_EQ(pageChecksum(c.name, bytes, c.language), c.sha256) << c.name;
  }
}

// The HTML5 page of the same corpus and fixtures, with the lists it
// carries: any change to its markup, its stylesheet or its reading of the
// code shows here, apart from the classic page's. Renewed when the HTML5
// page came to read numbers whole, spaced directives as one, the marked
// characters of comments and literals as text and messages as prose.
std::string html5PageChecksum(const std::string& bytes, Language language) {
  KeywordList keywords;
  KeywordList classNames;
  const KeywordData data = currentKeywords(language);
  TextReader lists;
  lists.openBytes(data.bytes, data.size);
  readKeywordText(keywords, classNames, lists, language);
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  Html5Options options;
  options.title = "checksum";
  HtmlConverter::writeHtml5Page(reader, language, keywords, classNames, options, {}, writer);
  writer.close();
  Sha256 hash;
  hash.add(reinterpret_cast<const unsigned char*>(page.data()), page.size());
  return hash.hex();
}

std::string fixtureBytes(const std::string& name) {
  const std::string fixture = std::string(CHROMARK_SOURCE_DIR) + "/tests/engine/fixtures/" + name;
  std::FILE* file = std::fopen(fixture.c_str(), "rb");
  if (file == nullptr) return "<no fixture " + name + ">";
  std::string bytes;
  char block[4096];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
  std::fclose(file);
  return bytes;
}

TEST(Html5PageChecksum, GeneratedSourcesAndFixturesGiveTheRecordedPages) {
  struct Case {
    const char* name;
    std::string bytes;
    Language language;
    const char* sha256;
  };
  const Case cases[] = {
      {"small.c", codeCorpus(1, 4000, CWords), Language::C,
       "f22106944b1c048245aa0d7f3ec39c98fbf9af35b1393ffea9ffbc4f08f9a147"},
      {"large.c", codeCorpus(2, 600000, CWords), Language::C,
       "086a32810c445a6eb66344a418fd7c1656d557b7c2a8f33336d7b76e59959f69"},
      {"Generated.java", codeCorpus(3, 300000, JavaWords), Language::Java,
       "143f4f046a7344e28fdda8af5815a6229380c460e794af58e800b24b5e381b0e"},
      {"noise.h", noiseCorpus(4, 300000), Language::C,
       "5305e930c88725f804e9b4cb9b344507e14b9c61e6d287afb6e1e5f80c5cdeb7"},
      {"raw_regex.cpp", fixtureBytes("raw_regex.cpp"), Language::C,
       "db39b025b6720bd34186d02cfed8f9c73568ed5c19cdd131d0bb30e237430961"},
      {"raw_json.cpp", fixtureBytes("raw_json.cpp"), Language::C,
       "4106d549e073922510b28e941b48fd5bf229ae8769ba17316d70eacebc475c9c"},
      {"literal_operator.cpp", fixtureBytes("literal_operator.cpp"), Language::C,
       "a1c139b8300e78df4c907d6b8a84e4620f61dcf0380781de37f6a7b9c3c63b9c"},
      {"TextBlocks.java", fixtureBytes("TextBlocks.java"), Language::Java,
       "abd236a94478a9cda8c9ccc3951ea6f9b76d8d8c5e05e2615d7e04ae9aa4cc86"},
      {"QuoteAfterKeyword.java", fixtureBytes("QuoteAfterKeyword.java"), Language::Java,
       "8ca019156ff225ba5692f0dbede73f5295285a56ba0eaa30aa8674af665921f0"},
      {"quote_after_keyword.c", fixtureBytes("quote_after_keyword.c"), Language::C,
       "7227af84389150a9b336734662acbf2860f41caa8cd5c09866f07a5e08005039"},
      {"digit_separators.h", fixtureBytes("digit_separators.h"), Language::C,
       "aea584fcc037fdaa6858009c427ef4a4c77cfec176858a9a7cab98a0926df91b"},
      {"directive_prose.c", fixtureBytes("directive_prose.c"), Language::C,
       "b9f572d941b8d3873d4db893a7e51be79162a237c64a0bdffc078c2310f5083c"},
      {"directives.c", fixtureBytes("directives.c"), Language::C,
       "6f0c0f7e587550dd1c4f8233ad68f05beca06b8247ff328fe97bec751aaad205"},
      {"utf8_korean.java", fixtureBytes("utf8_korean.java"), Language::Java,
       "9f28596db952f2ce1871e5cf82c5a56147f4d36559ba0b8a356f3b649163b812"},
      {"korean.cpp", fixtureBytes("korean.cpp"), Language::C,
       "4efbb90bf2f3e5a23449a5b396e1ce9b9ed3579da232849703a7ea4a7dff9b53"},
      {"crlf.c", fixtureBytes("crlf.c"), Language::C,
       "aa4f807a826374835751aaa1c7ca25dcdfaec8fabc7d8be06ec8db711be968e8"},
      // Code as its readers read it: whole numbers, spaced directives,
      // quiet comments and messages in prose.
      {"spaced_directives.h", fixtureBytes("spaced_directives.h"), Language::C,
       "8fcfb73e95785d03540acd1bdd0cf4f1761a24e90cddcdf046af01eee1458f74"},
      {"register_masks.h", fixtureBytes("register_masks.h"), Language::C,
       "3ef8f3742bce74f52dc856f7355e59896a6e154c47efe4722106c6348f2177b4"},
      {"JavadocTags.java", fixtureBytes("JavadocTags.java"), Language::Java,
       "37e6f948de24398a83b643a266c4c8dbf9c73914ae041d3b10ceb079c091a31c"},
      {"Limits.java", fixtureBytes("Limits.java"), Language::Java,
       "499a476dc8f1eada85c9a2397b1f4732b60d4e761cb4773622c49ffd5de2a6be"},
  };
  for (const Case& c : cases) EXPECT_EQ(html5PageChecksum(c.bytes, c.language), c.sha256) << c.name;
}

TEST_F(PageChecksumTest, EmptySourceGivesTheRecordedPage) {
  EXPECT_EQ(pageChecksum("empty.c", "", Language::C),
            "39dcb31d712aa0edfb6ff5e3a008ce55946b48b6e7b99232c3ca4a29a012b508");
}

}  // namespace
