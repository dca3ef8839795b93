// The lexer takes words, numbers and the text between tokens straight from
// the reader's block. Every token, put at each offset across the edge of a
// block, has to give the page that the same source gives read from memory
// in one piece, and a word-character scan has to find what the character
// classes say, wherever the bytes lie.

#include <gtest/gtest.h>

#include <string>

#include "engine/char_classes.h"
#include "tests/engine/test_files.h"

namespace {

// The reader's block.
constexpr std::size_t Block = 64 * 1024;

const std::string Keywords = "int\r\nreturn\r\n//class\r\nString\r\n";

struct Token {
  const char* what;
  std::string text;
  Language language = Language::Java;
};

const Token Tokens[] = {
    {"words and a number", "foo bar(baz, 12.5e3);"},
    {"keyword and class name", "int x; String s; return"},
    {"hex number", "0x1F2e+x"},
    {"word before CR LF", "name\r\nnext"},
    {"word before a lone CR", "name\rnext"},
    {"word before Ctrl-Z", "name\x1A tail"},
    {"directive and comment", "#define NAME value // c\n"},
    {"block comment", "/* a * b **/ return 1;"},
    {"string and character", "\"a\\\"b\" 'c'"},
    {"long identifier", "a_b_c1234567890_long_identifier_of_more_than_sixteen_bytes(x)"},
    {"512 letters", std::string(512, 'a') + " end"},
    {"513 letters", std::string(513, 'b') + " end"},
    // What a quote after a word opens is decided by looking ahead of it.
    {"raw string", "R\"xy(a \"q\" \\ b)x)xy\"; int", Language::C},
    {"raw string over CR LF", "u8R\"(a\r\nb)\" x", Language::C},
    {"raw-string delimiter of 17", "R\"abcdefghijklmnopq(a\"b)abcdefghijklmnopq\" int", Language::C},
    {"prefixed literals", "L\"a\" u8'b' x\"c\" 1\"d\" 1'0", Language::C},
    {"text block", "s = \"\"\"  \r\n  a \"q\" \\\"\"\" b\n  \"\"\"; int"},
    {"no text block", "\"\"\" x\n\"\"\"x\"\"\""},
};

void PrintTo(const Token& token, std::ostream* os) { *os << token.what; }

class BlockEdge : public ::testing::TestWithParam<Token> {};

TEST_P(BlockEdge, ReadFromAFileGivesThePageOfTheWholeText) {
  const Token& token = GetParam();
  testfiles::ScratchFolder folder;
  const std::string keywordFile = folder.file("tumbrel.tok");
  testfiles::writeBytes(keywordFile, Keywords);
  const std::string source = folder.file("edge.java");
  // The token begins at every offset from a few bytes past the edge back to
  // where it ends a few bytes before it, after a line of blanks.
  for (std::size_t before = 0; before <= token.text.size() + 2; ++before) {
    const std::string text = std::string(Block - before - 1, ' ') + "\n" + token.text + "\nx;\n";
    testfiles::writeBytes(source, text);
    HtmlConverter converter;
    ASSERT_EQ(converter.convert(source.c_str(), keywordFile.c_str(), token.language), 1);
    ASSERT_EQ(testfiles::readBytes(source + HtmlConverter::PageSuffix),
              testfiles::pageFor(text, Keywords, token.language))
        << token.what << ", " << before << " bytes before the edge";
  }
}

INSTANTIATE_TEST_SUITE_P(Tokens, BlockEdge, ::testing::ValuesIn(Tokens),
                         [](const auto& row) { return testfiles::caseName(row.param.what); });

// Every byte value at every position of a 16-byte step, and the steps'
// tails, against the character classes one byte at a time.
TEST(SkipWordChars, StopsAtTheFirstByteThatIsNoWordCharacter) {
  for (int stopByte = 0; stopByte < 256; ++stopByte) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string bytes;
      for (std::size_t i = 0; i < length; ++i) bytes += "azAZ09_m"[i % 8];
      bytes += static_cast<char>(stopByte);
      bytes += "tail";
      const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
      const auto* end = from + bytes.size();
      const unsigned char* expected = from;
      while (expected != end && charclass::isWordChar(*expected)) ++expected;
      ASSERT_EQ(charclass::skipWordChars(from, end) - from, expected - from)
          << "byte " << stopByte << " after " << length << " word characters";
      // The same bytes cut short: the scan never passes its end.
      ASSERT_EQ(charclass::skipWordChars(from, from + length), from + length) << length;
    }
  }
}

}  // namespace
