// The lexer's hash table of both lists gives the same answer as the plain
// binary search over each list, for every entry and for near misses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keyword_list.h"
#include "engine/text_stream.h"

namespace {

struct IndexedLists {
  KeywordList keywords;
  KeywordList classNames;
};

void read(IndexedLists& lists, const std::string& text, Language language) {
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  readKeywordText(lists.keywords, lists.classNames, reader, language);
}

// Each entry, each entry with its last byte changed or cut, and each entry
// with a byte added: hits and misses on both sides of every bucket edge.
std::vector<std::string> probesFor(const KeywordList& list) {
  std::vector<std::string> probes = {"a", "z", "_", "Z", "\x7f", "\xff", "\x80x"};
  for (int i = 0; i < list.count; ++i) {
    std::string entry = list.items[i];
    probes.push_back(entry);
    probes.push_back(entry + "_");
    if (!entry.empty()) {
      probes.push_back(entry.substr(0, entry.size() - 1));
      std::string before = entry;
      before.back() = static_cast<char>(before.back() - 1);
      probes.push_back(before);
      std::string after = entry;
      after.back() = static_cast<char>(after.back() + 1);
      probes.push_back(after);
      // The same length, the same ends, another middle.
      if (entry.size() > 2) {
        std::string middle = entry;
        middle[entry.size() / 2] = static_cast<char>(middle[entry.size() / 2] ^ 1);
        probes.push_back(middle);
      }
    }
  }
  return probes;
}

// The hash table of both lists: a keyword where the keywords hold the word
// (whether or not the class names do too), else a class name where they
// hold it, else nothing.
void expectSameKinds(const KeywordList& keywords, const KeywordList& classNames) {
  const WordTable table(keywords, classNames);
  std::vector<std::string> probes = probesFor(keywords);
  for (std::string& probe : probesFor(classNames)) probes.push_back(std::move(probe));
  for (const std::string& probe : probes) {
    if (probe.empty()) continue;  // a word is never empty
    const WordKind expected = contains(keywords, probe.c_str()) != 0     ? WordKind::Keyword
                              : contains(classNames, probe.c_str()) != 0 ? WordKind::ClassName
                                                                         : WordKind::Plain;
    EXPECT_EQ(table.find(probe.data(), probe.size()), expected) << probe;
  }
}

TEST(KeywordLookup, AnswersAsThePlainSearchDoes) {
  struct Case {
    const char* name;
    std::string text;
    Language language;
  };
  const Case cases[] = {
      {"C keywords", std::string(CHROMARK_SOURCE_DIR) + "/resources/pelkor.tok", Language::C},
      {"Java lists", std::string(CHROMARK_SOURCE_DIR) + "/resources/tumbrel.tok", Language::Java},
  };
  for (const Case& c : cases) {
    IndexedLists lists;
    TextReader reader;
    ASSERT_TRUE(reader.open(c.text.c_str())) << c.name;
    readKeywordText(lists.keywords, lists.classNames, reader, c.language);
    ASSERT_GT(lists.keywords.count, 0) << c.name;
    SCOPED_TRACE(c.name);
    expectSameKinds(lists.keywords, lists.classNames);
  }
}

TEST(KeywordLookup, HandlesEmptyListsAndEntriesAtTheEndsOfTheByteRange) {
  const char* const texts[] = {
      "",
      // An entry of spaces alone is empty; bytes 1, 127, 128 and 255 open
      // the first and last buckets.
      "   \n\x01one\n\x7f"
      "del\n\x80high\n\xffmax\nsolo\n",
      // One bucket holding everything.
      "aa\nab\nac\nad\nae\naf\nag\nah\nai\naj\n",
      // Lengths around the hash's loads of 4 and 8 bytes, long entries
      // alike at both ends, and more entries than a table of 16 slots holds.
      "abc\nabcd\nabcdefg\nabcdefgh\nabcdefghi\nlong_prefix_A_long_suffix\nlong_prefix_B_long_suffix\n"
      "e01\ne02\ne03\ne04\ne05\ne06\ne07\ne08\ne09\ne10\ne11\ne12\ne13\ne14\ne15\ne16\ne17\n",
  };
  for (const char* text : texts) {
    IndexedLists lists;
    read(lists, text, Language::C);
    SCOPED_TRACE(text);
    expectSameKinds(lists.keywords, lists.classNames);
    // The same entries as class names, behind a keyword list of their own.
    IndexedLists both;
    read(both, std::string("abc\nsolo\nzz\n//class\n") + text, Language::Java);
    expectSameKinds(both.keywords, both.classNames);
  }
}

}  // namespace
