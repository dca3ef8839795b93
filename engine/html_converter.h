#pragma once
// HtmlConverter turns one C, C++ or Java source file into one HTML page beside
// it: the page writer's frame around what the lexer makes of the source.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/html5_writer.h"
#include "engine/keyword_list.h"
#include "engine/source_language.h"
#include "engine/text_stream.h"

class HtmlConverter {
 public:
  // The page name (source path + ".html") has to fit in 511 characters (or
  // UTF-16 units), so a longer source path is refused.
  static constexpr std::size_t MaxSourcePathLength = 506;
  static constexpr const char* PageSuffix = ".html";

  // The page of a source: its path with PageSuffix appended, in the path's
  // own kind of characters.
  template <class Char>
  static std::basic_string<Char> pagePathOf(std::basic_string_view<Char> sourcePath) {
    std::basic_string<Char> page(sourcePath);
    for (const char* suffix = PageSuffix; *suffix != '\0'; ++suffix) page += static_cast<Char>(*suffix);
    return page;
  }

  // Writes sourcePath + ".html". Returns 1 when the page file was created
  // (whatever happened afterwards), 0 when it was not. The language decides
  // how the keyword file is split and which literals the lexer knows. Both
  // files are closed before this returns. Paths are native (any name the
  // system allows); on Windows a narrow path in the system's code page is
  // taken too, as the C library takes it.
  int convert(const NativeChar* sourcePath, const NativeChar* keywordFilePath, Language language);

  // The same with the keyword file's text already in memory, for a program
  // that carries its lists and could not write them out anywhere.
  int convertWithKeywordText(const NativeChar* sourcePath, const unsigned char* keywordText, std::size_t size,
                             Language language);

#ifdef _WIN32
  int convert(const char* sourcePath, const char* keywordFilePath, Language language);
  int convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                             Language language);
#endif

  // The whole page for a source that is already open and not yet read, with
  // lists that are already read: the frame, every source character, the
  // tail. For callers that read standard input or keep the lists for many
  // files; a run of many pages passes the table of its lists (made once),
  // a single conversion the lists, whose table is made for the page.
  static void writePage(TextReader& source, Language language, const WordTable& words, TextWriter& output);
  static void writePage(TextReader& source, Language language, const KeywordList& keywords,
                        const KeywordList& classNames, TextWriter& output);

  // The HTML5 page or the fragment (as the options say) of a source that is
  // open and not yet read. Its text is decoded to UTF-8 first: from
  // encoding, or, where that is empty, from the first of UTF-8, code page
  // 949 and windows-1252 that it is valid in. False, with nothing written,
  // when the encoding is not one known here.
  static bool writeHtml5Page(TextReader& source, Language language, const WordTable& words,
                             const Html5Options& options, std::string_view encoding, TextWriter& output);
  static bool writeHtml5Page(TextReader& source, Language language, const KeywordList& keywords,
                             const KeywordList& classNames, const Html5Options& options, std::string_view encoding,
                             TextWriter& output);

 private:
  // One body for either kind of path.
  template <class Char>
  static int convertPath(const Char* sourcePath, const Char* keywordFilePath, Language language);
  template <class Char>
  static int convertPathWithKeywordText(const Char* sourcePath, const unsigned char* keywordText, std::size_t size,
                                        Language language);
  template <class Char>
  static bool openOutput(TextWriter& page, const Char* sourcePath);
  template <class Char>
  static void translate(const Char* sourcePath, const Char* keywordFilePath, Language language, TextWriter& output);
};
