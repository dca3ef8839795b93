// The index page of a -d run: links, escaping, the tree's order and nesting,
// and the totals.

#include "cli/index_page.h"

#include "cli/file_system.h"
#include "cli/run_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace {

// The UTF-8 bytes of U+FFFD, which the escaping test expects once for each byte of a name that it
// cannot show as it is.
const std::string Replacement = "\xEF\xBF\xBD";

// A value below 1024 stays in bytes with no decimal, and from 1024 up it is divided to one
// decimal: 1536 / 1024 = 1.5 gives "1.5 KiB". UINT64_MAX checks that grouping by threes still
// works at the top of the range.
TEST(IndexNumbers, ThousandsAndSizes) {
  EXPECT_EQ(withThousands(0), "0");
  EXPECT_EQ(withThousands(999), "999");
  EXPECT_EQ(withThousands(1000), "1,000");
  EXPECT_EQ(withThousands(1234567), "1,234,567");
  EXPECT_EQ(withThousands(UINT64_MAX), "18,446,744,073,709,551,615");
  EXPECT_EQ(shortSize(0), "0 B");
  EXPECT_EQ(shortSize(1023), "1023 B");
  EXPECT_EQ(shortSize(1024), "1.0 KiB");
  EXPECT_EQ(shortSize(1536), "1.5 KiB");
  EXPECT_EQ(shortSize(5u << 20), "5.0 MiB");
  EXPECT_EQ(shortSize(std::uint64_t{3} << 30), "3.0 GiB");
}

// Builds an entry with one line, one byte and C unless told otherwise, filled in the order page,
// language, lines, size.
IndexEntry entry(std::string page, std::uint64_t lines = 1, std::uint64_t size = 1, Language language = Language::C) {
  return {std::move(page), language, lines, size};
}

// Folders come before files at every level, so lib/sub/x.c comes first and the top-level files
// come last. Names compare without case first, with case only breaking ties: "A.c" before "a.c"
// before "B.c", and "lib" before "Lib2".
TEST(IndexOrder, FoldersFirstThenFilesByNameCaseSetAside) {
  std::vector<IndexEntry> entries = {entry("z.c.html"),         entry("lib/b.c.html"), entry("Lib2/a.h.html"),
                                     entry("lib/sub/x.c.html"), entry("a.c.html"),     entry("B.c.html"),
                                     entry("lib/A.c.html"),     entry("A.c.html")};
  // Sorts the vector in place.
  sortIntoTreeOrder(entries);
  std::vector<std::string> pages;
  for (const IndexEntry& e : entries) pages.push_back(e.page);
  EXPECT_EQ(pages, (std::vector<std::string>{"lib/sub/x.c.html", "lib/A.c.html", "lib/b.c.html", "Lib2/a.h.html",
                                             "A.c.html", "a.c.html", "B.c.html", "z.c.html"}));
}

// The page reduced to its tree: "name/ (files, lines, size) {" for a folder
// opened, "}" for one closed, "name -> href [language, lines, size]" for a
// file.
std::string outline(const std::string& page) {
  // Three alternatives: a folder opening fills groups 1 to 4, a folder closing fills none, and a
  // file fills groups 5 to 9. Any other markup is skipped, so a change to these exact shapes makes
  // items disappear from the outline.
  static const std::regex item(
      "<li class=\"dir\"><details open><summary><span class=\"name\">([^<]*)</span>"
      "<span class=\"kind\">([^<]*)</span><span class=\"num\">([^<]*)</span><span class=\"num\">([^<]*)</span>"
      "</summary>\n<ul>\n"
      "|</ul></details></li>\n"
      "|<li class=\"file\"><a class=\"name\" href=\"([^\"]*)\">([^<]*)</a>"
      "<span class=\"kind\">([^<]*)</span><span class=\"num\">([^<]*)</span><span class=\"num\">([^<]*)</span>"
      "</li>\n");
  std::string text;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The first group set tells which alternative matched: group 1 means a folder, group 5 means a
    // file, and neither means a closing tag.
    if (m[1].matched)
      text += m[1].str() + " (" + m[2].str() + ", " + m[3].str() + ", " + m[4].str() + ") {\n";
    else if (m[5].matched)
      text += m[6].str() + " -> " + m[5].str() + " [" + m[7].str() + ", " + m[8].str() + ", " + m[9].str() + "]\n";
    else
      text += "}\n";
  }
  return text;
}

