// The HTML5 page and the fragment: the code block as a table of sources and
// the markup they give, the frame around it, the text of the code read back
// against the source, today's keyword lists and the charsets a source is read
// in. The markup is spelled out here on purpose, so that a typo in the
// program's own constants shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/html5_markup.h"
#include "engine/html_text.h"
#include "engine/utf8_check.h"
#include "resources/keyword_data.h"
#include "tests/engine/generated_corpus.h"
#include "tests/engine/test_files.h"

namespace {

const std::string KW = "<span class=\"kw\">";
const std::string CLS = "<span class=\"cls\">";
const std::string COM = "<span class=\"com\">";
const std::string PP = "<span class=\"pp\">";
const std::string CHR = "<span class=\"chr\">";
const std::string STR = "<span class=\"str\">";
const std::string NUM = "<span class=\"num\">";
const std::string OP = "<span class=\"op\">";
const std::string END = "</span>";
const std::string LT = OP + "&lt;" + END;
const std::string GT = OP + "&gt;" + END;
const std::string AMP = OP + "&amp;" + END;
const std::string EQ = OP + "=" + END;

std::string line(int n) {
  const std::string number = std::to_string(n);
  return "<a id=\"L" + number + "\" href=\"#L" + number + "\"></a>";
}
// A line break as it reaches the file (CR LF), and the anchor of the line it
// begins.
std::string br(int n) { return "\r\n" + line(n); }

struct Lists {
  KeywordList keywords;
  KeywordList classNames;
};

Lists currentLists(Language language) {
  Lists lists;
  const KeywordData data = currentKeywords(language);
  TextReader text;
  text.openBytes(data.bytes, data.size);
  readKeywordText(lists.keywords, lists.classNames, text, language);
  return lists;
}

std::string html5Page(const std::string& source, Language language, const Html5Options& options,
                      std::string_view encoding = {}) {
  const Lists lists = currentLists(language);
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  HtmlConverter::writeHtml5Page(reader, language, lists.keywords, lists.classNames, options, encoding, writer);
  writer.close();
  return page;
}

// What stands between the code element's tags.
std::string codeOf(const std::string& page) {
  const std::size_t open = page.find("<code>");
  const std::size_t close = page.rfind("</code>");
  if (open == std::string::npos || close == std::string::npos) return "(no code element)";
  return page.substr(open + 6, close - open - 6);
}

std::string pageCode(const std::string& source, Language language = Language::C) {
  return codeOf(html5Page(source, language, Html5Options{}));
}

struct CodeCase {
  const char* what;
  std::string source;
  std::string code;
  Language language = Language::C;
};

const CodeCase codeCases[] = {
    {"empty source: no line at all", "", ""},
    {"one line without a line break", "x", line(1) + "x"},
    {"a final line break numbers no empty line", "x\n", line(1) + "x\r\n"},
    {"an empty line between two is numbered", "a\n\nb", line(1) + "a" + br(2) + br(3) + "b"},
    {"the worked line", "int x = 1;\n", line(1) + KW + "int" + END + " x " + EQ + " " + NUM + "1" + END + ";\r\n"},
    {"tabs and spaces stay as they are", "\tx  y", line(1) + "\tx  y"},
    {"markup characters are escaped and green", "a<b>c&d", line(1) + "a" + LT + "b" + GT + "c" + AMP + "d"},
    {"quotes need no escape in text", "'\"", line(1) + CHR + "'\"" + END},
    {"CR LF is one line break", "a\r\nb", line(1) + "a" + br(2) + "b"},
    {"a lone CR is a line break of its own", "a\rb", line(1) + "a" + br(2) + "b"},
    {"Ctrl-Z ends the text",
     std::string("a\x1A"
                 "b"),
     line(1) + "a"},
    {"control characters show as their pictures", std::string("a\x01\x0B\x7F"),
     line(1) + "a\xE2\x90\x81\xE2\x90\x8B\xE2\x90\xA1"},
    {"a form feed is text", "\f", line(1) + "\f"},
    {"a comment over two lines keeps its span across the anchor", "/* a\nb */ x",
     line(1) + COM + "/* a" + br(2) + "b */" + END + " x"},
    {"a span open at the end is closed", "\"abc", line(1) + STR + "\"abc" + END},
    {"a span open at the end of a last line break", "// c\n", line(1) + COM + "// c" + END + "\r\n"},
    {"a block comment open at the end of a line break", "/* c\n", line(1) + COM + "/* c\r\n" + END},
    {"a directive and a comment in it", "#if/*x*/y\n",
     line(1) + PP + "#if" + END + COM + "/*x*/" + END + PP + "y" + END + "\r\n"},
    {"a number open at the end", "12", line(1) + NUM + "12" + END},
    {"C++ today: nullptr and constexpr like int", "constexpr int* p = nullptr;",
     line(1) + KW + "constexpr" + END + " " + KW + "int" + END + "* p " + EQ + " " + KW + "nullptr" + END + ";"},
    {"C++ today: contextual keywords and alternative tokens", "override final co_await and not",
     line(1) + KW + "override" + END + " " + KW + "final" + END + " " + KW + "co_await" + END + " " + KW + "and" + END +
         " " + KW + "not" + END},
    {"C23: the underscored spellings", "_Bool _Static_assert",
     line(1) + KW + "_Bool" + END + " " + KW + "_Static_assert" + END},
    {"Java today: enum, record and assert like class", "enum record assert class",
     line(1) + KW + "enum" + END + " " + KW + "record" + END + " " + KW + "assert" + END + " " + KW + "class" + END,
     Language::Java},
    {"Java: non-sealed is one keyword", "non-sealed class",
     line(1) + KW + "non-sealed" + END + " " + KW + "class" + END, Language::Java},
    {"Java: a hyphen between other words is plain", "a-b non-x non-sealedy", line(1) + "a-b non-x non-sealedy",
     Language::Java},
    {"Java: non-sealed at the end of the text", "non-sealed", line(1) + KW + "non-sealed" + END, Language::Java},
    {"Java: non and a hyphen at the end", "non-", line(1) + "non-", Language::Java},
    {"C: non-sealed is two words", "non-sealed", line(1) + "non-sealed"},
    {"Java class names", "String s", line(1) + CLS + "String" + END + " s", Language::Java},
    {"UTF-8 text passes", "// caf\xC3\xA9", line(1) + COM + "// caf\xC3\xA9" + END},

    // A number is the whole literal of its language.
    {"C: hex digits and a suffix are one number", "0xFFu 0x1F",
     line(1) + NUM + "0xFFu" + END + " " + NUM + "0x1F" + END},
    {"C: integer suffixes", "10UL 1ull 3z",
     line(1) + NUM + "10UL" + END + " " + NUM + "1ull" + END + " " + NUM + "3z" + END},
    {"C: a user-defined suffix", "1.0_km 7_s", line(1) + NUM + "1.0_km" + END + " " + NUM + "7_s" + END},
    {"C: exponents take their sign", "1e-3 2E+5f", line(1) + NUM + "1e-3" + END + " " + NUM + "2E+5f" + END},
    {"C: a hex float", "0x1p-3 0X1.8P+1", line(1) + NUM + "0x1p-3" + END + " " + NUM + "0X1.8P+1" + END},
    {"C: separators and a suffix", "123'456u 0x7F'FF", line(1) + NUM + "123'456u" + END + " " + NUM + "0x7F'FF" + END},
    {"C: a preprocessing number takes a sign after any e", "0xe+1", line(1) + NUM + "0xe+1" + END},
    {"C: a number from its dot", "x = .5f;", line(1) + "x " + EQ + " " + NUM + ".5f" + END + ";"},
    {"C: a dot before no digit is no number", "a.b .x ...", line(1) + "a.b .x ..."},
    {"C: a sign after no exponent letter ends the number", "1+2 0x1-x",
     line(1) + NUM + "1" + END + "+" + NUM + "2" + END + " " + NUM + "0x1" + END + "-x"},
    {"C: a word that starts with a letter is never a number", "x1e+5 u8", line(1) + "x1e+" + NUM + "5" + END + " u8"},
    {"C: a separator needs a word character after it", "1'+x", line(1) + NUM + "1" + END + "'+x"},
    {"C: a quote after a number opens a string", "1\"s\"", line(1) + NUM + "1" + END + STR + "\"s\"" + END},
    {"C: a number at the end of the text", "0x1p-", line(1) + NUM + "0x1p-" + END},
    {"Java: underscores and suffixes", "1_000_000 0xFFFF_FFFFL 1e-3f 2d",
     line(1) + NUM + "1_000_000" + END + " " + NUM + "0xFFFF_FFFFL" + END + " " + NUM + "1e-3f" + END + " " + NUM +
         "2d" + END,
     Language::Java},
    {"Java: a hex number's e takes no sign", "0xE+1 0XfE-x",
     line(1) + NUM + "0xE" + END + "+" + NUM + "1" + END + " " + NUM + "0XfE" + END + "-x", Language::Java},
    {"Java: a hex float's p takes one", "0x1p+3d 1E+2", line(1) + NUM + "0x1p+3d" + END + " " + NUM + "1E+2" + END,
     Language::Java},
    {"Java: a quote after a number is no separator", "1'0", line(1) + NUM + "1" + END + "'" + NUM + "0" + END,
     Language::Java},

    // A directive is its "#", its blanks and its word.
    {"a spaced directive is one span", "# define X 1", line(1) + PP + "# define" + END + " X " + NUM + "1" + END},
    {"blanks and tabs after the hash", "#  include <a.h>\n#\tif",
     line(1) + PP + "#  include" + END + " " + LT + "a.h" + GT + br(2) + PP + "#\tif" + END},
    {"blanks after the word end the directive", "# if  x", line(1) + PP + "# if" + END + "  x"},
    {"a hash alone", "#\n# \nx", line(1) + PP + "#" + END + br(2) + PP + "# " + END + br(3) + "x"},
    {"a directive's marked characters stay operators", "#include<a.h>",
     line(1) + PP + "#include" + LT + "a.h" + GT + END},

    // Inside a comment or a literal the marked characters are only escaped.
    {"a block comment's markup and operators are text", "/* <code>a</code> && b = c | d */",
     line(1) + COM + "/* &lt;code&gt;a&lt;/code&gt; &amp;&amp; b = c | d */" + END},
    {"a line comment's, and code after it", "// a<b\na<b", line(1) + COM + "// a&lt;b" + END + br(2) + "a" + LT + "b"},
    {"a string's and a character's", "\"a<b&c\" '<' x<y",
     line(1) + STR + "\"a&lt;b&amp;c\"" + END + " " + CHR + "'&lt;'" + END + " x" + LT + "y"},
    {"a raw string's, over its lines",
     "R\"(<a>\n|)\" =", line(1) + "R" + STR + "\"(&lt;a&gt;" + br(2) + "|)\"" + END + " " + EQ},
    {"a text block's", "\"\"\"\n<p>\"\"\" =", line(1) + STR + "\"\"\"" + br(2) + "&lt;p&gt;\"\"\"" + END + " " + EQ,
     Language::Java},
    {"a comment inside a directive", "#if/*<*/=", line(1) + PP + "#if" + END + COM + "/*&lt;*/" + END + PP + EQ + END},

    // The message of #error, #warning and #pragma message is prose.
    {"an error's words and numbers are plain, to the line's end", "#error don't use int 32 here\nint 1",
     line(1) + PP + "#error" + END + " don't use int 32 here" + br(2) + KW + "int" + END + " " + NUM + "1" + END},
    {"a spaced warning's, and a string in it", "# warning \"int\" 0x1F int",
     line(1) + PP + "# warning" + END + " " + STR + "\"int\"" + END + " 0x1F int"},
    {"a separator in a message opens nothing", "#error 1'000 it's\nint",
     line(1) + PP + "#error" + END + " 1'000 it's" + br(2) + KW + "int" + END},
    {"a quote in a message ends at its line", "#warning 3.5\" drives\nint",
     line(1) + PP + "#warning" + END + " 3.5" + STR + "\" drives" + END + br(2) + KW + "int" + END},
    {"no directive begins in a message", "#error #if int", line(1) + PP + "#error" + END + " #if int"},
    {"pragma message's text", "#pragma message(\"a<b\" int 1)",
     line(1) + PP + "#pragma" + END + " message(" + STR + "\"a&lt;b\"" + END + " int 1)"},
    {"pragma's message is a whole word after blanks", "#pragma  messages int\n# pragma\tmessage int",
     line(1) + PP + "#pragma" + END + "  messages " + KW + "int" + END + br(2) + PP + "# pragma" + END +
         "\tmessage int"},
    {"another pragma is code", "#pragma once int 1",
     line(1) + PP + "#pragma" + END + " once " + KW + "int" + END + " " + NUM + "1" + END},
    {"a longer name is no message", "#errors int\n#define error int",
     line(1) + PP + "#errors" + END + " " + KW + "int" + END + br(2) + PP + "#define" + END + " error " + KW + "int" +
         END},
    {"a message at the end of the text", "#error 12", line(1) + PP + "#error" + END + " 12"},
    {"Java: no hyphenated keyword in a message", "#error non-sealed", line(1) + PP + "#error" + END + " non-sealed",
     Language::Java},
};

TEST(Html5Code, Cases) {
  for (const CodeCase& test : codeCases) {
    EXPECT_EQ(pageCode(test.source, test.language), test.code) << test.what;
  }
}

TEST(Html5Code, KeywordsOfTodayArePlainOnTheClassicPage) {
  // The classic page keeps the classic lists: none of these is marked there.
  for (const auto& [word, language] :
       {std::pair{"nullptr", Language::C}, std::pair{"constexpr", Language::C}, std::pair{"enum", Language::Java},
        std::pair{"record", Language::Java}, std::pair{"assert", Language::Java}}) {
    const KeywordData data = builtInKeywords(language);
    TextReader text;
    text.openBytes(data.bytes, data.size);
    KeywordList keywords, classNames;
    readKeywordText(keywords, classNames, text, language);
    EXPECT_EQ(contains(keywords, word), 0) << word;
    EXPECT_EQ(contains(classNames, word), 0) << word;
    EXPECT_NE(pageCode(word, language).find(KW + word + END), std::string::npos) << word;
  }
}

// The fragment: only the code block, colours inline.
struct FragmentCase {
  const char* what;
  bool lineNumbers;
  std::string source;
  std::string page;
};

const std::string FragmentOpen =
    "<pre style=\"font-family:'Courier New',Courier,monospace;font-size:10pt;line-height:1.4;color:#000000;"
    "background:#ffffff;padding:4px 8px;tab-size:4\"><code>";
const std::string FragmentClose = "</code></pre>\r\n";
std::string number(const std::string& padded) {
  return "<span style=\"color:#999999;font-style:normal;font-weight:normal;user-select:none\">" + padded + " </span>";
}

const FragmentCase fragmentCases[] = {
    {"no numbers", false, "int a<b;\n/* c */",
     FragmentOpen +
         "<span style=\"color:#0000ff;font-weight:bold\">int</span> a<span style=\"color:#008000\">&lt;</span>b;"
         "\r\n<span style=\"color:#3f7f5f;font-style:italic\">/* c */</span>" +
         FragmentClose},
    {"numbers as text, right-aligned", true, "a\nb\n",
     FragmentOpen + number("   1") + "a\r\n" + number("   2") + "b\r\n" + FragmentClose},
    {"empty source", true, "", FragmentOpen + FragmentClose},
    {"a comment's marked characters only escaped", false, "/* a<b */ a<b",
     FragmentOpen +
         "<span style=\"color:#3f7f5f;font-style:italic\">/* a&lt;b */</span> a"
         "<span style=\"color:#008000\">&lt;</span>b" +
         FragmentClose},
    {"every colour inline", false, "#a 'b' \"c\" 1",
     FragmentOpen +
         "<span style=\"color:#007f00;font-weight:bold\">#a</span> <span style=\"color:#0000bb\">'b'</span> "
         "<span style=\"color:#808080\">\"c\"</span> <span style=\"color:#ff0000\">1</span>" +
         FragmentClose},
};

TEST(Html5Fragment, Cases) {
  for (const FragmentCase& test : fragmentCases) {
    Html5Options options;
    options.fragment = true;
    options.lineNumbers = test.lineNumbers;
    options.title = "unused";
    EXPECT_EQ(html5Page(test.source, Language::C, options), test.page) << test.what;
  }
}

TEST(Html5Page, Frame) {
  Html5Options options;
  options.title = "a<b>&\"c\".c";
  const std::string page = html5Page("x", Language::C, options);
  const std::string head =
      "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
      "<title>a&lt;b&gt;&amp;&quot;c&quot;.c</title>\r\n<style>\r\n";
  EXPECT_EQ(page.substr(0, head.size()), head);
  EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  const std::string tail = "</style>\r\n</head>\r\n<body>\r\n<pre class=\"code\"><code>" + line(1) +
                           "x</code></pre>\r\n</body>\r\n</html>\r\n";
  ASSERT_GE(page.size(), tail.size());
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
}

TEST(Html5Page, LinkedStylesheetAndIndexLine) {
  Html5Options options;
  options.title = "t";
  options.stylesheetUrl = "../my style.css";
  options.indexHref = "../../index.html";
  options.folderName = "src/<x>";
  const std::string page = html5Page("x", Language::C, options);
  EXPECT_EQ(page.find("<style>"), std::string::npos);
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"../my%20style.css\">\r\n</head>"), std::string::npos);
  EXPECT_NE(page.find("<body>\r\n<nav class=\"up\"><a href=\"../../index.html\">Index</a> "
                      "<span class=\"dir\">src/&lt;x&gt;</span></nav>\r\n<pre class=\"code\">"),
            std::string::npos);
}

