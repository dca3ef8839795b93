// The engine's lexer against the plain reference lexer, page for page: on
// the generated corpus of the page checksums, on every fixture, on the fuzz
// corpus and on random sources. The engine's pages are made through files,
// so that the reader's 64 KiB blocks and the writer's buffer are crossed as
// in a real conversion.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  return "at byte " + std::to_string(at) + "\nengine:    " + engine.substr(from, 160) +
         "\nreference: " + reference.substr(from, 160);
}

void expectSamePages(const testfiles::ScratchFolder& folder, const std::string& what, const std::string& bytes) {
  for (Language language : {Language::C, Language::Java}) {
    const std::string engine = enginePage(folder, bytes, language);
    const std::string reference = referencePage(bytes, language);
    EXPECT_TRUE(engine == reference) << what << (language == Language::Java ? " (Java)" : " (C/C++)") << ", "
                                     << firstDifference(engine, reference);
  }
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
