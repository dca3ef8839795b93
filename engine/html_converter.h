#pragma once
// HtmlConverter turns one C, C++ or Java source file into one HTML page beside
// it: the page writer's frame around what the lexer makes of the source.

#include <cstddef>

#include "engine/keyword_list.h"
#include "engine/source_language.h"
#include "engine/text_stream.h"

class HtmlConverter {
 public:
  // The page name (source path + ".html") has to fit in 511 characters, so a
  // longer source path is refused.
  static constexpr std::size_t MaxSourcePathLength = 506;
  static constexpr const char* PageSuffix = ".html";

  // Writes sourcePath + ".html". Returns 1 when the page file was created
  // (whatever happened afterwards), 0 when it was not. The language decides
  // how the keyword file is split and which literals the lexer knows. Both
  // files are closed before this returns.
  int convert(const char* sourcePath, const char* keywordFilePath, Language language);

  // The same with the keyword file's text already in memory, for a program
  // that carries its lists and could not write them out anywhere.
  int convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                             Language language);

  // The whole page for a source that is already open and not yet read, with
  // lists that are already read: the frame, every source character, the
  // tail. For callers that read standard input or keep the lists for many
  // files.
  static void writePage(TextReader& source, Language language, const KeywordList& keywords,
                        const KeywordList& classNames, TextWriter& output);

 private:
  static bool openOutput(TextWriter& page, const char* sourcePath);
  static void translate(const char* sourcePath, const char* keywordFilePath, Language language, TextWriter& output);
};
