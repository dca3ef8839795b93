// Bad input through both roads: HtmlConverter::convert, as the dialog calls
// it, and the command-line converter. Each row builds one input and says what
// each road does with it: what convert returns and leaves behind, what the
// converter prints, returns and leaves behind. Every page that is written
// must give its source back (tests/fuzz/page_text.h), and where a row says
// that nothing is written, the folder holds nothing new afterwards: no page,
// no temporary file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/converter_run.h"
#include "cli/file_system.h"
#include "cli/source_search.h"
#include "engine/html_converter.h"
#include "resources/keyword_data.h"
#include "tests/bad_input/scratch_tree.h"
#include "tests/fuzz/page_text.h"

namespace {

using namespace std::string_literals;
using scratch::Separator;

const std::string KeywordOpen = "<font color=#0000ff><b>";
const std::string KeywordClose = "</b></font>";

enum class Page {
  None,         // no page, and nothing else new in the folder
  Empty,        // a page of 0 bytes
  ShowsSource,  // a whole page that gives the source back
};

// One input, as a row's set-up leaves it.
struct Input {
  std::string source;
  // Empty: the C/C++ keyword file the program carries.
  std::string keywordFile;
  // The source files whose pages the converter writes, when that is not
  // the source itself.
  std::vector<std::string> convertedByConverter;
  // Words that the keyword file makes keywords, and words it does not.
  std::vector<std::string> keywords;
  std::vector<std::string> plainWords;
};

struct Row {
  const char* name;
  std::function<Input(const scratch::Tree&)> setUp;
  int converted;  // convert's result
  Page enginePage;
  int exitStatus;  // the converter's
  // The start of the converter's one complaint: "read" names the source,
  // "write" the page; nullptr when it prints no complaint.
  const char* complaint;
  Page converterPage;
};

std::string carriedKeywordFile(const scratch::Tree& tree) {
  const std::string path = tree.file("pelkor.tok");
  if (!scratch::exists(path)) {
    KeywordData data = builtInKeywords(Language::C);
    scratch::writeFile(path, std::string(reinterpret_cast<const char*>(data.bytes), data.size));
  }
  return path;
}

std::string sourceText(int seed) {
  return "/* \xB8\xF1\xB7\xCF " + std::to_string(seed) +
         " */\r\n#include <stdio.h>\r\n"
         "int main(void)\r\n{\r\n\tint total = 0x1F + 2.5;\r\n\treturn total >= 1 && total != 2;\r\n}\r\n";
}

// A path of exactly length characters: nested folders of up to 100
// characters, then a file named like name padded with x's.
std::string deepPath(const scratch::Tree& tree, std::size_t length, bool make) {
  std::string path = tree.path();
  const std::string fileName = "long.c";
  while (length - path.size() > 1 + 100 + 1 + fileName.size() + 20) {
    path += Separator + std::string(100, 'd');
    if (make) scratch::makeFolder(path);
  }
  std::size_t padding = length - path.size() - 1 - fileName.size();
  path += Separator + std::string(padding, 'x') + fileName;
  return path;
}

Input plainSource(const scratch::Tree& tree, const std::string& name, const std::string& bytes) {
  Input input;
  input.source = tree.file(name);
  scratch::writeFile(input.source, bytes);
  return input;
}

const Row Rows[] = {
    {"MissingSource",
     [](const scratch::Tree& tree) {
       Input input;
       input.source = tree.file("missing.c");
       return input;
     },
     1, Page::Empty, 1, "read", Page::None},

    {"FolderGivenAsSourceFile",
     // The converter searches a folder for sources; convert takes it for a
     // file that cannot be read.
     [](const scratch::Tree& tree) {
       Input input;
       input.source = tree.file("folder.c");
       scratch::makeFolder(input.source);
       const std::string inside = input.source + Separator + "inside.c";
       scratch::writeFile(inside, sourceText(1));
       input.convertedByConverter = {inside};
       return input;
     },
     1, Page::Empty, 0, nullptr, Page::ShowsSource},

    {"PageWhoseFolderDoesNotExist",
     [](const scratch::Tree& tree) {
       Input input;
       input.source = tree.file("no such folder") + Separator + "a.c";
       return input;
     },
     0, Page::None, 1, "read", Page::None},

    {"PageNameTakenByAFolder",
     [](const scratch::Tree& tree) {
       Input input = plainSource(tree, "taken.c", sourceText(2));
       scratch::makeFolder(input.source + ".html");
       return input;
     },
     0, Page::None, 1, "write", Page::None},

    {"NulBytesAndCtrlZInTheMiddle",
     [](const scratch::Tree& tree) {
       return plainSource(tree, "controls.c", "int a\0b = 1;\r\nchar c = '\0';\r\n\x1a never read\r\n"s);
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"BinaryFileRenamedAsSource",
     [](const scratch::Tree& tree) {
       std::mt19937 generator(7);
       std::string bytes(1024 * 1024, '\0');
       for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
       // Past the first Ctrl-Z nothing is read; keep most of it readable.
       for (char& byte : bytes) {
         if (byte == '\x1a') byte = 'z';
       }
       bytes[bytes.size() - 100] = '\x1a';
       return plainSource(tree, "binary.c", bytes);
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"HalfWrittenSource",
     // A preprocessor word and a number, then a string that never closes
     // and swallows what looks like a comment: the open span is left open.
     [](const scratch::Tree& tree) {
       return plainSource(tree, "half.c",
                          "#include <a.h>\r\nint x = 12.5;\r\nchar* s = \"never closed\\\"\r\n/* and a comment ");
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"FiftyMegabyteLineWithoutLineBreak",
     [](const scratch::Tree& tree) {
       const std::string piece = "total_sum = 0x1F + 3.25 * count; /* \xC7\xD1 */ \"s\\\" t\" 'c' #if a|b&c<d>e\t" +
                                 std::string(600, 'w') + " ";
       std::string bytes;
       bytes.reserve(50 * 1024 * 1024 + piece.size());
       while (bytes.size() < 50 * 1024 * 1024) bytes += piece;
       return plainSource(tree, "long_line.c", bytes);
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"KeywordFileOfRandomBytes",
     [](const scratch::Tree& tree) {
       Input input = plainSource(tree, "random.c", sourceText(3));
       std::mt19937 generator(20240611);
       std::string bytes(256 * 1024, '\0');
       for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
       input.keywordFile = tree.file("random.tok");
       scratch::writeFile(input.keywordFile, bytes);
       return input;
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"KeywordLinesOf300And600Characters",
     // A 300-character entry has no room and is dropped. A 600-character line
     // is read as 511 characters, dropped as well, and a line of the last 89,
     // which is an entry like any other.
     [](const scratch::Tree& tree) {
       const std::string a300(300, 'A');
       const std::string b511(511, 'B');
       const std::string c89(89, 'C');
       Input input = plainSource(tree, "long_entries.c", a300 + " " + b511 + " " + c89 + " int\r\n");
       input.keywordFile = tree.file("long_lines.tok");
       scratch::writeFile(input.keywordFile, a300 + "\r\n" + b511 + c89 + "\r\nint\r\n");
       input.keywords = {c89, "int"};
       input.plainWords = {a300, b511};
       return input;
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"SourcePathOf506Characters",
     [](const scratch::Tree& tree) {
       Input input;
       input.source = deepPath(tree, 506, true);
       scratch::writeFile(input.source, sourceText(4));
       return input;
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

    {"SourcePathOf507Characters",
     // convert has no room for the page's name; the converter has no such
     // limit.
     [](const scratch::Tree& tree) {
       Input input;
       input.source = deepPath(tree, 507, true);
       scratch::writeFile(input.source, sourceText(5));
       return input;
     },
     0, Page::None, 0, nullptr, Page::ShowsSource},

    {"KoreanPathWithBlanks",
     [](const scratch::Tree& tree) {
       const std::string folder = tree.file("한글 폴더");
       scratch::makeFolder(folder);
       Input input;
       input.source = folder + Separator + "소스 파일.cpp";
       scratch::writeFile(input.source, sourceText(6));
       return input;
     },
     1, Page::ShowsSource, 0, nullptr, Page::ShowsSource},

#ifndef _WIN32
    {"DanglingLink",
     [](const scratch::Tree& tree) {
       Input input;
       input.source = tree.file("dangling.c");
       EXPECT_EQ(symlink("nowhere.c", input.source.c_str()), 0);
       return input;
     },
     1, Page::Empty, 1, "read", Page::None},
#endif
};

// A failing row is named, not dumped as bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class BadInput : public ::testing::TestWithParam<Row> {};

std::string pageOf(const std::string& source) { return source + ".html"; }

// The page against what the row says, and the folder against what it held
// before the run.
void expectPage(Page expected, const std::string& source, const Input& input, const std::vector<std::string>& before,
                const scratch::Tree& tree) {
  const std::string page = pageOf(source);
  std::vector<std::string> after = scratch::listTree(tree.path());
  if (expected == Page::None) {
    EXPECT_EQ(after, before) << "something was written";
    return;
  }
  std::string bytes;
  ASSERT_TRUE(scratch::readFile(page, bytes)) << page;
  if (expected == Page::Empty) {
    EXPECT_EQ(bytes.size(), 0u);
  } else {
    std::string sourceBytes;
    ASSERT_TRUE(scratch::readFile(source, sourceBytes));
    std::string text;
    std::string why;
    ASSERT_TRUE(pagetext::readPage(bytes, text, why)) << why;
    EXPECT_TRUE(text == pagetext::shownText(pagetext::readAsText(sourceBytes)))
        << "the page does not give the source back";
    for (const std::string& word : input.keywords)
      EXPECT_NE(bytes.find(KeywordOpen + word + KeywordClose), std::string::npos) << word.size();
    for (const std::string& word : input.plainWords)
      EXPECT_EQ(bytes.find(KeywordOpen + word), std::string::npos) << word.size();
  }
  // The page is all that is new.
  std::vector<std::string> expectedAfter = before;
  expectedAfter.push_back(page.substr(tree.path().size() + 1));
  std::sort(expectedAfter.begin(), expectedAfter.end());
  EXPECT_EQ(after, expectedAfter);
}

TEST_P(BadInput, Convert) {
  const Row& row = GetParam();
  scratch::Tree tree;
  Input input = row.setUp(tree);
  const std::string keywordFile = input.keywordFile.empty() ? carriedKeywordFile(tree) : input.keywordFile;
  const std::vector<std::string> before = scratch::listTree(tree.path());

  HtmlConverter converter;
  EXPECT_EQ(converter.convert(input.source.c_str(), keywordFile.c_str(), Language::C), row.converted);
  expectPage(row.enginePage, input.source, input, before, tree);
}

// What the converter printed on one of its streams.
std::string streamText(std::FILE* stream) {
  std::string text;
  std::rewind(stream);
  char block[4096];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, stream)) > 0) text.append(block, count);
  return text;
}

TEST_P(BadInput, CommandLineConverter) {
  const Row& row = GetParam();
  scratch::Tree tree;
  scratch::Tree streams;
  Input input = row.setUp(tree);
  const std::vector<std::string> before = scratch::listTree(tree.path());

  const std::string keywordArgument = scratch::toConverter(input.keywordFile);
  const std::string sourceArgument = scratch::toConverter(input.source);
  std::vector<const char*> argv = {"chromark-convert", "--c"};
  if (!input.keywordFile.empty()) {
    argv.push_back("--keywords");
    argv.push_back(keywordArgument.c_str());
  }
  argv.push_back(sourceArgument.c_str());
  std::FILE* out = std::fopen(streams.file("out").c_str(), "w+b");
  std::FILE* err = std::fopen(streams.file("err").c_str(), "w+b");
  ASSERT_TRUE(out != nullptr && err != nullptr);
  EXPECT_EQ(runConverter(static_cast<int>(argv.size()), argv.data(), stdin, out, err), row.exitStatus);
  const std::string printed = scratch::fromConverter(streamText(out));
  const std::string complaint = scratch::fromConverter(streamText(err));
  std::fclose(out);
  std::fclose(err);

  std::vector<std::string> converted = input.convertedByConverter;
  if (converted.empty() && row.converterPage != Page::None) converted = {input.source};
  std::string pages;
  for (const std::string& source : converted) pages += pageOf(source) + "\n";
  EXPECT_EQ(printed, pages);

  if (row.complaint == nullptr) {
    EXPECT_EQ(complaint, "");
  } else {
    const std::string named = std::string(row.complaint) == "read" ? input.source : pageOf(input.source);
    const std::string start = "chromark-convert: cannot " + std::string(row.complaint) + " '" + named + "': ";
    EXPECT_EQ(complaint.substr(0, start.size()), start);
    // One line, and a reason after the name.
    EXPECT_GT(complaint.size(), start.size() + 1);
    EXPECT_EQ(complaint.find('\n'), complaint.size() - 1);
  }

  expectPage(row.converterPage, converted.empty() ? input.source : converted[0], input, before, tree);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

#ifndef _WIN32
TEST(FolderSearch, TakesFilesAndDanglingLinksOnly) {
  // A named pipe would block the converter's read for good and a device
  // might never end, whatever their names; a dangling link is taken so
  // that its conversion can say why it failed.
  scratch::Tree tree;
  scratch::writeFile(tree.file("a.c"), "int a;\n");
  ASSERT_EQ(mkfifo(tree.file("pipe.c").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", tree.file("null.c").c_str()), 0);
  ASSERT_EQ(symlink("a.c", tree.file("same.c").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.c", tree.file("dangling.c").c_str()), 0);
  scratch::makeFolder(tree.file("sub"));
  ASSERT_EQ(symlink("sub", tree.file("folder.c").c_str()), 0);

  FolderSearch search;
  SourceFilter filter;
  findSources(tree.path(), filter, search);
  std::vector<std::string> found;
  for (const FoundSource& source : search.found) found.push_back(source.path);
  EXPECT_EQ(found, (std::vector<std::string>{tree.file("a.c"), tree.file("dangling.c"), tree.file("same.c")}));
  // None of the others passes in silence: the pipe, the device behind a
  // link and the linked folder are counted.
  EXPECT_EQ(search.passedOver.notOrdinary, 3u);
  EXPECT_EQ(search.passedOver.summary(), "3 files passed over: 3 not ordinary files");
  // The link and its target are one file.
  EXPECT_TRUE(search.found[0].identity.known);
  EXPECT_EQ(search.found[0].identity, search.found[2].identity);
  EXPECT_FALSE(search.found[1].identity.known);
}
#endif

}  // namespace
