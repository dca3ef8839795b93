// File conversion: the page file beside the source, the keyword file read
// into its lists, and the page itself.

#include "engine/html_converter.h"

#include <cstring>

#include "engine/html_writer.h"
#include "engine/lexer.h"

int HtmlConverter::convert(const char* sourcePath, const char* keywordFilePath, Language language) {
  TextWriter page;
  if (!openOutput(page, sourcePath)) return 0;
  translate(sourcePath, keywordFilePath, language, page);
  page.close();
  return 1;
}

int HtmlConverter::convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                                          Language language) {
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

bool HtmlConverter::openOutput(TextWriter& page, const char* sourcePath) {
  if (sourcePath == nullptr || sourcePath[0] == '\0') return false;
  std::size_t length = std::strlen(sourcePath);
  if (length > MaxSourcePathLength) return false;
  char pageName[MaxSourcePathLength + std::char_traits<char>::length(PageSuffix) + 1];
  std::memcpy(pageName, sourcePath, length);
  std::strcpy(pageName + length, PageSuffix);
  return page.open(pageName);
}

void HtmlConverter::translate(const char* sourcePath, const char* keywordFilePath, Language language,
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
  source.close();
}

void HtmlConverter::writePage(TextReader& source, Language language, const KeywordList& keywords,
                              const KeywordList& classNames, TextWriter& output) {
  PageWriter page(output);
  // The head names the charset, so the whole source is looked at first.
  page.writeDocumentHead(source.isNonAsciiUtf8());
  page.writeTableHead();
  page.openCode();
  runLexer(source, language, keywords, classNames, page);
  page.closeCode();
  page.writeTableTail();
  page.writeDocumentTail();
}
