// The text a page shows beside its code (titles, names, paths) and the links
// to pages: rows of bytes and what the page holds for them.

#include "engine/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD";

struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

class PercentEncoded : public testing::TestWithParam<TextCase> {};

TEST_P(PercentEncoded, LeavesOnlyUnreservedBytesAndSeparators) {
  EXPECT_EQ(percentEncoded(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PercentEncoded,
    testing::Values(TextCase{"Plain", "a-b_c.~1.c.html", "a-b_c.~1.c.html"},
                    TextCase{"Folders", "src/util/x.h.html", "src/util/x.h.html"},
                    TextCase{"BlankHashQuestion", "my file#1?.c.html", "my%20file%231%3F.c.html"},
                    // A colon in the first segment would read as a scheme.
                    TextCase{"Colon", "a:b.c.html", "a%3Ab.c.html"},
                    TextCase{"PercentPlusAmpersand", "100%/c++&x.c.html", "100%25/c%2B%2B%26x.c.html"},
                    TextCase{"QuotesAndAngles", "\"<'>\".c", "%22%3C%27%3E%22.c"},
                    TextCase{"Backslash", "a\\b.c", "a%5Cb.c"}, TextCase{"Utf8", "caf\xC3\xA9.c", "caf%C3%A9.c"},
                    TextCase{"BadBytes", "\xFF\x80\x01.c", "%FF%80%01.c"},
                    TextCase{"C1ControlAndNoncharacter", "\xC2\x85\xEF\xBF\xBE", "%C2%85%EF%BF%BE"}),
    [](const auto& row) { return row.param.name; });

class HtmlText : public testing::TestWithParam<TextCase> {};

TEST_P(HtmlText, ShowsTheBytesAsTheCodeDoes) {
  EXPECT_EQ(htmlText(GetParam().in), GetParam().out);
  // The same into a page being written, which writes LF as CR LF.
  std::string written;
  TextWriter writer;
  writer.attach(&written);
  writeHtmlText(writer, GetParam().in);
  writer.close();
  std::string expected;
  for (char c : GetParam().out) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(written, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HtmlText,
    testing::Values(
        TextCase{"Plain", "main.c", "main.c"}, TextCase{"Special", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
        TextCase{"Utf8Kept", "caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x98\x80 \xEF\xBB\xBF",
                 "caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x98\x80 \xEF\xBB\xBF"},
        // White space as it is; every other control by its picture.
        TextCase{"WhiteSpace", "a\tb\nc\rd\fe", "a\tb\nc\rd\fe"},
        TextCase{"Controls", std::string("a\x01\x1A\x1F\x7F", 5) + std::string(1, '\0'),
                 "a\xE2\x90\x81\xE2\x90\x9A\xE2\x90\x9F\xE2\x90\xA1\xE2\x90\x80"},
        TextCase{"C1Controls", "\xC2\x80\xC2\x85\xC2\x9F\xC2\xA0", R + R + R + "\xC2\xA0"},
        // U+FDD0 to U+FDEF, and the two last of the first plane, of one
        // beyond it and of the last; their neighbours are characters.
        TextCase{"Noncharacters",
                 "\xEF\xB7\x90\xEF\xB7\xAF\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x9F\xBF\xBE\xF3\xAF\xBF\xBF\xF4\x8F\xBF\xBE"
                 "\xF4\x8F\xBF\xBF",
                 R + R + R + R + R + R + R + R},
        TextCase{"NeighboursOfNoncharacters", "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBD\xF0\xA0\x80\x80",
                 "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBD\xF0\xA0\x80\x80"},
        // Bytes that are no UTF-8: one U+FFFD for the part of a sequence
        // that begins well, one for each other byte.
        TextCase{"LoneByte",
                 "a\xFF"
                 "b",
                 "a" + R + "b"},
        TextCase{"Cp949Hangul", "\xC7\xD1.c", R + R + ".c"}, TextCase{"CutShort", "a\xE2\x82", "a" + R},
        TextCase{"CutShortBeforeMore", "\xF0\x9F\x98z", R + "z"}, TextCase{"Overlong", "\xC0\xAF", R + R},
        TextCase{"Surrogate", "\xED\xA0\x80", R + R + R}, TextCase{"PastUnicode", "\xF4\x90\x80\x80", R + R + R + R}),
    [](const auto& row) { return row.param.name; });

}  // namespace
