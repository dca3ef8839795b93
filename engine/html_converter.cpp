// File conversion: the page file beside the source, the keyword file read
// into its lists, and the page itself.

#include "engine/html_converter.h"

#include <string>
#include <string_view>

#include "engine/html_writer.h"
#include "engine/lexer.h"

int HtmlConverter::convert(const NativeChar* sourcePath, const NativeChar* keywordFilePath, Language language) {
  return convertPath(sourcePath, keywordFilePath, language);
}

// Same shape as convert, except that the keyword lists come from the size bytes at keywordText and
// not from a file.
int HtmlConverter::convertWithKeywordText(const NativeChar* sourcePath, const unsigned char* keywordText,
                                          std::size_t size, Language language) {
  return convertPathWithKeywordText(sourcePath, keywordText, size, language);
}

#ifdef _WIN32
// On Windows the narrow overloads instantiate the same templates with char, so a path in the code
// page takes exactly the route of a native one.
int HtmlConverter::convert(const char* sourcePath, const char* keywordFilePath, Language language) {
  return convertPath(sourcePath, keywordFilePath, language);
}

int HtmlConverter::convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                                          Language language) {
  return convertPathWithKeywordText(sourcePath, keywordText, size, language);
}
#endif

// Once openOutput has made the page, the result is 1 whatever translate meets. An unreadable
// source leaves the page empty, and an unopenable keyword file leaves no word marked as a keyword.
// The page is closed here because translate writes to it but never closes it.
template <class Char>
int HtmlConverter::convertPath(const Char* sourcePath, const Char* keywordFilePath, Language language) {
  TextWriter page;
  if (!openOutput(page, sourcePath)) return 0;
  translate(sourcePath, keywordFilePath, language, page);
  page.close();
  return 1;
}

// The in-memory keyword bytes go through a TextReader opened on them, so readKeywordText splits
// them exactly as it would split a file's text.
template <class Char>
int HtmlConverter::convertPathWithKeywordText(const Char* sourcePath, const unsigned char* keywordText,
                                              std::size_t size, Language language) {
  TextWriter page;
  if (!openOutput(page, sourcePath)) return 0;
  TextReader source;
  // An unreadable source leaves the page empty.
  if (source.open(sourcePath)) {
    TextReader text;
    text.openBytes(keywordText, size);
    KeywordList keywords;
    KeywordList classNames;
    readKeywordText(keywords, classNames, text, language);
    writePage(source, language, keywords, classNames, page);
  }
  page.close();
  return 1;
}

// A null or empty path, or one longer than MaxSourcePathLength, is refused before any file is
// touched, so false means no page file exists. For example, a 506-unit path gives a 511-unit page
// path and is taken, while a 507-unit path is refused.
template <class Char>
bool HtmlConverter::openOutput(TextWriter& page, const Char* sourcePath) {
  if (sourcePath == nullptr || sourcePath[0] == 0) return false;
  const std::basic_string_view<Char> source(sourcePath);
  if (source.size() > MaxSourcePathLength) return false;
  return page.open(pagePathOf(source).c_str());
}

// The source is opened before the keyword file is read, so an unreadable source costs no keyword
// reading at all.
template <class Char>
void HtmlConverter::translate(const Char* sourcePath, const Char* keywordFilePath, Language language,
                              TextWriter& output) {
  TextReader source;
  // An unreadable source leaves the page empty.
  if (!source.open(sourcePath)) return;
  KeywordList keywords;
  KeywordList classNames;
  {
    TextReader text;
    // A keyword file that cannot be opened reads as empty: both lists stay
    // empty.
    if (keywordFilePath != nullptr) text.open(keywordFilePath);
    readKeywordText(keywords, classNames, text, language);
  }
  writePage(source, language, keywords, classNames, output);
  // Only the source is closed here: the page belongs to the caller, who closes it.
  source.close();
}

// Each writer call sends its piece straight to output, so these steps must keep this order. Any
// other order would scramble the page's structure.
void HtmlConverter::writePage(TextReader& source, Language language, const WordTable& words, TextWriter& output) {
  PageWriter page(output);
  // The head names the charset, so the whole source is looked at first.
  page.writeDocumentHead(source.isNonAsciiUtf8());
  page.writeTableHead();
  page.openCode();
  runLexer(source, language, words, page);
  page.closeCode();
  page.writeTableTail();
  page.writeDocumentTail();
}

// The WordTable is built for this one page from the two lists and lasts only for this call.
void HtmlConverter::writePage(TextReader& source, Language language, const KeywordList& keywords,
                              const KeywordList& classNames, TextWriter& output) {
  writePage(source, language, WordTable(keywords, classNames), output);
}

// Decoding comes first and is the only step that can fail, so on an unknown encoding nothing
// reaches output. runLexer reports whether a span is still open at the end of the source, and that
// flag is handed to closeCode.
bool HtmlConverter::writeHtml5Page(TextReader& source, Language language, const WordTable& words,
                                   const Html5Options& options, std::string_view encoding, TextWriter& output) {
  if (!source.decodeToUtf8(encoding)) return false;
  Html5Page state(options);
  Html5Writer page(output, state);
  page.writeDocumentHead();
  page.openCode();
  const bool spanOpen = runLexer(source, language, words, page);
  page.closeCode(spanOpen);
  page.writeDocumentTail();
  return true;
}

bool HtmlConverter::writeHtml5Page(TextReader& source, Language language, const KeywordList& keywords,
                                   const KeywordList& classNames, const Html5Options& options,
                                   std::string_view encoding, TextWriter& output) {
  return writeHtml5Page(source, language, WordTable(keywords, classNames), options, encoding, output);
}