// The title and the folder's name are shown as the code shows the same
// bytes: what is no UTF-8, a C1 control and a noncharacter as U+FFFD, other
// controls by their pictures.
TEST(Html5Page, FrameTextsWhateverTheNameHolds) {
  Html5Options options;
  options.title = "caf\xE9\x01\xC2\x85\xEF\xBF\xBE.c";
  options.indexHref = "index.html";
  options.folderName = "out/\xC2\x9F\x7F";
  const std::string page = html5Page("", Language::C, options);
  EXPECT_NE(page.find("<title>caf\xEF\xBF\xBD\xE2\x90\x81\xEF\xBF\xBD\xEF\xBF\xBD.c</title>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"dir\">out/\xEF\xBF\xBD\xE2\x90\xA1</span>"), std::string::npos);
}

// The code's text as a browser gives it: the tags gone, the references
// read, the control pictures back to their characters.
std::string textOfCode(const std::string& code) {
  std::string text;
  for (std::size_t at = 0; at < code.size();) {
    if (code[at] == '<') {
      at = code.find('>', at) + 1;
    } else if (code.compare(at, 4, "&lt;") == 0) {
      text += '<';
      at += 4;
    } else if (code.compare(at, 4, "&gt;") == 0) {
      text += '>';
      at += 4;
    } else if (code.compare(at, 5, "&amp;") == 0) {
      text += '&';
      at += 5;
    } else if (code.compare(at, 2, "\r\n") == 0) {
      text += '\n';
      at += 2;
    } else if (code.compare(at, 2, "\xE2\x90") == 0) {
      const int c = static_cast<unsigned char>(code[at + 2]) - 0x80;
      text += static_cast<char>(c == 0x21 ? 0x7F : c);
      at += 3;
    } else {
      text += code[at++];
    }
  }
  return text;
}

