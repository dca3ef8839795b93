// The lines a reader counts while a page is written from it, against the
// lines of the text that a plain reading delivers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/html5_writer.h"
#include "engine/html_converter.h"
#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "tests/engine/test_files.h"

namespace {

struct LineCase {
  const char* what;
  std::string bytes;
  std::uint64_t lines;
};

// The plain count: the text as get() delivers it, its line breaks and an
// unfinished last line.
std::uint64_t plainLineCount(const std::string& path) {
  TextReader reader;
  if (!reader.open(path.c_str())) return 0;
  std::string text;
  for (int c = reader.get(); c != TextReader::EndOfText; c = reader.get()) text += static_cast<char>(c);
  const auto breaks = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

const std::string Block(64 * 1024, 'a');
// Beyond ASCII and well-formed: the reader reads the whole text ahead
// before the page begins, and starts again.
const std::string Hangul = "\xED\x95\x9C";

class LineCount : public testing::TestWithParam<LineCase> {};

// The reader's count after a page of kind `write` was written from the file.
template <class Write>
std::uint64_t countedLines(const std::string& path, Write write) {
  TextReader reader;
  reader.countLines();
  EXPECT_TRUE(reader.open(path.c_str()));
  KeywordList keywords;
  KeywordList classNames;
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  write(reader, keywords, classNames, writer);
  writer.close();
  return reader.lineCount();
}

TEST_P(LineCount, CountsTheLinesOfTheTextAPageIsWrittenFrom) {
  const LineCase& c = GetParam();
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("source.c");
  testfiles::writeBytes(path, c.bytes);
  const std::uint64_t lines =
      countedLines(path, [](TextReader& reader, KeywordList& keywords, KeywordList& classNames, TextWriter& writer) {
        HtmlConverter::writePage(reader, Language::C, keywords, classNames, writer);
      });
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(lines, plainLineCount(path));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineCount,
    testing::Values(LineCase{"Empty", "", 0}, LineCase{"OneUnfinished", "int x;", 1},
                    LineCase{"OneFinished", "int x;\n", 1}, LineCase{"BlankLines", "\n\n\n", 3},
                    LineCase{"LastUnfinished", "a\nb", 2}, LineCase{"CrLf", "a\r\nb\r\n", 2},
                    LineCase{"LoneCrIsNoBreak", "a\rb\r", 1}, LineCase{"CtrlZEndsTheText", "a\nb\x1a\nc\nd\n", 2},
                    LineCase{"CtrlZAfterBreak", "a\n\x1a", 1}, LineCase{"CtrlZFirst", "\x1a\n\n", 0},
                    LineCase{"CrLfAcrossBlocks", Block.substr(1) + "\r\nb\n", 2},
                    LineCase{"ManyBlocks", std::string(200000, '\n') + "x", 200001},
                    LineCase{"ReadAheadThenAgain", Hangul + "\n" + std::string(150000, 'b') + "\n\n", 3},
                    LineCase{"ReadAheadCtrlZInLaterBlock", Hangul + Block + "\n\x1a\n\n", 1},
                    // Read as code page 949, and as windows-1252, by the HTML5 page.
                    LineCase{"Cp949", "/* \xC7\xD1\xB1\xDB */\nint x;\n" + Block + "\nx", 4},
                    LineCase{"Latin1", "caf\xE9\nna\xEFve\n" + Block + "\n", 3}),
    [](const auto& row) { return std::string(row.param.what); });

// The HTML5 page reads its source decoded to UTF-8: the lines are those of
// the decoded text, counted once however the charset was found.
TEST_P(LineCount, CountsTheLinesOfTheTextAnHtml5PageIsWrittenFrom) {
  const LineCase& c = GetParam();
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("source.c");
  testfiles::writeBytes(path, c.bytes);
  const std::uint64_t lines =
      countedLines(path, [](TextReader& reader, KeywordList& keywords, KeywordList& classNames, TextWriter& writer) {
        HtmlConverter::writeHtml5Page(reader, Language::C, keywords, classNames, Html5Options(), "", writer);
      });
  EXPECT_EQ(lines, c.lines);
}

TEST(LineCount, NothingCountedUnlessAsked) {
  const std::string text = "a\nb\n";
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  while (reader.get() != TextReader::EndOfText) {
  }
  EXPECT_EQ(reader.lineCount(), 0u);
}

}  // namespace
