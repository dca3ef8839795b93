// The page writer: the escaping of single characters, the markup of each
// token class and the whole frame of a page, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/html_converter.h"
#include "engine/html_writer.h"
#include "tests/engine/test_files.h"

namespace {

// What one writer call leaves in the page, CR LF line ends included.
template <typename Write>
std::string written(Write write) {
  std::string page;
  TextWriter out;
  out.attach(&page);
  PageWriter writer(out);
  write(writer);
  out.close();
  return page;
}

TEST(PutChar, EscapesBlanksAndMarkedCharactersOnly) {
  struct Row {
    int c;
    std::string page;
  };
  const Row rows[] = {
      {'\t', "&nbsp;&nbsp;"},
      {'\n', "<br>\r\n"},
      {' ', "&nbsp;"},
      {'&', "<font color=#008000>&#38;</font>"},
      {'<', "<font color=#008000>&#60;</font>"},
      {'=', "<font color=#008000>&#61;</font>"},
      {'>', "<font color=#008000>&#62;</font>"},
      {'|', "<font color=#008000>&#124;</font>"},
      {'"', "\""},
      {'\'', "'"},
      {'\r', "\r"},
      {'\f', "\f"},
      {'#', "#"},
      {'a', "a"},
      {0xB0, "\xB0"},
      {0xFF, "\xFF"},
  };
  for (const Row& row : rows) EXPECT_EQ(written([&](PageWriter& page) { page.putChar(row.c); }), row.page) << row.c;
}

// A run writes each byte as putChar does, stops before the first stop byte,
// and comes through whole when it outgrows the writer's buffer many times
// over (every byte escaped, the widest markup included).
TEST(PutRun, WritesAsPutCharDoesUpToTheFirstStop) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  std::string wide;
  for (int i = 0; i < 20000; ++i) wide += "|\n a";
  // Mostly letters, as comments are, with the bytes that are not copied as
  // they are at every distance from each other: long stretches go sixteen
  // bytes at a time on some processors, across the writer's chunks.
  std::string prose;
  std::uint32_t seed = 12345;
  while (prose.size() < 300000) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t stretch = (seed >> 16) % 40;
    for (std::size_t i = 0; i < stretch; ++i) prose += static_cast<char>('a' + (seed >> (i % 16)) % 26);
    prose += " \t\n&<=>|\\\"'!#(+,-./\x80\xff"[(seed >> 8) % 22];
  }
  struct Row {
    const char* name;
    std::string bytes;
    int stop;  // -1: none
  };
  std::vector<Row> rows = {
      {"every byte", every, -1},
      {"stopped at '*'", "a <*b", '*'},
      {"stopped at once", "*abc", '*'},
      {"empty", "", -1},
      {"many buffers", wide, -1},
      {"many buffers, then a stop", wide + "*tail", '*'},
      {"prose", prose, -1},
      {"prose, then a stop", prose + "*tail", '*'},
  };
  // A stop at every distance from the start: after plain letters, and after
  // letters with an escape among them.
  for (const char stop : {'*', ')', '\\', '\n'}) {
    for (std::size_t at = 0; at < 80; ++at) {
      rows.push_back({"a stop after plain bytes", std::string(at, 'q') + stop + std::string(40, 'q'), stop});
      rows.push_back({"a stop after escapes", prose.substr(0, at) + stop + prose.substr(0, 40), stop});
    }
  }
  // The stops of the lexer's runs: a "*", a ")", a quote, a backslash and a
  // line break, and every letter.
  const std::string stopSets[] = {"", "*", ")", "\"\\\n", "abcdefghijklmnopqrstuvwxyz"};
  for (const Row& row : rows) {
    for (const std::string& extraStops : stopSets) {
      RunStops stops{};
      if (row.stop >= 0) stops[row.stop] = true;
      for (char c : extraStops) stops[static_cast<unsigned char>(c)] = true;
      const PageRun pageRun = PageWriter::makeRun(stops);
      const auto* from = reinterpret_cast<const unsigned char*>(row.bytes.data());
      const auto* end = from + row.bytes.size();
      std::size_t expectedLength = 0;
      while (expectedLength < row.bytes.size() && !stops[static_cast<unsigned char>(row.bytes[expectedLength])])
        ++expectedLength;
      const unsigned char* stoppedAt = nullptr;
      const std::string run = written([&](PageWriter& page) { stoppedAt = page.putRun(from, end, pageRun); });
      const std::string oneByOne = written([&](PageWriter& page) {
        for (std::size_t i = 0; i < expectedLength; ++i) page.putChar(static_cast<unsigned char>(row.bytes[i]));
      });
      ASSERT_EQ(stoppedAt - from, static_cast<std::ptrdiff_t>(expectedLength)) << row.name << ", stops " << extraStops;
      ASSERT_EQ(run, oneByOne) << row.name << ", stops " << extraStops;
    }
  }
}