// The source as the code's text must be: up to a Ctrl-Z, every CR LF and
// every lone CR a LF.
std::string expectedText(const std::string& source) {
  std::string text;
  for (std::size_t at = 0; at < source.size() && source[at] != '\x1A'; ++at) {
    if (source[at] == '\r') {
      text += '\n';
      if (at + 1 < source.size() && source[at + 1] == '\n') ++at;
    } else {
      text += source[at];
    }
  }
  return text;
}

// The corpus's Korean text is code page 949: in UTF-8 here, so that the
// text is compared as the page has it.
std::string inUtf8(const std::string& cp949) {
  const std::unique_ptr<TextDecoder> decoder = makeCharsetDecoder("CP949", true);
  std::string utf8(cp949.size() * 3 + TextDecoder::MaxStep, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(cp949.data());
  auto* out = reinterpret_cast<unsigned char*>(utf8.data());
  const TextDecoder::Progress done = decoder->decode(in, in + cp949.size(), out, out + utf8.size(), true);
  EXPECT_FALSE(decoder->failed());
  utf8.resize(static_cast<std::size_t>(done.out - out));
  return utf8;
}

TEST(Html5Code, TextIsTheSourceOverTheGeneratedCorpus) {
  // Large enough to cross the reader's and the writer's blocks many times;
  // every lexer state, and CR LF pairs and lone CRs among the line ends.
  for (const auto& [source, language] :
       {std::pair{inUtf8(generated::codeCorpus(7, 600000, generated::CWords)), Language::C},
        std::pair{inUtf8(generated::codeCorpus(8, 300000, generated::JavaWords)), Language::Java}}) {
    const std::string code = pageCode(source, language);
    const std::string expected = expectedText(source);
    const std::string text = textOfCode(code);
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
    // One anchor for each line the text has.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = code.find("<a id=\"L", at)) != std::string::npos; ++at) ++lines;
    const std::size_t breaks = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
    EXPECT_EQ(lines, breaks + (expected.empty() || expected.back() == '\n' ? 0 : 1));
  }
}

// Every code point, each on a line of its own in a UTF-8 source, is shown in
// the code as htmlText shows it in a title or a name (which also writes '"'
// as a reference). The line breaks, and the Ctrl-Z that ends the text, are
// the code's own.
TEST(Html5Code, EveryCharacterShownAsTheFrameShowsIt) {
  std::string source;
  std::vector<char32_t> codes;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == '\n' || c == '\r' || c == 0x1A || (c >= 0xD800 && c <= 0xDFFF)) continue;
    codes.push_back(c);
    unsigned char bytes[4];
    source.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(putUtf8(bytes, c) - bytes));
    source += '\n';
  }
  Html5Options options;
  options.fragment = true;
  const std::string code = codeOf(html5Page(source, Language::C, options));
  // The lines' text with the markup of the code's tokens taken out: nothing
  // the source holds is written as a "<".
  std::size_t at = 0, mismatches = 0, from = 0;
  for (const char32_t c : codes) {
    const std::size_t length = source.find('\n', from) - from;
    const std::string character = source.substr(from, length);
    from += length + 1;
    std::string shown;
    for (; at < code.size() && code.compare(at, 2, "\r\n") != 0; ++at) {
      if (code[at] == '<')
        at = code.find('>', at);
      else
        shown += code[at];
    }
    at += 2;
    const std::string expected = character == "\"" ? character : htmlText(character);
    if (shown != expected && ++mismatches <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": the code shows \"" << shown
                    << "\", the frame \"" << expected << "\"";
  }
  EXPECT_EQ(mismatches, 0u);
}

