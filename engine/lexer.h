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
// closeCode through the page (any writer with PageWriter's operations,
// instantiated in lexer.cpp); a span still open at the end stays open, and
// true says so, for a writer that closes it. The language decides which
// literals there are; words are looked up in the run's table of both lists.
template <class Page>
bool runLexer(TextReader& source, Language language, const WordTable& words, Page page);
