// Any bytes as a source file, converted in both languages exactly as the
// program converts a file: with the two keyword files it carries, through
// convert and the files on disk. Nothing may crash or overrun, and each page
// has to give the source back (see page_text.h), the page made in memory
// by writePage has to be byte for byte the one on disk, and both have to be
// the page of the lexer's table itself (tests/engine/reference_lexer.h). The
// HTML5 page of the same bytes has to be UTF-8 with every span closed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/html_converter.h"
#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "engine/utf8_check.h"
#include "resources/keyword_data.h"
#include "tests/engine/reference_lexer.h"
#include "tests/fuzz/page_text.h"

namespace {

struct Scratch {
  std::filesystem::path folder;
  std::string source;
  std::string page;
  std::string cppKeywordFile;
  std::string javaKeywordFile;

  const std::string& keywordFile(Language language) const {
    return language == Language::Java ? javaKeywordFile : cppKeywordFile;
  }

  // Under TMPDIR: scripts/fuzz.sh points it at a memory file system, where
  // the page written and emptied again on every run costs no disk work.
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chromark-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    source = (folder / "source.c").string();
    page = source + ".html";
    cppKeywordFile = (folder / "pelkor.tok").string();
    javaKeywordFile = (folder / "tumbrel.tok").string();
    for (Language language : {Language::C, Language::Java}) {
      KeywordData data = builtInKeywords(language);
      write(keywordFile(language), std::string_view(reinterpret_cast<const char*>(data.bytes), data.size));
    }
  }
  ~Scratch() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  static void write(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
  }

  static std::string read(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    char block[65536];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
    std::fclose(file);
    return bytes;
  }
};

// The scratch folder lives as long as the process and goes with it.
Scratch& scratch() {
  static Scratch folder;
  return folder;
}

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "FINDING: %s: %s\n", what, detail.c_str());
  std::abort();
}

struct KeywordSet {
  KeywordList keywords;
  KeywordList classNames;

  explicit KeywordSet(Language language, KeywordData (*list)(Language) = builtInKeywords) {
    TextReader text;
    KeywordData data = list(language);
    text.openBytes(data.bytes, data.size);
    readKeywordText(keywords, classNames, text, language);
  }
};

// The same page through writePage, with lists read once for the process.
std::string pageInMemory(std::string_view source, Language language) {
  static const KeywordSet cpp(Language::C);
  static const KeywordSet java(Language::Java);
  const KeywordSet& set = language == Language::Java ? java : cpp;
  HtmlConverter converter;
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  converter.writePage(reader, language, set.keywords, set.classNames, writer);
  writer.close();
  return page;
}

// The first code point of the well-formed UTF-8 page that no HTML page may
// hold (a control other than white space, a C1 control, a noncharacter), or
// -1; decoded plainly, apart from the engine's own decoding.
long forbiddenCodePoint(std::string_view page) {
  for (std::size_t at = 0; at < page.size();) {
    const unsigned lead = static_cast<unsigned char>(page[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned long c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(page[at + i]) & 0x3F);
    at += length;
    const bool whiteSpace = c == '\t' || c == '\n' || c == '\f' || c == '\r';
    if ((c < 0x20 && !whiteSpace) || (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
      return static_cast<long>(c);
  }
  return -1;
}

// The HTML5 page of the same source, with today's lists, decoded by the
// reader's rule: UTF-8 throughout, no character that a page may not hold, and
// every span it opens closed.
void checkHtml5Page(std::string_view source, Language language) {
  static const KeywordSet cpp(Language::C, currentKeywords);
  static const KeywordSet java(Language::Java, currentKeywords);
  const KeywordSet& set = language == Language::Java ? java : cpp;
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  Html5Options options;
  options.title = "fuzz";
  HtmlConverter::writeHtml5Page(reader, language, set.keywords, set.classNames, options, {}, writer);
  writer.close();
  if (!Utf8Check::wellFormed(page)) finding("HTML5 page", "the page is not UTF-8");
  if (forbiddenCodePoint(page) >= 0) finding("HTML5 page", "the page holds a character that no page may hold");
  std::size_t opened = 0, closed = 0;
  for (std::size_t at = 0; (at = page.find("<span", at)) != std::string::npos; ++at) ++opened;
  for (std::size_t at = 0; (at = page.find("</span>", at)) != std::string::npos; ++at) ++closed;
  if (opened != closed) finding("HTML5 page", "a span is left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In Java the input comes after a run of spaces at the start of the first
  // line (which leaves the lexer where it starts), long enough that the
  // page of the input itself begins a few bytes before the writer's first
  // 64 KiB block ends: what the input makes of the block's edge is tested
  // too, not only what fits well inside it.
  static const std::string blockEdgePadding(10820, ' ');
  Scratch& files = scratch();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  HtmlConverter converter;
  for (Language language : {Language::C, Language::Java}) {
    const std::string source = language == Language::Java ? blockEdgePadding + std::string(input) : std::string(input);
    Scratch::write(files.source, source);
    if (converter.convert(files.source.c_str(), files.keywordFile(language).c_str(), language) != 1)
      finding("convert", "the page was not created");
    std::string page = Scratch::read(files.page);
    std::string text;
    std::string why;
    if (!pagetext::readPage(page, text, why)) finding("page markup", why);
    if (text != pagetext::shownText(pagetext::readAsText(source)))
      finding("page text", "the page does not give the source back");
    if (pageInMemory(source, language) != page)
      finding("writePage", "the page made in memory differs from the one on disk");
    const KeywordData list = builtInKeywords(language);
    if (reference::page(source, language, std::string_view(reinterpret_cast<const char*>(list.bytes), list.size)) !=
        page)
      finding("reference", "the page differs from the reference lexer's");
    checkHtml5Page(source, language);
  }
  return 0;
}