// Raw bytes of every value, read as whatever charset they turn out to be:
// the code is UTF-8, every span is closed, and nothing the source holds
// comes out as markup.
TEST(Html5Code, NoiseGivesWellFormedCode) {
  for (std::uint64_t seed : {1, 2}) {
    const std::string code = pageCode(generated::noiseCorpus(seed, 200000), Language::C);
    EXPECT_TRUE(Utf8Check::wellFormed(code)) << seed;
    std::size_t opened = 0, closed = 0;
    for (std::size_t at = 0; (at = code.find("<span", at)) != std::string::npos; ++at) ++opened;
    for (std::size_t at = 0; (at = code.find("</span>", at)) != std::string::npos; ++at) ++closed;
    EXPECT_EQ(opened, closed) << seed;
    std::size_t tags = 0;
    for (char c : code) tags += c == '<';
    std::size_t anchors = 0;
    for (std::size_t at = 0; (at = code.find("<a id=", at)) != std::string::npos; ++at) ++anchors;
    // Every "<" opens a span, closes one, or is an anchor's start or end.
    EXPECT_EQ(tags, opened + closed + 2 * anchors) << seed;
  }
}

// Charsets: the first of UTF-8, code page 949 and windows-1252 that the
// source is valid in, or the one named.
struct CharsetCase {
  const char* what;
  std::string source;
  std::string encoding;
  std::string code;
};

