// The charset a page declares: utf-8 for a source that is non-ASCII UTF-8 up
// to its Ctrl-Z, euc-kr for everything else; no other byte of the page
// depends on it.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/html_converter.h"
#include "engine/utf8_check.h"
#include "tests/engine/test_files.h"

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

// The C keyword file that both the file and the in-memory conversions read.
const std::string CppKeywords = testfiles::resource("pelkor.tok");
// The two head lines differ only in the charset and end in CR LF, so one can be swapped for the
// other in an expected page.
const std::string EucKrLine = "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\"/>\r\n";
const std::string Utf8Line = "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\r\n";
// The reader's block: sources longer than this are read ahead and rewound.
constexpr std::size_t Block = 64 * 1024;

// One source, with whether its page should declare utf-8.
struct Case {
  const char* what;
  std::string source;
  bool utf8;
};

// Repeats a 20-byte ASCII line cut to exactly size bytes, to place the next byte at a chosen
// offset. With Block - 1 bytes, the three-byte sequence starts on the block's last byte and ends
// in the next block.
std::string ascii(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "int x = 1; // plain\n";
  text.resize(size);
  return text;
}

// utf8 is true only when the bytes before the first Ctrl-Z are valid UTF-8 and hold at least one
// non-ASCII byte. That is why an empty or all-ASCII source is false, and why the last case ignores
// the \xFF after its Ctrl-Z.
const Case Cases[] = {
    {"empty", "", false},
    {"ascii only", "int main() { return 0; }\n", false},
    {"code page 949 korean", readBytes(testfiles::fixture("korean.cpp")), false},
    {"utf-8 korean comment and string", readBytes(testfiles::fixture("utf8_korean.java")), true},
    {"byte order mark", readBytes(testfiles::fixture("utf8_bom.c")), true},
    {"last sequence cut short", readBytes(testfiles::fixture("utf8_cut.c")), false},
    {"valid before ctrl-z stray bytes after", readBytes(testfiles::fixture("utf8_ctrlz.c")), true},
    {"sequence cut by ctrl-z", "/* \xED\x95\x1A\x9C */\n", false},
    {"crlf lines", "// \xED\x95\x9C\r\nint x;\r\n", true},
    {"overlong two-byte slash", "/* \xC0\xAF */\n", false},
    {"overlong three-byte", "/* \xE0\x80\xAF */\n", false},
    {"overlong four-byte", "/* \xF0\x8F\xBF\xBF */\n", false},
    {"surrogate", "/* \xED\xA0\x80 */\n", false},
    {"past the last code point", "/* \xF4\x90\x80\x80 */\n", false},
    {"last code point", "/* \xF4\x8F\xBF\xBF */\n", true},
    {"four-byte emoji", "/* \xF0\x9F\x98\x80 */\n", true},
    {"lone continuation byte", "/* \x80 */\n", false},
    {"lead byte f5", "/* \xF5\x80\x80\x80 */\n", false},
    {"non-ascii only after the first block", ascii(Block + 5000) + "// \xED\x95\x9C\n", true},
    {"sequence across the block edge", ascii(Block - 1) + "\xED\x95\x9C\n", true},
    {"malformed byte far into utf-8", "// \xED\x95\x9C\n" + ascii(Block * 2) + "\xFF\n", false},
    {"utf-8 then ctrl-z then malformed beyond the first block", "// \xED\x95\x9C\n" + ascii(Block * 2) + "\x1A\xFF",
     true},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class Charset : public ::testing::TestWithParam<Case> {};

// The page as it was before any charset was chosen: a reader that cannot
// look ahead always gives euc-kr.
std::string eucKrPage(const std::string& source) {
  // The reader is attached to a stream it does not own, so writePage gets no look-ahead and always
  // writes euc-kr.
  std::FILE* stream = std::fopen(source.c_str(), "rb");
  EXPECT_NE(stream, nullptr);
  TextReader reader;
  reader.attach(stream);
  KeywordList keywords;
  KeywordList classNames;
  TextReader keywordText;
  keywordText.open(CppKeywords.c_str());
  readKeywordText(keywords, classNames, keywordText, Language::C);
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  HtmlConverter::writePage(reader, Language::C, keywords, classNames, writer);
  writer.close();
  reader.close();
  // The reader is closed before the stream it was attached to.
  std::fclose(stream);
  return page;
}

TEST_P(Charset, HeadDeclaresItAndNothingElseChanges) {
  const Case& c = GetParam();
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("source.c");
  writeBytes(source, c.source);

  // The expected page is this euc-kr page, with only the head line swapped when the case is UTF-8.
  std::string expected = eucKrPage(source);
  ASSERT_NE(expected.find(EucKrLine), std::string::npos);
  if (c.utf8) expected.replace(expected.find(EucKrLine), EucKrLine.size(), Utf8Line);

  HtmlConverter converter;
  ASSERT_EQ(converter.convert(source.c_str(), CppKeywords.c_str(), Language::C), 1);
  EXPECT_EQ(readBytes(source + ".html"), expected) << "from the file";
  // The file path and the in-memory path must give the same bytes.
  EXPECT_EQ(testfiles::pageFor(c.source, readBytes(CppKeywords), Language::C), expected) << "from bytes in memory";

  // The check sees only the bytes before the first Ctrl-Z, as the expected charset does. Feeding
  // one byte at a time splits every sequence across calls, as a block edge would.
  Utf8Check check;
  check.feed(reinterpret_cast<const unsigned char*>(c.source.data()),
             c.source.find('\x1A') == std::string::npos ? c.source.size() : c.source.find('\x1A'));
  EXPECT_EQ(check.isNonAsciiUtf8(), c.utf8) << "fed whole";
  Utf8Check byteByByte;
  // When there is no Ctrl-Z, npos keeps the whole source.
  for (char byte : c.source.substr(0, c.source.find('\x1A'))) {
    const unsigned char one = static_cast<unsigned char>(byte);
    byteByByte.feed(&one, 1);
  }
  EXPECT_EQ(byteByByte.isNonAsciiUtf8(), c.utf8) << "fed a byte at a time";
}

INSTANTIATE_TEST_SUITE_P(Table, Charset, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return testfiles::caseName(row.param.what); });

}  // namespace
