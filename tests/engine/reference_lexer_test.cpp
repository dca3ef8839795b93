// The engine's lexer against the plain reference lexer, page for page: on
// the generated corpus of the page checksums, on every fixture, on the fuzz
// corpus and on random sources. The engine's pages are made through files,
// so that the reader's 64 KiB blocks and the writer's buffer are crossed as
// in a real conversion.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/utf8_check.h"
#include "resources/keyword_data.h"
#include "tests/engine/generated_corpus.h"
#include "tests/engine/reference_lexer.h"
#include "tests/engine/test_files.h"

namespace {

const std::string CppKeywords = testfiles::resource("pelkor.tok");
const std::string JavaKeywords = testfiles::resource("tumbrel.tok");

const std::string& keywordFileOf(Language language) { return language == Language::Java ? JavaKeywords : CppKeywords; }

// The page the engine writes for the bytes, through a source file.
std::string enginePage(const testfiles::ScratchFolder& folder, const std::string& bytes, Language language) {
  const std::string source = folder.file("source");
  testfiles::writeBytes(source, bytes);
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(source.c_str(), keywordFileOf(language).c_str(), language), 1);
  return testfiles::readBytes(source + HtmlConverter::PageSuffix);
}

std::string referencePage(const std::string& bytes, Language language) {
  return reference::page(bytes, language, testfiles::readBytes(keywordFileOf(language)));
}

// Where two pages first differ, with a little of each around it.
std::string firstDifference(const std::string& engine, const std::string& reference) {
  std::size_t at = 0;
  while (at < engine.size() && at < reference.size() && engine[at] == reference[at]) ++at;
  const std::size_t from = at < 60 ? 0 : at - 60;
  // Control bytes spelled out, so that a difference in them shows.
  const auto shown = [from](const std::string& page) {
    std::string text;
    for (const char c : page.substr(from, 160)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        text += escaped;
      } else {
        text += c;
      }
    }
    return text;
  };
  return "at byte " + std::to_string(at) + "\nengine:    " + shown(engine) + "\nreference: " + shown(reference);
}

// The HTML5 page's lists, as the engine reads them and as text for the
// reference.
std::string html5KeywordText(Language language) {
  const KeywordData data = currentKeywords(language);
  return std::string(reinterpret_cast<const char*>(data.bytes), data.size);
}

// What the engine's HTML5 page holds between <code> and </code>, through a
// source file.
std::string engineHtml5Code(const testfiles::ScratchFolder& folder, const std::string& bytes, Language language) {
  const std::string path = folder.file("source");
  testfiles::writeBytes(path, bytes);
  const std::string keywordText = html5KeywordText(language);
  KeywordList keywords;
  KeywordList classNames;
  TextReader lists;
  lists.openBytes(reinterpret_cast<const unsigned char*>(keywordText.data()), keywordText.size());
  readKeywordText(keywords, classNames, lists, language);
  TextReader source;
  EXPECT_TRUE(source.open(path.c_str()));
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  HtmlConverter::writeHtml5Page(source, language, keywords, classNames, Html5Options{}, "UTF-8", writer);
  writer.close();
  const std::size_t open = page.find("<code>");
  const std::size_t close = page.rfind("</code>");
  if (open == std::string::npos || close == std::string::npos) return "(no code element)";
  return page.substr(open + 6, close - open - 6);
}

// UTF-8 that an HTML5 page holds as it is: the reference writes every byte
// as it lies, and the engine's reader puts U+FFFD for what a page may not
// hold (a C1 control, a noncharacter, what is no UTF-8).
bool pageHoldsAsItIs(const std::string& bytes) {
  if (!Utf8Check::wellFormed(bytes)) return false;
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) return false;
    if (c == 0xEF && next == 0xB7 && at + 2 < bytes.size()) {
      const auto third = static_cast<unsigned char>(bytes[at + 2]);
      if (third >= 0x90 && third <= 0xAF) return false;
    }
    if (c == 0xBF && (next == 0xBE || next == 0xBF)) return false;
  }
  return bytes.compare(0, 3, "\xEF\xBB\xBF") != 0;
}

