// Keyword lists: the order of entries, lookups, trimming and the reader.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "tests/engine/test_files.h"

namespace {

// Copies the first count entries, in list order, into strings, so a whole list can be compared
// with one EXPECT_EQ.
std::vector<std::string> entriesOf(const KeywordList& list) {
  return std::vector<std::string>(list.items, list.items + list.count);
}

struct Lists {
  std::vector<std::string> keywords;
  std::vector<std::string> classNames;
};

// Reads the text from its bytes rather than from a file, into lists local to the call, then copies
// them out, so each call starts from fresh lists.
Lists readText(const std::string& text, Language language) {
  KeywordList keywords;
  KeywordList classNames;
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  readKeywordText(keywords, classNames, reader, language);
  return {entriesOf(keywords), entriesOf(classNames)};
}

// Each row is checked both ways round, so the swapped pair must give exactly the negated result,
// and results are exactly -1, 0 or 1. Bytes compare as unsigned values: 0xB0 (176) sorts after 'z'
// (122), '/' (47) puts //class before A (65), and 'A', '_' and 'a' follow their codes 65, 95 and
// 97.
TEST(CompareEntries, OrdersBytesAsUnsignedValues) {
  struct Row {
    const char* a;
    const char* b;
    int order;
  };
  const Row rows[] = {
      {"int", "int", 0}, {"", "", 0},      {"A", "_", -1},    {"_", "a", -1},     {"Z", "a", -1},       {"ab", "a", 1},
      {"", "a", -1},     {"\xB0", "z", 1}, {"a", "\xB0", -1}, {"abc", "abd", -1}, {"//class", "A", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(compareEntries(row.a, row.b), row.order) << row.a << " vs " << row.b;
    EXPECT_EQ(compareEntries(row.b, row.a), -row.order) << row.b << " vs " << row.a;
  }
}

// Only spaces are trimmed, and only at the ends, so tabs and inner spaces stay. trimSpaces edits
// the line in place, so each row is first copied into a writable zero-ended buffer. The
// 255-character row shows that the limit counts the trimmed entry, not its spaces.
TEST(TrimSpaces, RemovesSpacesOnlyAtBothEnds) {
  struct Row {
    std::string line;
    std::string entry;
  };
  const Row rows[] = {
      {"  int  ", "int"},
      {"int", "int"},
      {"   ", ""},
      {"", ""},
      {"\tint", "\tint"},
      {"int\t ", "int\t"},
      {" a b ", "a b"},
      {" Adjustable ", "Adjustable"},
      {" " + std::string(255, 'k') + "   ", std::string(255, 'k')},
  };
  for (const Row& row : rows) {
    std::vector<char> line(row.line.begin(), row.line.end());
    line.push_back('\0');
    EXPECT_TRUE(trimSpaces(line.data())) << '"' << row.line << '"';
    EXPECT_EQ(std::string(line.data()), row.entry) << '"' << row.line << '"';
  }
}

// Trimmed, this would be 256 characters, one over the limit, so the call fails and the buffer
// still holds the spaces too.
TEST(TrimSpaces, RefusesAnEntryLongerThan255AndLeavesTheLineAlone) {
  std::string text = "  " + std::string(256, 'k') + "  ";
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  EXPECT_FALSE(trimSpaces(line.data()));
  EXPECT_EQ(std::string(line.data()), text);
}

// In C mode every line is a keyword, class included. The misses differ by case, by a cut or added
// tail, or are empty, and all give 0, as does the empty class-name list.
TEST(Contains, FindsExactEntriesOnly) {
  KeywordList keywords;
  KeywordList unused;
  TextReader reader;
  const std::string text = "while\nint\n_asm\nInt2\nclass\n";
  reader.openBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  readKeywordText(keywords, unused, reader, Language::C);

  for (const char* word : {"while", "int", "_asm", "Int2", "class"}) EXPECT_NE(contains(keywords, word), 0) << word;
  for (const char* word : {"Int", "in", "int2", "classes", "", "asm", "whilE"})
    EXPECT_EQ(contains(keywords, word), 0) << word;
  EXPECT_EQ(contains(unused, "int"), 0);
}

struct ReaderCase {
  const char* what;
  std::string text;
  Language language;
  std::vector<std::string> keywords;
  std::vector<std::string> classNames;
};

// In the 600-character row the first 511 characters exceed 255 and are dropped, and the other 89
// form an entry of their own. In the 511-character row that chunk is dropped, its line break then
// reads as an empty line and is skipped, and only x is left. In Java mode //class switches lists
// and is stored in neither; in C mode it is an ordinary entry that sorts first.
const ReaderCase readerCases[] = {
    {"CR LF line ends, sorted", "while\r\nint\r\n_asm\r\n", Language::C, {"_asm", "int", "while"}, {}},
    {"LF line ends give the same", "while\nint\n_asm\n", Language::C, {"_asm", "int", "while"}, {}},
    {"last line without line break", "b\na", Language::C, {"a", "b"}, {}},
    {"spaces around an entry", "  int  \r\n", Language::C, {"int"}, {}},
    {"a tab stays part of the entry", "\tint\r\n", Language::C, {"\tint"}, {}},
    {"a line of spaces is an empty entry", "   \r\n", Language::C, {""}, {}},
    {"empty lines are skipped", "\r\n\n\r\nint\r\n\r\n", Language::C, {"int"}, {}},
    {"entries may repeat", "if\nif\n", Language::C, {"if", "if"}, {}},
    {"a lone CR stays in the entry", "a\rb\n", Language::C, {"a\rb"}, {}},
    {"Ctrl-Z ends the file",
     "a\n\x1a"
     "b\n",
     Language::C,
     {"a"},
     {}},
    {"Java: the separator splits the lists", "b\na\n//class\nZ\nY\n", Language::Java, {"a", "b"}, {"Y", "Z"}},
    {"Java: spaces around the separator", "a\n  //class \nZ\n", Language::Java, {"a"}, {"Z"}},
    {"Java: a second separator is not stored", "a\n//class\nZ\n//class\nY\n", Language::Java, {"a"}, {"Y", "Z"}},
    {"Java: no separator, no class names", "a\nb\n", Language::Java, {"a", "b"}, {}},
    {"C/C++: the separator is an ordinary entry",
     "b\na\n//class\nZ\n  //class \nY\n",
     Language::C,
     {"//class", "//class", "Y", "Z", "a", "b"},
     {}},
    {"empty file", "", Language::Java, {}, {}},
    {"255 characters fit", std::string(255, 'k') + "\n", Language::C, {std::string(255, 'k')}, {}},
    {"longer entries are dropped", std::string(256, 'k') + "\nint\n", Language::C, {"int"}, {}},
    // Lines are read 511 characters at a time; the rest is a line of its own.
    {"a 600-character line is read in two parts",
     std::string(600, 'k') + "\n",
     Language::C,
     {std::string(89, 'k')},
     {}},
    {"a 511-character line leaves its line break behind", std::string(511, 'k') + "\nx\n", Language::C, {"x"}, {}},
};

// Lets gtest show a case by its description instead of dumping its bytes.
void PrintTo(const ReaderCase& row, std::ostream* os) { *os << row.what; }

class KeywordReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(KeywordReader, FillsBothLists) {
  const ReaderCase& row = GetParam();
  Lists lists = readText(row.text, row.language);
  EXPECT_EQ(lists.keywords, row.keywords) << row.what;
  EXPECT_EQ(lists.classNames, row.classNames) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordReader, ::testing::ValuesIn(readerCases),
                         [](const auto& row) { return testfiles::caseName(row.param.what); });

// The second read replaces rather than adds: the lists hold only c, and B, a class name from the
// first read, is gone.
TEST(KeywordReader, StartsFromEmptyListsEachTime) {
  KeywordList keywords;
  KeywordList classNames;
  const std::string first = "a\n//class\nB\n";
  const std::string second = "c\n";
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(first.data()), first.size());
  readKeywordText(keywords, classNames, reader, Language::Java);
  reader.openBytes(reinterpret_cast<const unsigned char*>(second.data()), second.size());
  readKeywordText(keywords, classNames, reader, Language::Java);
  EXPECT_EQ(entriesOf(keywords), std::vector<std::string>{"c"});
  EXPECT_TRUE(entriesOf(classNames).empty());
}

// The 41 entries, w100 to w140, run past five multiples of eight. They already sort in ascending
// order, so the expected order is the order written.
TEST(KeywordReader, GrowsPastManyMultiplesOfEight) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 100; i < 141; ++i) {
    text += "w" + std::to_string(i) + "\r\n";
    expected.push_back("w" + std::to_string(i));
  }
  EXPECT_EQ(readText(text, Language::C).keywords, expected);
}

}  // namespace
