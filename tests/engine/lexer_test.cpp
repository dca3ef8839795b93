// The lexer as a table: source text in, page body out. The markup is spelled
// out here on purpose, so that a typo in the program's own constants shows.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/test_files.h"

namespace {

const std::string KW = "<font color=#0000ff><b>";
const std::string DIR = "<font color=#007f00><b>";
const std::string BOLD_END = "</b></font>";
// Comments add italics and so need CMT_END. A comment inside a directive first closes the
// directive with BOLD_END and reopens DIR after CMT_END, even when nothing but the line break
// follows.
const std::string CMT = "<font color=#3f7f5f><i>";
const std::string CMT_END = "</i></font>";
// Class names, characters, strings and numbers each open a plain font span closed by END, with no
// bold or italics. Class names come only from the list after //class, so only Java rows produce
// CLS.
const std::string CLS = "<font color=#FF0000>";
const std::string CHR = "<font color=#0000bb>";
const std::string STR = "<font color=#808080>";
const std::string NUM = "<font color=#ff0000>";
const std::string END = "</font>";
// A line break, LF or CR LF, becomes BR, and a lone CR is written as it is. Each space becomes SP
// and a tab two SPs, so "\tx\n" gives SP SP x BR.
const std::string BR = "<br>\n";
const std::string SP = "&nbsp;";
// The five characters &, |, <, = and > are written as numeric references, each in its own green
// font span, wherever they stand. For example "a==b" gives a, EQ, EQ, b, and inside a string,
// comment or directive the span simply nests in the one already open.
const std::string AMP = "<font color=#008000>&#38;</font>";
const std::string LT = "<font color=#008000>&#60;</font>";
const std::string EQ = "<font color=#008000>&#61;</font>";
const std::string GT = "<font color=#008000>&#62;</font>";
const std::string BAR = "<font color=#008000>&#124;</font>";

// Read in Java mode: four keywords, one class name.
const std::string Keywords = "int\r\nreturn\r\nclass\r\noperator\r\n//class\r\nString\r\n";

// One row holds its name, the source, the exact expected body and the language. Rows that leave
// out the language are Java, which reads Keywords as the four keywords int, return, class and
// operator and the one class name String.
struct LexerCase {
  const char* what;
  std::string source;
  std::string body;
  Language language = Language::Java;
};

// Both helpers build long inputs and bodies: repeated gives count copies of one character, and
// repeatedText gives count copies of a string, such as one SP for each of 256 blanks.
std::string repeated(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }
std::string repeatedText(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// The rows are grouped as line breaks and marked characters, then directives, comments, numbers,
// literals, words and input ends, then quote rules, C/C++ digit separators and raw strings, and
// last Java text blocks. Worked example: "int x = 1;\n" gives KW int BOLD_END for the keyword, SP
// for the space, a plain x, SP, EQ for '=', SP, NUM 1 END for the number, a plain ';' and BR for
// the line break. Spans still open when the input ends stay unclosed, as the rows with no final
// END show.
const LexerCase cases[] = {
    {"the worked line", "int x = 1;\n", KW + "int" + BOLD_END + SP + "x" + SP + EQ + SP + NUM + "1" + END + ";" + BR},
    {"empty source", "", ""},
    {"a tab is two spaces", "\tx\n", SP + SP + "x" + BR},
    {"a line of four spaces", "    \n", SP + SP + SP + SP + BR},
    {"each equals sign in its own font", "a==b", "a" + EQ + EQ + "b"},
    {"all marked characters", "a&b|c>d", "a" + AMP + "b" + BAR + "c" + GT + "d"},
    {"marked character nested in a string", "\"a<b\"", STR + "\"a" + LT + "b\"" + END},
    {"Korean bytes pass unchanged", "// \xC7\xD1\xB1\xDB\n", CMT + "//" + SP + "\xC7\xD1\xB1\xDB" + CMT_END + BR},
    {"a high byte ends a word", "int\xB0x", KW + "int" + BOLD_END + "\xB0x"},
    {"a lone CR is written as it is", "\r#x", "\r" + DIR + "#x"},
    {"CR LF after a word is one line break", "int\r\nx", KW + "int" + BOLD_END + BR + "x"},
    {"a lone CR after a word is written as it is", "int\rx", KW + "int" + BOLD_END + "\rx"},
    {"Ctrl-Z after a word ends the text", std::string("int\x1Areturn"), KW + "int" + BOLD_END},
    {"CR LF after a number is one line break", "12\r\nx", NUM + "12" + END + BR + "x"},

    {"directive after blanks", "   #define X 1\n",
     SP + SP + SP + DIR + "#define" + BOLD_END + SP + "X" + SP + NUM + "1" + END + BR},
    {"lone slash leaves the next line in code", "a = b /\n#endif\n",
     "a" + SP + EQ + SP + "b" + SP + "/" + BR + "#endif" + BR},
    {"directive without blank runs to the line break", "#include<a/b.h>\n",
     DIR + "#include" + LT + "a/b.h" + GT + BOLD_END + BR},
    {"comment inside a directive", "#endif/*x*/\n",
     DIR + "#endif" + BOLD_END + CMT + "/*x*/" + CMT_END + DIR + BOLD_END + BR},
    {"directive goes on after its comment", "#if/* a **/x y",
     DIR + "#if" + BOLD_END + CMT + "/*" + SP + "a" + SP + "**/" + CMT_END + DIR + "x" + BOLD_END + SP + "y"},
    {"line comment after a directive", "#a//c\nx", DIR + "#a" + BOLD_END + CMT + "//c" + CMT_END + BR + "x"},
    {"slash inside a directive", "#a/b c", DIR + "#a/b" + BOLD_END + SP + "c"},
    {"second directive after blanks", "#a #b\n", DIR + "#a" + BOLD_END + SP + DIR + "#b" + BOLD_END + BR},
    {"backslash carries the directive over the line break", "#a\\\nb c", DIR + "#a\\" + BR + "b" + BOLD_END + SP + "c"},
    {"blanks between backslash and line break", "#a\\ \nb c", DIR + "#a\\" + SP + BR + "b" + BOLD_END + SP + "c"},
    {"a blank after the carried line break ends the directive", "#a\\\n b", DIR + "#a\\" + BR + BOLD_END + SP + "b"},
    {"directive after a number's line break", "1\n#a", NUM + "1" + END + BR + DIR + "#a"},
    {"directive after a word's line break", "x\n#a", "x" + BR + DIR + "#a"},
    {"directive after a later word's line break", "a; x\n#a", "a;" + SP + "x" + BR + DIR + "#a"},

    {"line comment closes before the line break", "// c\nx", CMT + "//" + SP + "c" + CMT_END + BR + "x"},
    {"block comment at line start", "  /* c */", SP + SP + CMT + "/*" + SP + "c" + SP + "*/" + CMT_END},
    {"block comment ends at the first star-slash", "/* a **/x", CMT + "/*" + SP + "a" + SP + "**/" + CMT_END + "x"},
    {"slash after a word starts no comment", "x//y", "x//y"},
    {"slash after a number starts no comment", "2/*z*/", NUM + "2" + END + "/*z*/"},
    {"digit after a lone slash is plain", "(a)/2", "(a)/2"},
    {"digit after a number's slash is a number", "1/2;", NUM + "1" + END + "/" + NUM + "2" + END + ";"},

    {"hex letters end a number", "0x1F", NUM + "0x1" + END + "F"},
    {"a suffix is plain text", "10UL", NUM + "10" + END + "UL"},
    {"a blank after the hash ends the preprocessor word", "# define X",
     DIR + "#" + BOLD_END + SP + "define" + SP + "X"},
    {"a message's words and numbers are code", "#error int 1\n",
     DIR + "#error" + BOLD_END + SP + KW + "int" + BOLD_END + SP + NUM + "1" + END + BR},
    {"marked characters are green in a comment and a string", "/*<*/\"&\"",
     CMT + "/*" + LT + "*/" + CMT_END + STR + "\"" + AMP + "\"" + END},
    {"digits and lower-case x go on until the fraction ends", "0x12x3.45.6 x",
     NUM + "0x12x3.45" + END + "." + NUM + "6" + END + SP + "x"},
    {"an upper-case X ends a number", "0X1;", NUM + "0" + END + "X" + NUM + "1" + END + ";"},
    {"one fraction point only", "1.5.3;", NUM + "1.5" + END + "." + NUM + "3" + END + ";"},
    {"a point starts no number", ".5", "." + NUM + "5"},
    {"character literals and escapes", "'a' '\\'' x", CHR + "'a'" + END + SP + CHR + "'\\''" + END + SP + "x"},
    {"string with escaped quote", "\"a\\\"b\" c", STR + "\"a\\\"b\"" + END + SP + "c"},
    // A character or string literal ends at a line break that no backslash escapes.
    {"a string ends at the line break", "\"a\nb\" c", STR + "\"a" + END + BR + "b" + STR + "\"" + SP + "c"},
    {"a character literal ends at the line break", "'a\nint", CHR + "'a" + END + BR + KW + "int" + BOLD_END},
    {"a literal ends at CR LF", "\"a\r\n#x", STR + "\"a" + END + BR + DIR + "#x"},
    {"an escaped line break goes on in the literal", "\"a\\\nb\" c", STR + "\"a\\" + BR + "b\"" + END + SP + "c"},
    {"an escaped line break in a character literal", "'\\\n' x", CHR + "'\\" + BR + "'" + END + SP + "x"},
    {"a lone CR does not end a literal", "\"a\rb\" c", STR + "\"a\rb\"" + END + SP + "c"},
    {"a quote after a word opens a string", "x\"y\"", "x" + STR + "\"y\"" + END},

    {"keyword and class name", "String s; return", CLS + "String" + END + SP + "s;" + SP + KW + "return" + BOLD_END},
    {"lookups are case-sensitive", "Int int", "Int" + SP + KW + "int" + BOLD_END},
    {"underscores and digits in words", "_x1 9", "_x1" + SP + NUM + "9"},

    {"word at the end of the input", "return x", KW + "return" + BOLD_END + SP + "x"},
    {"slash at the end of the input", "a /", "a" + SP + "/"},
    {"slash at the end of a directive", "#a/", DIR + "#a/"},
    {"open spans stay open at the end", "/* a", CMT + "/*" + SP + "a"},

    // A quote in code always opens a string, in both languages.
    {"a quote after a number", "12\"a\"", NUM + "12" + END + STR + "\"a\"" + END},
    {"a quote after a fraction", "1.5\"a\"", NUM + "1.5" + END + STR + "\"a\"" + END},
    {"a quote after a lone slash", "a/\"b\"", "a/" + STR + "\"b\"" + END},
    {"a string glued to words", "\"%\"PRIu64\" items\"",
     STR + "\"%\"" + END + "PRIu64" + STR + "\"" + SP + "items\"" + END, Language::C},
    {"a literal operator", "operator\"\" _x", KW + "operator" + BOLD_END + STR + "\"\"" + END + SP + "_x", Language::C},
    {"a quote after a slash in a directive is unexamined", "#a/\"b", DIR + "#a/\"b"},
    {"L-prefixed string", "L\"a b\"", "L" + STR + "\"a" + SP + "b\"" + END, Language::C},
    // C/C++: a single quote after exactly L, u, U or u8.
    {"u8 character literal", "u8'a'", "u8" + CHR + "'a'" + END, Language::C},
    {"L, u and U character literals", "L'a' u'b' U'c'",
     "L" + CHR + "'a'" + END + SP + "u" + CHR + "'b'" + END + SP + "U" + CHR + "'c'" + END, Language::C},
    {"a quote after another word stays unexamined", "xL'a'", "xL'a'", Language::C},
    // A single quote after a keyword opens a character literal, in both languages.
    {"a quote after a keyword", "return'x';", KW + "return" + BOLD_END + CHR + "'x'" + END + ";"},
    {"C: a quote after a keyword", "return'x';", KW + "return" + BOLD_END + CHR + "'x'" + END + ";", Language::C},
    {"a quote after a class name stays unexamined", "String's x", CLS + "String" + END + "'s" + SP + "x"},
    // C/C++: digit separators.
    {"digit separators in one number", "1'000'000;", NUM + "1'000'000" + END + ";", Language::C},
    {"a digit separator in the fraction", "1.000'5f", NUM + "1.000'5" + END + "f", Language::C},
    {"a separator after a hex letter", "0x7F'FF;", NUM + "0x7" + END + "F'FF;", Language::C},
    {"a separator after the first hex letter", "0xA'0000,", NUM + "0x" + END + "A'0000,", Language::C},
    {"a separator after a later number of the run", "0b1010'1010 x", NUM + "0" + END + "b1010'1010" + SP + "x",
     Language::C},
    {"a separator before a letter", "0x1'ab'c)", NUM + "0x1" + END + "'ab'c)", Language::C},
    {"a run of numbers and letters with a separator", "1a1a'1;", NUM + "1" + END + "a1a'1;", Language::C},
    {"a run of numbers and letters without one", "1a2b3.5c;",
     NUM + "1" + END + "a" + NUM + "2" + END + "b" + NUM + "3.5" + END + "c;", Language::C},
    {"a run without a separator is lexed as before", "1e10 0x1Fu",
     NUM + "1" + END + "e" + NUM + "10" + END + SP + NUM + "0x1" + END + "Fu", Language::C},
    {"a quote after a number before no word character", "1';", NUM + "1" + END + "';", Language::C},
    {"Java: no digit separators", "1'000;", NUM + "1" + END + "'" + NUM + "000" + END + ";"},
    {"an apostrophe in a directive's text", "#error don't\n", DIR + "#error" + BOLD_END + SP + "don't" + BR,
     Language::C},
    // C/C++: raw strings.
    {"raw string", "R\"(a \"q\" b)\";\nint",
     "R" + STR + "\"(a" + SP + "\"q\"" + SP + "b)\"" + END + ";" + BR + KW + "int" + BOLD_END, Language::C},
    {"raw string with a delimiter", "u8R\"xy(a)\"b)xy\"", "u8R" + STR + "\"xy(a)\"b)xy\"" + END, Language::C},
    {"a blank in the delimiter makes an ordinary string", "R\"a b(x)a b\"",
     "R" + STR + "\"a" + SP + "b(x)a" + SP + "b\"" + END, Language::C},
    {"LR, uR and UR", "LR\"(\\)\" uR\"(\")\" UR\"(a)\"",
     "LR" + STR + "\"(\\)\"" + END + SP + "uR" + STR + "\"(\")\"" + END + SP + "UR" + STR + "\"(a)\"" + END,
     Language::C},
    {"a delimiter of 16", "R\"abcdefghijklmnop(a\"b)abcdefghijklmnop\" int",
     "R" + STR + "\"abcdefghijklmnop(a\"b)abcdefghijklmnop\"" + END + SP + KW + "int" + BOLD_END, Language::C},
    {"a delimiter of 17 makes an ordinary string", "R\"abcdefghijklmnopq(a\"b)abcdefghijklmnopq\" int",
     "R" + STR + "\"abcdefghijklmnopq(a\"" + END + "b)abcdefghijklmnopq" + STR + "\"" + SP + "int", Language::C},
    {"a backslash in the delimiter makes an ordinary string", "R\"\\(a)\\\" x", "R" + STR + "\"\\(a)\\\"" + SP + "x",
     Language::C},
    {"a quote in the delimiter", "R\"\"(a)\"\" x", "R" + STR + "\"\"(a)\"\"" + END + SP + "x", Language::C},
    {"a close parenthesis begins the end again", "R\"x(a))x\"", "R" + STR + "\"x(a))x\"" + END, Language::C},
    {"raw string over CR LF and a tab", "R\"(a\r\n\tb)\"x", "R" + STR + "\"(a" + BR + SP + SP + "b)\"" + END + "x",
     Language::C},
    {"raw string never closed", "R\"x(a)\" int", "R" + STR + "\"x(a)\"" + SP + "int", Language::C},
    {"Ctrl-Z inside a raw string", std::string("R\"(a\x1A)\" int"), "R" + STR + "\"(a", Language::C},
    {"backslash at the very end of a raw string", "R\"(\\", "R" + STR + "\"(\\", Language::C},
    {"R( without a quote is code", "R(\"a\")", "R(" + STR + "\"a\"" + END + ")", Language::C},
    // Java: the prefixes do nothing but open an ordinary string.
    {"Java: no raw strings", "R\"(a\"b)\"", "R" + STR + "\"(a\"" + END + "b)" + STR + "\""},
    {"Java: no character prefixes", "L'a' u8'b'", "L'a'" + SP + "u8'b'"},
    // Java: text blocks.
    {"Java: text block", "s = \"\"\"\n  a \"q\" \\\"\"\" b\n  \"\"\"; int",
     "s" + SP + EQ + SP + STR + "\"\"\"" + BR + SP + SP + "a" + SP + "\"q\"" + SP + "\\\"\"\"" + SP + "b" + BR + SP +
         SP + "\"\"\"" + END + ";" + SP + KW + "int" + BOLD_END},
    {"Java: three quotes and text on the line", "\"\"\"x\"\"\"",
     STR + "\"\"" + END + STR + "\"x\"" + END + STR + "\"\"" + END},
    {"Java: blanks and CR LF after the quotes", "\"\"\" \t\f\r\nx\"\"\"",
     STR + "\"\"\"" + SP + SP + SP + "\f" + BR + "x\"\"\"" + END},
    {"Java: a lone CR after the quotes", "\"\"\"\rx\"\"\"", STR + "\"\"\"\rx\"\"\"" + END},
    {"Java: text block after a word", "f\"\"\"\nx\"\"\"", "f" + STR + "\"\"\"" + BR + "x\"\"\"" + END},
    {"Java: text block ending at the end of the source", "\"\"\"\na\"\"\"", STR + "\"\"\"" + BR + "a\"\"\"" + END},
    {"Java: text block left open with a backslash at the very end", "\"\"\"\na\\", STR + "\"\"\"" + BR + "a\\"},
    {"Java: a fourth quote opens a string", "\"\"\"\n\"\"\"\"", STR + "\"\"\"" + BR + "\"\"\"" + END + STR + "\""},
    {"Java: 256 blanks before the line break", "\"\"\"" + repeated(' ', 256) + "\nx\"\"\"",
     STR + "\"\"\"" + repeatedText(SP, 256) + BR + "x\"\"\"" + END},
    {"Java: 257 blanks make ordinary strings", "\"\"\"" + repeated(' ', 257) + "\nx\"\"\"",
     STR + "\"\"" + END + STR + "\"" + repeatedText(SP, 257) + END + BR + "x" + STR + "\"\"" + END + STR + "\""},
    {"C: three quotes are two strings", "\"\"\"\nx\"\"\"",
     STR + "\"\"" + END + STR + "\"" + END + BR + "x" + STR + "\"\"" + END + STR + "\"", Language::C},
};

// Lets gtest show a row by its description instead of dumping the struct's bytes.
void PrintTo(const LexerCase& row, std::ostream* os) { *os << row.what; }

// Each row of cases becomes one run of WritesTheExpectedBody.
class LexerTable : public ::testing::TestWithParam<LexerCase> {};

// pageFor renders the source with the Keywords text read in the row's language, and bodyOf keeps
// only the page body. That body must equal the row's body byte for byte, markup and line breaks
// included.
TEST_P(LexerTable, WritesTheExpectedBody) {
  const LexerCase& row = GetParam();
  EXPECT_EQ(testfiles::bodyOf(testfiles::pageFor(row.source, Keywords, row.language)), row.body) << row.what;
}

// Each test is named by caseName applied to its description, so a failure points at its row.
INSTANTIATE_TEST_SUITE_P(Cases, LexerTable, ::testing::ValuesIn(cases),
                         [](const auto& row) { return testfiles::caseName(row.param.what); });

// The 600 letters come out as 512 plain letters, one more plain letter and the last 87 marked as a
// keyword: 512 + 1 + 87 = 600. The keyword list holds only the 87-letter tail, so the markup shows
// that the run was cut and its last 87 letters were looked up on their own.
TEST(Lexer, CutsA600LetterRunInto512PlainOneAnd87) {
  // The 87-letter tail is a keyword, so its markup shows where the cut fell.
  const std::string tail = repeated('a', 87);
  // The keyword text is the tail followed by CR LF, read in C mode, so the list holds that single
  // entry and no class names.
  const std::string body = testfiles::bodyOf(testfiles::pageFor(repeated('a', 600), tail + "\r\n", Language::C));
  // Nothing marks the first 513 letters, so none of them was taken as the keyword, and the keyword
  // span is the last thing in the body.
  EXPECT_EQ(body, repeated('a', 512) + "a" + KW + tail + BOLD_END);
}

// A line that real code has, whose quote could run away: the line after it
// comes out exactly as it does alone, so at most its own line is coloured
// wrongly.
TEST(Lexer, EachQuoteKeepsToItsOwnLine) {
  // The next line holds a character literal, a string and a line comment, so a quote left open by
  // the line before it would change its markup.
  const std::string next = "int x = 'a'; String s = \"b\"; // c\n";
  struct Row {
    const char* line;
    Language language;
  };
  // Each row has a quote that could open a literal and never close it. The quote comes after a
  // keyword such as case or return, as a digit separator after hex letters, or in the text of
  // #error, #warning, #include or a stray apostrophe.
  const Row rows[] = {
      {"    case'(': n++; break;", Language::Java},
      {"  case'(': n++; break;", Language::C},
      {"  return'x';", Language::C},
      {"  Info = 0xA'0000,", Language::C},
      {"  Mask = 0x003F'0000;", Language::C},
      {"  Low = 0x7F'FF;", Language::C},
      {"  Bits = 0b1010'1010;", Language::C},
      {"#warning 3.5\" drives", Language::C},
      {"#error L'architecture cible est inconnue", Language::C},
      {"#warning use -O2 ' or -O3", Language::C},
      {"#include <'x.h>", Language::C},
      {"It's a note with a lone ' in an #if 0 block", Language::C},
      {"#error don't", Language::C},
  };
  // Each row loads the keyword file of its own language: tumbrel.tok for Java and pelkor.tok for
  // C/C++.
  for (const Row& row : rows) {
    // The lists the programs carry, where "case" is a keyword.
    const std::string keywords =
        testfiles::readBytes(testfiles::resource(row.language == Language::Java ? "tumbrel.tok" : "pelkor.tok"));
    // alone is the next line rendered by itself with the same lists and language; after puts the
    // row's line and a line break in front of it.
    const std::string alone = testfiles::bodyOf(testfiles::pageFor(next, keywords, row.language));
    const std::string after =
        testfiles::bodyOf(testfiles::pageFor(std::string(row.line) + "\n" + next, keywords, row.language));
    // The row's line must end with its own BR and be followed by exactly alone. That means
    // whatever the row's quote opened ended at that line break and left the next line untouched.
    // The body is printed on failure, and ends_with is the C++20 std::string member.
    EXPECT_TRUE(after.ends_with(BR + alone)) << row.line << "\n" << after;
  }
}

TEST(Lexer, TheLanguageOnlySplitsTheKeywordFile) {
  // Read in C/C++ mode every entry is a keyword, "//class" included (it can
  // never match a word).
  EXPECT_EQ(testfiles::bodyOf(testfiles::pageFor("String", Keywords, Language::C)), KW + "String" + BOLD_END);
  // Read in Java mode, the same text puts String after //class, so String becomes a class name:
  // CLS with a plain END instead of bold keyword markup. Here only the split of the file changes
  // with the language.
  EXPECT_EQ(testfiles::bodyOf(testfiles::pageFor("String", Keywords, Language::Java)), CLS + "String" + END);
}

}  // namespace