void expectSameHtml5Code(const testfiles::ScratchFolder& folder, const std::string& what, const std::string& bytes) {
  for (Language language : {Language::C, Language::Java}) {
    const std::string engine = engineHtml5Code(folder, bytes, language);
    const std::string reference = reference::html5Code(bytes, language, html5KeywordText(language));
    EXPECT_TRUE(engine == reference) << what << " (HTML5, " << (language == Language::Java ? "Java" : "C/C++") << "), "
                                     << firstDifference(engine, reference);
  }
}

void expectSamePages(const testfiles::ScratchFolder& folder, const std::string& what, const std::string& bytes) {
  for (Language language : {Language::C, Language::Java}) {
    const std::string engine = enginePage(folder, bytes, language);
    const std::string reference = referencePage(bytes, language);
    EXPECT_TRUE(engine == reference) << what << (language == Language::Java ? " (Java)" : " (C/C++)") << ", "
                                     << firstDifference(engine, reference);
  }
  // The HTML5 page of the same text, where the text is one it holds as it
  // is; other bytes are made ASCII, so that every source is compared.
  if (pageHoldsAsItIs(bytes)) {
    expectSameHtml5Code(folder, what, bytes);
    return;
  }
  std::string ascii = bytes;
  for (char& c : ascii) c = static_cast<char>(c & 0x7F);
  expectSameHtml5Code(folder, what + ", made ASCII", ascii);
}

