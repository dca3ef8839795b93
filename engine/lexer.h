#pragma once
// The lexer: one pass over a source that writes every character to the page
// body, wrapping comments, preprocessor words, literals, numbers, keywords and
// class names in their markup. Its transition table is docs/lexer.md.

#include "engine/html5_writer.h"
#include "engine/html_writer.h"
#include "engine/keyword_list.h"
#include "engine/source_language.h"
#include "engine/text_stream.h"

// Reads the source to its end and writes the body between openCode and
// closeCode; a span still open at the end stays open. The language decides
// which literals there are.
void runLexer(TextReader& source, Language language, const KeywordList& keywords, const KeywordList& classNames,
              PageWriter page);
// The same for the HTML5 page and the fragment; true when a token's span is
// left open at the end, for the writer to close.
bool runLexer(TextReader& source, Language language, const KeywordList& keywords, const KeywordList& classNames,
              Html5Writer page);