TEST(PageBody, TextOutsideTokensIsEscapedCharacterByCharacter) {
  EXPECT_EQ(testfiles::bodyOf(testfiles::pageFor("a <b>\t", "", Language::C)),
            "a&nbsp;<font color=#008000>&#60;</font>b<font color=#008000>&#62;</font>&nbsp;&nbsp;");
}

TEST(TokenMarkup, EachOperationWritesItsText) {
  struct Row {
    const char* name;
    void (PageWriter::*write)();
    const char* page;
  };
  const Row rows[] = {
      {"openCode", &PageWriter::openCode, "<code>\r\n"},
      {"closeCode", &PageWriter::closeCode, "</code>\r\n"},
      {"openComment", &PageWriter::openComment, "<font color=#3f7f5f><i>"},
      {"closeComment", &PageWriter::closeComment, "</i></font>"},
      {"openDirective", &PageWriter::openDirective, "<font color=#007f00><b>"},
      {"closeDirective", &PageWriter::closeDirective, "</b></font>"},
      {"openKeyword", &PageWriter::openKeyword, "<font color=#0000ff><b>"},
      {"closeKeyword", &PageWriter::closeKeyword, "</b></font>"},
      {"openClassName", &PageWriter::openClassName, "<font color=#FF0000>"},
      {"closeClassName", &PageWriter::closeClassName, "</font>"},
      {"openCharLiteral", &PageWriter::openCharLiteral, "<font color=#0000bb>"},
      {"closeCharLiteral", &PageWriter::closeCharLiteral, "</font>"},
      {"openStringLiteral", &PageWriter::openStringLiteral, "<font color=#808080>"},
      {"closeStringLiteral", &PageWriter::closeStringLiteral, "</font>"},
      {"openNumber", &PageWriter::openNumber, "<font color=#ff0000>"},
      {"closeNumber", &PageWriter::closeNumber, "</font>"},
  };
  for (const Row& row : rows) EXPECT_EQ(written([&](PageWriter& page) { (page.*row.write)(); }), row.page) << row.name;
}

// The whole page of an empty source: the four fixed blocks around an empty
// code element.
const std::string EmptyPage =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html><head>\r\n"
    "<title></title>\r\n"
    "  <style type=\"text/css\">\r\n"
    "    <!--code { font-family: Courier New, Courier; font-size: 10pt; margin: 0px; }-->\r\n"
    "  </style>\r\n"
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\"/>\r\n"
    "</head><body> \r\n"
    "\r\n"
    "<div align=\"left\" class=\"java\">\r\n"
    "<table border=\"0\" cellpadding=\"3\" cellspacing=\"0\" bgcolor=\"#ffffff\">\r\n"
    "   <tr>\r\n"
    "  <!-- start source code -->\r\n"
    "   <td nowrap=\"nowrap\" valign=\"top\" align=\"left\">\r\n"
    "\r\n"
    "<code>\r\n"
    "</code>\r\n"
    "\r\n"
    "\r\n"
    "   </td>\r\n"
    "  <!-- end source code -->\r\n"
    "   </tr>\r\n"
    "</table>\r\n"
    "</div>\r\n"
    "<!-- =       END of automatically generated HTML code       = -->\r\n"
    "<!-- ======================================================== -->\r\n"
    "</body></html>\r\n";

TEST(PageFrame, EmptySourceGivesTheWholeFrame) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("empty.c");
  testfiles::writeBytes(source, "");
  HtmlConverter converter;
  ASSERT_EQ(converter.convert(source.c_str(), testfiles::resource("pelkor.tok").c_str(), Language::C), 1);
  EXPECT_EQ(testfiles::readBytes(source + ".html"), EmptyPage);
}

TEST(PageFrame, LinesHaveTheirExactLengths) {
  // The frame of the page written for an empty source. Lengths before the
  // line ends are widened to CR LF: the whitespace of every frame line is
  // fixed.
  const int lengths[] = {122, 13, 16, 26, 85, 11, 72, 16, 32, 69, 8, 29, 51, 7, 8, 2, 9, 27, 9, 9, 7, 66, 66, 15};
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("empty.c");
  testfiles::writeBytes(source, "");
  HtmlConverter converter;
  ASSERT_EQ(converter.convert(source.c_str(), testfiles::resource("pelkor.tok").c_str(), Language::C), 1);
  const std::string page = testfiles::readBytes(source + ".html");
  std::string frame;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\r') frame += page[i];
  }
  // Blocks that end in an empty line count it with their last line.
  std::size_t start = 0;
  for (int length : lengths) {
    std::size_t end = frame.find('\n', start) + 1;
    while (end < frame.size() && frame[end] == '\n' && length > static_cast<int>(end - start)) ++end;
    EXPECT_EQ(static_cast<int>(end - start), length) << frame.substr(start, end - start);
    start = end;
  }
  EXPECT_EQ(start, frame.size());
}

}  // namespace