std::vector<std::filesystem::path> filesIn(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST(ReferenceLexer, AgreesOnTheGeneratedCorpus) {
  testfiles::ScratchFolder folder;
  expectSamePages(folder, "generated C, seed 1", generated::codeCorpus(1, 4000, generated::CWords));
  expectSamePages(folder, "generated C, seed 2", generated::codeCorpus(2, 600000, generated::CWords));
  expectSamePages(folder, "generated Java, seed 3", generated::codeCorpus(3, 300000, generated::JavaWords));
  expectSamePages(folder, "raw bytes, seed 4", generated::noiseCorpus(4, 300000));
}

TEST(ReferenceLexer, AgreesOnEveryFixtureAndTheFuzzCorpus) {
  testfiles::ScratchFolder folder;
  std::vector<std::filesystem::path> files = filesIn(std::string(CHROMARK_SOURCE_DIR) + "/tests/engine/fixtures");
  for (const auto& file : filesIn(std::string(CHROMARK_SOURCE_DIR) + "/tests/fuzz/corpus/convert"))
    files.push_back(file);
  ASSERT_GT(files.size(), 10u);
  for (const auto& file : files) expectSamePages(folder, file.string(), testfiles::readBytes(file.string()));
}

// Random text made of the pieces that raw strings, prefixed literals and
// text blocks are made of, so that their rows meet each other and every
// other row.
std::string literalNoise(std::uint64_t seed, std::size_t size) {
  static const char* const Pieces[] = {
      "R",
      "LR",
      "u8R",
      "uR",
      "UR",
      "L",
      "u",
      "u8",
      "U",
      "x",
      "\"",
      "\"\"\"",
      "'",
      "(",
      ")",
      ")x\"",
      "xy",
      "(a",
      "\\",
      "\n",
      "\r\n",
      "\r",
      " ",
      "\t",
      "\f",
      "/",
      "1",
      "#e",
      "abcdefghijklmnop",
      "abcdefghijklmnopq",
      "\x1a",
      "//",
      "/*",
      "*/",
      "\"\"\"  \n",
      ")\"",
      // Numbers with digit separators, and quotes after keywords.
      "0x7F",
      "'0",
      "e1",
      "1.",
      "_",
      "case",
      "return",
  };
  generated::Random random(seed);
  std::string text;
  while (text.size() < size) text += Pieces[random.below(sizeof Pieces / sizeof Pieces[0])];
  return text;
}

TEST(ReferenceLexer, AgreesOnRandomLiterals) {
  testfiles::ScratchFolder folder;
  for (std::uint64_t seed = 1; seed < 300; ++seed) {
    const std::size_t size = seed % 60 == 0 ? 70000 + seed * 7 : seed % 113;
    expectSamePages(folder, "random literals, seed " + std::to_string(seed), literalNoise(seed, size));
  }
}

// A digit separator just inside and just beyond how far the lexer looks
// along a number's run, and runs that cross the reader's first block.
TEST(ReferenceLexer, AgreesOnLongNumberRuns) {
  testfiles::ScratchFolder folder;
  for (std::size_t letters = 505; letters < 520; ++letters) {
    const std::string run = "0x7F" + std::string(letters, 'a');
    expectSamePages(folder, "a run of " + std::to_string(letters), run + "'b 'c'\n" + run + "'0'\nx");
  }
  // One run of numbers that end at letters, looked at once, across the
  // reader's first block.
  std::string chain;
  while (chain.size() < 70000) chain += "1a";
  expectSamePages(folder, "numbers and letters", chain + "'0\n" + chain + "b'0\n1a1a'0");
  for (std::size_t before = 65536 - 600; before < 65536 + 8; before += 7) {
    const std::string text = std::string(before, ' ') + "0x7F'FF 1'000 0xA'0000 case'('\n'x'";
    expectSamePages(folder, "a run at " + std::to_string(before), text);
  }
}

// Random text of the pieces that whole numbers, spaced directives, messages
// and the marked characters are made of (the rows of the HTML5 page), so
// that they meet each other and every other row.
std::string modernNoise(std::uint64_t seed, std::size_t size) {
  static const char* const Pieces[] = {
      "0x",        "0X",  "0",    "1",     "9",        ".",     "..",         ".5",     "e",       "E",
      "p",         "P",   "+",    "-",     "'",        "u",     "UL",         "f",      "_",       "_km",
      "x",         "FF",  "1e+",  "0x1p-", "1'0",      "'a'",   "#",          "# ",     "#\t",     "  ",
      "\t",        "\n",  "\r\n", "\r",    "define",   "error", "warning",    "pragma", "message", "once",
      " message(", "int", "case", "class", "String",   "non",   "non-sealed", "sealed", "<",       ">",
      "&",         "&&",  "=",    "|",     "<code>",   "/*",    "*/",         "//",     "/",       "\"",
      "'",         "\\",  "R\"(", ")\"",   "\"\"\"\n", "\x1a",  "(",          ")",      ";",       " ",
  };
  generated::Random random(seed);
  std::string text;
  while (text.size() < size) text += Pieces[random.below(sizeof Pieces / sizeof Pieces[0])];
  return text;
}

TEST(ReferenceLexer, AgreesOnRandomModernCode) {
  testfiles::ScratchFolder folder;
  for (std::uint64_t seed = 1; seed < 400; ++seed) {
    const std::size_t size = seed % 80 == 0 ? 70000 + seed * 3 : seed % 131;
    expectSamePages(folder, "random modern code, seed " + std::to_string(seed), modernNoise(seed, size));
  }
}

// A directive's blanks and name just inside and beyond how far the lexer
// looks for them, and across the reader's first block.
TEST(ReferenceLexer, AgreesOnDirectiveNamesFarAfterTheirHash) {
  testfiles::ScratchFolder folder;
  for (std::size_t blanks = 60; blanks < 68; ++blanks) {
    const std::string line =
        "#" + std::string(blanks, ' ') + "error int 1 x\n#" + std::string(blanks, '\t') + "pragma message int\n";
    expectSamePages(folder, std::to_string(blanks) + " blanks", line + "int 0x1F\n");
  }
  for (std::size_t before = 65536 - 90; before < 65536 + 8; before += 3) {
    const std::string text = std::string(before, ' ') + "\n#  error int 0xFFu 'x\n# pragma message 1\n1e+5";
    expectSamePages(folder, "a directive at " + std::to_string(before), text);
  }
}

TEST(ReferenceLexer, AgreesOnRandomSources) {
  testfiles::ScratchFolder folder;
  // Small ones, where every state meets the start and the end of the text,
  // and a few past the reader's first block.
  for (std::uint64_t seed = 100; seed < 400; ++seed) {
    const std::size_t size = seed % 50 == 0 ? 70000 + seed : seed % 97;
    if (seed % 3 == 0)
      expectSamePages(folder, "random bytes, seed " + std::to_string(seed), generated::noiseCorpus(seed, size));
    else if (seed % 3 == 1)
      expectSamePages(folder, "random C, seed " + std::to_string(seed),
                      generated::codeCorpus(seed, size, generated::CWords));
    else
      expectSamePages(folder, "random Java, seed " + std::to_string(seed),
                      generated::codeCorpus(seed, size, generated::JavaWords));
  }
}

}  // namespace
