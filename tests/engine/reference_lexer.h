#pragma once
// The lexer's table (docs/lexer.md) written out as plainly as it reads: one
// character at a time, one case per state and one line per row, no runs and
// no shortcuts. It is slow and obviously right, and the engine's lexer, whose
// fast paths take words and runs straight from the reader's buffer, has to
// give the same page on every source.

#include <string>
#include <string_view>

#include "engine/source_language.h"

namespace reference {

// The whole page for the source's bytes as they lie in the file, with the
// lists read from keywordText in the language given: what HtmlConverter
// writes, made by the table alone.
std::string page(std::string_view sourceBytes, Language language, std::string_view keywordText);

// What the HTML5 page holds between <code> and </code> for the source's
// bytes, which are UTF-8 that a page may hold as it is (no C1 control, no
// noncharacter): the code of the table with the rows of the HTML5 page,
// written by a plain writer of its own.
std::string html5Code(std::string_view sourceBytes, Language language, std::string_view keywordText);

}  // namespace reference
