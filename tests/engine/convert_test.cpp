// File conversion: what convert creates, returns and reads, and the text mode
// of sources and pages.

#include <gtest/gtest.h>

#include <string>

#include "engine/html_converter.h"
#include "tests/engine/test_files.h"

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

const std::string CppKeywords = testfiles::resource("pelkor.tok");
const std::string JavaKeywords = testfiles::resource("tumbrel.tok");

// Converts source text written to a file and returns the page's bytes.
std::string convertText(const testfiles::ScratchFolder& folder, const std::string& text,
                        const std::string& keywordFile = CppKeywords, Language language = Language::C) {
  const std::string source = folder.file("source.c");
  writeBytes(source, text);
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(source.c_str(), keywordFile.c_str(), language), 1);
  return readBytes(source + ".html");
}

// A path of exactly length characters naming file (in the current folder):
// "./" repeated in front makes it long without deep folders.
std::string pathOfLength(std::size_t length, const std::string& file) {
  std::string path = file;
  while (path.size() < length) path = "./" + path;
  return path;
}

TEST(Convert, WorkedLineWithTheCarriedCppList) {
  testfiles::ScratchFolder folder;
  EXPECT_EQ(testfiles::bodyOf(convertText(folder, "int x = 1;\n")),
            "<font color=#0000ff><b>int</b></font>&nbsp;x&nbsp;<font color=#008000>&#61;</font>&nbsp;"
            "<font color=#ff0000>1</font>;<br>\n");
}

TEST(Convert, EmptyPathCreatesNothing) {
  HtmlConverter converter;
  EXPECT_EQ(converter.convert("", CppKeywords.c_str(), Language::C), 0);
  EXPECT_FALSE(testfiles::exists(".html"));
}

TEST(Convert, PageThatCannotBeCreatedGivesZero) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("no-such-folder/a.c");
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(source.c_str(), CppKeywords.c_str(), Language::C), 0);
}

TEST(Convert, UnreadableSourceLeavesAnEmptyPage) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("missing.c");
  writeBytes(source + ".html", "an older page");
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(source.c_str(), CppKeywords.c_str(), Language::C), 1);
  EXPECT_TRUE(testfiles::exists(source + ".html"));
  EXPECT_EQ(readBytes(source + ".html"), "");
}

TEST(Convert, ReadsTheNamedKeywordFile) {
  // Entries are trimmed; in C/C++ mode those after "//class" are keywords too.
  testfiles::ScratchFolder folder;
  const std::string words = folder.file("words.tok");
  writeBytes(words, "while\r\n  int \r\n//class\r\nString\r\n");
  EXPECT_EQ(testfiles::bodyOf(convertText(folder, "while int String x", words)),
            "<font color=#0000ff><b>while</b></font>&nbsp;<font color=#0000ff><b>int</b></font>&nbsp;"
            "<font color=#0000ff><b>String</b></font>&nbsp;x");
}

TEST(Convert, MissingKeywordFileGivesAPageWithoutWordMarkup) {
  testfiles::ScratchFolder folder;
  EXPECT_EQ(testfiles::bodyOf(convertText(folder, "int x;\n", folder.file("none.tok"))), "int&nbsp;x;<br>\n");
}

TEST(Convert, ReplacesAnOlderLongerPage) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("source.c");
  writeBytes(source + ".html", std::string(100000, '@'));
  const std::string page = convertText(folder, "");
  EXPECT_EQ(page.size(), 802u);  // the frame alone
  EXPECT_EQ(page.find('@'), std::string::npos);
}

TEST(Convert, OneConverterServesManyCallsEachWithItsOwnLanguage) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("Main.java");
  writeBytes(source, "String s;");
  HtmlConverter converter;
  ASSERT_EQ(converter.convert(source.c_str(), JavaKeywords.c_str(), Language::Java), 1);
  EXPECT_EQ(testfiles::bodyOf(readBytes(source + ".html")), "<font color=#FF0000>String</font>&nbsp;s;");
  // The Java file read in C/C++ mode: class names are keywords.
  ASSERT_EQ(converter.convert(source.c_str(), JavaKeywords.c_str(), Language::C), 1);
  EXPECT_EQ(testfiles::bodyOf(readBytes(source + ".html")), "<font color=#0000ff><b>String</b></font>&nbsp;s;");
  // The C/C++ file read in Java mode: no class names at all.
  ASSERT_EQ(converter.convert(source.c_str(), CppKeywords.c_str(), Language::Java), 1);
  EXPECT_EQ(testfiles::bodyOf(readBytes(source + ".html")), "String&nbsp;s;");
}

