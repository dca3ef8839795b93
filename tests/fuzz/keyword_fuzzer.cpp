// Any bytes as a keyword file, read in both languages, against a second
// reading written out plainly here from the rules of the format: lines of at
// most 511 characters read as text, cut at a NUL as a C string is, the LF
// removed, empty lines skipped, spaces trimmed at both ends, entries longer
// than 255 characters dropped, and in Java mode "//class" switching to the
// class names. Both lists must come out sorted and equal to that reading, and
// every entry must be found by contains. The C/C++ reading takes the bytes in place, the Java one through a
// C stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "tests/fuzz/page_text.h"

namespace {

struct Lists {
  std::vector<std::string> keywords;
  std::vector<std::string> classNames;
};

Lists expectedLists(std::string_view bytes, Language language) {
  std::string text = pagetext::readAsText(bytes);
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    line += c;
    if (c == '\n' || line.size() == 511) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);

  Lists lists;
  std::vector<std::string>* filling = &lists.keywords;
  for (std::string entry : lines) {
    entry = entry.substr(0, entry.find('\0'));
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    if (entry.empty()) continue;
    std::size_t first = entry.find_first_not_of(' ');
    entry = first == std::string::npos ? std::string() : entry.substr(first, entry.find_last_not_of(' ') - first + 1);
    if (entry.size() > 255) continue;
    if (language == Language::Java && entry == "//class") {
      filling = &lists.classNames;
      continue;
    }
    filling->push_back(entry);
  }
  // std::string compares its bytes as unsigned values, the order of the lists.
  std::sort(lists.keywords.begin(), lists.keywords.end());
  std::sort(lists.classNames.begin(), lists.classNames.end());
  return lists;
}

[[noreturn]] void finding(const char* what, Language language) {
  std::fprintf(stderr, "FINDING: %s (%s)\n", what, language == Language::Java ? "Java" : "C/C++");
  std::abort();
}

void checkList(const KeywordList& list, const std::vector<std::string>& expected, Language language) {
  std::vector<std::string> entries(list.items, list.items + list.count);
  if (entries != expected) finding("the entries differ from the plain reading", language);
  // The lookup against the plain reading.
  auto lookUp = [&](const std::string& word) {
    bool listed = std::binary_search(expected.begin(), expected.end(), word);
    if ((contains(list, word.c_str()) != 0) != listed) finding("contains is wrong", language);
  };
  lookUp("");
  for (const std::string& entry : expected) {
    lookUp(entry);
    // One character more or less is an entry only if the file says so.
    lookUp(entry + "_");
    if (!entry.empty()) lookUp(entry.substr(0, entry.size() - 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (Language language : {Language::C, Language::Java}) {
    KeywordList keywords;
    KeywordList classNames;
    TextReader text;
    // C/C++ reads the bytes in place, as the converter reads its built-in
    // lists; Java reads them through a C stream, as from a file.
    std::FILE* stream = nullptr;
    if (language == Language::Java && size > 0) {
      stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
      if (stream == nullptr) std::abort();
      text.attach(stream);
    } else {
      text.openBytes(data, size);
    }
    readKeywordText(keywords, classNames, text, language);
    text.close();
    if (stream != nullptr) std::fclose(stream);
    Lists expected = expectedLists(bytes, language);
    checkList(keywords, expected.keywords, language);
    checkList(classNames, expected.classNames, language);
  }
  return 0;
}