const CharsetCase charsetCases[] = {
    {"Latin-1 reads as windows-1252", "caf\xE9 na\xEFve", "", "caf\xC3\xA9 na\xC3\xAFve"},
    {"windows-1252's own characters", "\x80\x93x\x94", "", "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D"},
    {"a byte windows-1252 leaves undefined", "\x81 \xE9", "", "\xEF\xBF\xBD \xC3\xA9"},
    {"code page 949 reads as such", "\xC7\xD1\xB1\xDB", "", "\xED\x95\x9C\xEA\xB8\x80"},
    {"a code page 949 extension syllable", "\x81\x41", "", "\xEA\xB0\x82"},
    {"UTF-8 stays", "\xED\x95\x9C", "", "\xED\x95\x9C"},
    {"UTF-8 but for its C1 controls, which no page may hold", "\xED\x95\x9C\xC2\x85\xC2\xA0\xC2\x9F", "",
     "\xED\x95\x9C\xEF\xBF\xBD\xC2\xA0\xEF\xBF\xBD"},
    {"UTF-8 but for its noncharacters, which no page may hold",
     "\xED\x95\x9C\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF\xF4\x8F\xBF\xBF\xEF\xBF\xBD", "",
     "\xED\x95\x9C\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"a name overrides the rule", "\xC7\xD1", "ISO-8859-1", "\xC3\x87\xC3\x91"},
    {"a named charset's C1 controls become U+FFFD", "a\x85\x9F\xA0", "ISO-8859-1", "a\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0"},
    {"so do the noncharacters and C1 controls of UTF-8 named",
     "a\xEF\xBF\xBE\xC2\x85"
     "b",
     "UTF-8",
     "a\xEF\xBF\xBD\xEF\xBF\xBD"
     "b"},
    {"bytes the named charset lacks become U+FFFD",
     "a\xFF"
     "b",
     "UTF-8",
     "a\xEF\xBF\xBD"
     "b"},
};

TEST(Html5Charset, Cases) {
  for (const CharsetCase& test : charsetCases) {
    Html5Options options;
    options.fragment = true;
    const std::string page = html5Page(test.source, Language::C, options, test.encoding);
    EXPECT_EQ(codeOf(page), test.code) << test.what;
  }
}

// A file is read in blocks, raw and decoded: the page of a code page 949
// file whose characters straddle every block boundary is the page of the
// same text already in UTF-8.
TEST(Html5Charset, DecodedFileEqualsItsUtf8Text) {
  std::string cp949, utf8;
  generated::Random random(3);
  while (cp949.size() < 300000) {
    if (random.chance(30)) {
      cp949 += "\xC7\xD1";
      utf8 += "\xED\x95\x9C";
    } else if (random.chance(5)) {
      cp949 += "\r\n";
      utf8 += "\r\n";
    } else {
      const char c = static_cast<char>('a' + random.below(26));
      cp949 += c;
      utf8 += c;
    }
  }
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("korean.c");
  testfiles::writeBytes(path, cp949);
  const Lists lists = currentLists(Language::C);
  Html5Options options;
  std::string fromFile;
  {
    TextReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    TextWriter writer;
    writer.attach(&fromFile);
    ASSERT_TRUE(
        HtmlConverter::writeHtml5Page(reader, Language::C, lists.keywords, lists.classNames, options, "", writer));
    writer.close();
  }
  EXPECT_TRUE(fromFile == html5Page(utf8, Language::C, options));
}

// A named charset's text is passed on to the page's rule a piece at a time:
// files of many blocks, thick with C1 controls, noncharacters and characters
// cut by the blocks' ends, give the page of their text in UTF-8 with U+FFFD
// for each character that no page may hold.
TEST(Html5Charset, NamedCharsetFileGivesThePageRule) {
  const std::string R = "\xEF\xBF\xBD";
  for (const std::string charset : {"ISO-8859-1", "UTF-8"}) {
    std::string source, utf8;
    generated::Random random(5);
    while (source.size() < 300000) {
      const unsigned c = random.chance(30) ? 0x80 + random.below(128) : 'a' + random.below(26);
      const bool c1 = c >= 0x80 && c <= 0x9F;
      const std::string asUtf8 =
          c >= 0x80 ? std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}
                    : std::string(1, static_cast<char>(c));
      source += charset == "UTF-8" ? asUtf8 : std::string(1, static_cast<char>(c));
      utf8 += c1 ? R : asUtf8;
      if (charset == "UTF-8" && random.chance(10)) {
        // U+D55C and U+FFFE.
        source += "\xED\x95\x9C\xEF\xBF\xBE";
        utf8 += "\xED\x95\x9C" + R;
      }
      if (random.chance(2)) {
        source += '\n';
        utf8 += '\n';
      }
    }
    testfiles::ScratchFolder folder;
    const std::string path = folder.file("named.c");
    testfiles::writeBytes(path, source);
    const Lists lists = currentLists(Language::C);
    Html5Options options;
    std::string fromFile;
    {
      TextReader reader;
      ASSERT_TRUE(reader.open(path.c_str()));
      TextWriter writer;
      writer.attach(&fromFile);
      ASSERT_TRUE(HtmlConverter::writeHtml5Page(reader, Language::C, lists.keywords, lists.classNames, options, charset,
                                                writer));
      writer.close();
    }
    EXPECT_TRUE(fromFile == html5Page(utf8, Language::C, options)) << charset;
  }
}

// A file shorter than a block, read whole when it is opened, is looked at
// and decoded all the same.
TEST(Html5Charset, ShortFileIsDecoded) {
  testfiles::ScratchFolder folder;
  const std::string path = folder.file("latin1.c");
  testfiles::writeBytes(path, "caf\xE9 na\xEFve\n");
  const Lists lists = currentLists(Language::C);
  Html5Options options;
  options.fragment = true;
  std::string page;
  TextReader reader;
  ASSERT_TRUE(reader.open(path.c_str()));
  TextWriter writer;
  writer.attach(&page);
  ASSERT_TRUE(
      HtmlConverter::writeHtml5Page(reader, Language::C, lists.keywords, lists.classNames, options, "", writer));
  writer.close();
  EXPECT_EQ(codeOf(page), "caf\xC3\xA9 na\xC3\xAFve\r\n");
}

TEST(Html5Charset, UnknownNameWritesNothing) {
  const Lists lists = currentLists(Language::C);
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>("x"), 1);
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  EXPECT_FALSE(HtmlConverter::writeHtml5Page(reader, Language::C, lists.keywords, lists.classNames, Html5Options{},
                                             "no-such-charset", writer));
  writer.close();
  EXPECT_EQ(page, "");
}

}  // namespace
