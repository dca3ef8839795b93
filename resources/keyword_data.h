#pragma once
// The two keyword lists that travel inside the program: C/C++ ("pelkor.tok")
// and Java ("tumbrel.tok"), byte for byte as the files, CR LF line ends
// included.

#include <cstddef>

#include "engine/source_language.h"

struct KeywordData {
  const unsigned char* bytes;
  std::size_t size;
};

// The list of a language.
KeywordData builtInKeywords(Language language);