// Folder totals add up everything below them. For src, lines are 1200+30+5+7 = 1242 and bytes are
// 40000+2048+60+70 = 42178, and 42178/1024 is about 41.2 KiB. For net, 40060 bytes gives 39.1 KiB.
// The whole run has 42279 bytes (41.3 KiB) and 1253 lines.
TEST(IndexPage, NestsFoldersWithTheirTotalsAndLinksEveryPage) {
  std::vector<IndexEntry> entries = {
      entry("top.c.html", 10, 100),
      entry("src/net/socket.c.html", 1200, 40000),
      entry("src/Main.java.html", 30, 2048, Language::Java),
      entry("src/net/http/get.c.html", 5, 60),
      entry("src/util.h.html", 7, 70),
      entry("docs/x.c.html", 1, 1),
  };
  // The first argument is the name shown in the title.
  const std::string page = indexPage("out", entries);
  EXPECT_EQ(outline(page),
            "docs/ (1 file, 1, 1 B) {\n"
            "x.c -> docs/x.c.html [C/C++, 1, 1 B]\n"
            "}\n"
            "src/ (4 files, 1,242, 41.2 KiB) {\n"
            "net/ (2 files, 1,205, 39.1 KiB) {\n"
            "http/ (1 file, 5, 60 B) {\n"
            "get.c -> src/net/http/get.c.html [C/C++, 5, 60 B]\n"
            "}\n"
            "socket.c -> src/net/socket.c.html [C/C++, 1,200, 39.1 KiB]\n"
            "}\n"
            "Main.java -> src/Main.java.html [Java, 30, 2.0 KiB]\n"
            "util.h -> src/util.h.html [C/C++, 7, 70 B]\n"
            "}\n"
            "top.c -> top.c.html [C/C++, 10, 100 B]\n");
  EXPECT_NE(page.find("<p class=\"totals\">6 files, 1,253 lines, 41.3 KiB (42,279 bytes)</p>"), std::string::npos);
  EXPECT_NE(page.find("<title>Index of out</title>"), std::string::npos);
}

// Link targets are percent-encoded byte by byte, including space, '#', '?', '"' and non-ASCII
// bytes. Shown text uses HTML entities and keeps valid UTF-8 such as "café" as it is.
TEST(IndexPage, EscapesNamesInLinksAndText) {
  // A name shows as a page's title shows it: a byte that is no UTF-8 and a
  // C1 control as U+FFFD, another control by its picture.
  std::vector<IndexEntry> entries = {entry("a b/#1 <x>&\"?.c.html"), entry("caf\xC3\xA9/\xFF\xC2\x85\x01.c.html")};
  // The run's name is escaped in the title as well.
  const std::string page = indexPage("a<b", entries);
  EXPECT_EQ(outline(page),
            "a b/ (1 file, 1, 1 B) {\n"
            "#1 &lt;x&gt;&amp;&quot;?.c -> a%20b/%231%20%3Cx%3E%26%22%3F.c.html [C/C++, 1, 1 B]\n"
            "}\n"
            "caf\xC3\xA9/ (1 file, 1, 1 B) {\n" +
                Replacement + Replacement + "\xE2\x90\x81.c -> caf%C3%A9/%FF%C2%85%01.c.html [C/C++, 1, 1 B]\n" +
                "}\n");
  EXPECT_NE(page.find("<title>Index of a&lt;b</title>"), std::string::npos);
}

// With no entries there are zero totals with no byte count in parentheses, a "No pages."
// paragraph, and no list at all.
TEST(IndexPage, EmptyRunSaysSo) {
  std::vector<IndexEntry> entries;
  const std::string page = indexPage("out", entries);
  EXPECT_NE(page.find("<p class=\"totals\">0 files, 0 lines, 0 B</p>"), std::string::npos);
  EXPECT_NE(page.find("<p>No pages.</p>"), std::string::npos);
  EXPECT_EQ(page.find("<ul"), std::string::npos);
}

// A count of exactly one takes the singular "file" and "line".
TEST(IndexPage, OneFileAndOneLineAreSingular) {
  std::vector<IndexEntry> entries = {entry("a.c.html", 1, 2000)};
  const std::string page = indexPage("out", entries);
  EXPECT_NE(page.find("<p class=\"totals\">1 file, 1 line, 2.0 KiB (2,000 bytes)</p>"), std::string::npos);
}

}  // namespace

namespace {

// The page an entry links to is relative to the run folder, uses '/' separators and is not yet
// escaped. The way back climbs one ".." per folder below the run folder, and its folder also uses
// '/' with no trailing separator.
TEST(RunIndex, LinksEveryPageRelativelyAndLeadsBackFromIt) {
  // The run folder is given ending in the platform's separator.
  const std::string dir = "out" + std::string(1, PathSeparator);
  RunIndex index(dir);
  EXPECT_EQ(index.path(), dir + "index.html");
  EXPECT_TRUE(index.isIndex(dir + "index.html"));
  EXPECT_FALSE(index.isIndex(dir + "index.c.html"));
  const std::string deep = dir + "src" + PathSeparator + "net" + PathSeparator + "a b.c.html";
  EXPECT_EQ(index.entryFor(deep, Language::C, 3, 4).page, "src/net/a b.c.html");
  const RunIndex::WayBack fromDeep = index.wayBackFrom(deep);
  EXPECT_EQ(fromDeep.href, "../../index.html");
  EXPECT_EQ(fromDeep.folder, "out/src/net");
  const RunIndex::WayBack fromTop = index.wayBackFrom(dir + "a.c.html");
  EXPECT_EQ(fromTop.href, "index.html");
  EXPECT_EQ(fromTop.folder, "out");
}

}  // namespace
