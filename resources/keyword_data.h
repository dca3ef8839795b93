#pragma once
// The keyword lists that travel inside the programs: the classic C/C++
// ("pelkor.tok") and Java ("tumbrel.tok") lists and today's lists, byte for
// byte as the files, the classic ones' CR LF line ends
// included.

#include <cstddef>

#include "engine/source_language.h"

struct KeywordData {
  const unsigned char* bytes;
  std::size_t size;
};

// The list of a language.
KeywordData builtInKeywords(Language language);
// Today's list of a language, for the HTML5 page: C23 and C++23 ("cpp23.tok"),
// Java SE 21 ("java21.tok").
KeywordData currentKeywords(Language language);