TEST(Convert, CrLfSourceGivesTheSamePageAsLf) {
  testfiles::ScratchFolder folder;
  const std::string lf = convertText(folder, "#include <a.h>\n// c\nint x;\n\n");
  const std::string crlf = convertText(folder, "#include <a.h>\r\n// c\r\nint x;\r\n\r\n");
  EXPECT_EQ(crlf, lf);
}

TEST(Convert, CtrlZEndsTheSource) {
  testfiles::ScratchFolder folder;
  EXPECT_EQ(convertText(folder,
                        "int a;\n\x1a"
                        "int b;\n"),
            convertText(folder, "int a;\n"));
  EXPECT_EQ(testfiles::bodyOf(convertText(folder, "/* open \x1a */\n")), "<font color=#3f7f5f><i>/*&nbsp;open&nbsp;");
}

TEST(Convert, EveryLineFeedOfThePageIsCrLf) {
  testfiles::ScratchFolder folder;
  const std::string page = convertText(folder, "a\n\nb\rc\n");
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      EXPECT_EQ(page[i - 1], '\r') << "at " << i;
    }
  }
  // The lone CR of the source is written as it is, with no LF added.
  EXPECT_EQ(testfiles::bodyOf(page), "a<br>\n<br>\nb\rc<br>\n");
}

TEST(Convert, KoreanCommentAndStringPassUnchanged) {
  testfiles::ScratchFolder folder;
  const std::string korean = readBytes(testfiles::fixture("korean.cpp"));
  ASSERT_FALSE(korean.empty());
  const std::string page = convertText(folder, korean);
  // The comment's words in code page 949, "한국어 주석:", and the string's "안녕하세요".
  EXPECT_NE(page.find("<font color=#3f7f5f><i>/*&nbsp;\xC7\xD1\xB1\xB9\xBE\xEE&nbsp;\xC1\xD6\xBC\xAE:"),
            std::string::npos);
  EXPECT_NE(page.find("<font color=#808080>\"\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4&nbsp;"), std::string::npos);
}

TEST(Convert, SourcePathLimit) {
  // The page name must fit in 511 characters: a 506-character source path
  // is converted, a 507-character one is refused and creates nothing.
  testfiles::ScratchFolder folder;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  writeBytes("ab.c", "int x;\n");
  writeBytes("a.c", "int x;\n");
  HtmlConverter converter;

  const std::string fits = pathOfLength(506, "ab.c");
  ASSERT_EQ(fits.size(), 506u);
  EXPECT_EQ(converter.convert(fits.c_str(), CppKeywords.c_str(), Language::C), 1);
  EXPECT_EQ(testfiles::bodyOf(readBytes("ab.c.html")), "<font color=#0000ff><b>int</b></font>&nbsp;x;<br>\n");

  const std::string tooLong = pathOfLength(507, "a.c");
  ASSERT_EQ(tooLong.size(), 507u);
  EXPECT_EQ(converter.convert(tooLong.c_str(), CppKeywords.c_str(), Language::C), 0);
  EXPECT_FALSE(testfiles::exists("a.c.html"));

  std::filesystem::current_path(previous);
}

TEST(Convert, ASourceWhosePageNameNoFolderTakesGetsNoPage) {
  // A name of 252 characters is a file of its own; with ".html" it is longer
  // than any system lets one folder entry be: refused like any page that
  // cannot be written, the source left as it was.
  testfiles::ScratchFolder folder;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::string name = std::string(250, 'n') + ".c";
  writeBytes(name, "int x;\n");
  ASSERT_EQ(readBytes(name), "int x;\n");
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(name.c_str(), CppKeywords.c_str(), Language::C), 0);
  EXPECT_EQ(readBytes(name), "int x;\n");
  std::filesystem::current_path(previous);
}

}  // namespace
