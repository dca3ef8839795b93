#pragma once
// The two keyword lists that travel inside the program: C/C++ ("pelkor.tok")
// and Java ("tumbrel.tok"), byte for byte as the files, CR LF line ends
// included.

#include <cstddef>

struct KeywordData {
  const unsigned char* bytes;
  std::size_t size;
};

// The Java list when javaMode is nonzero, else the C/C++ list.
KeywordData builtInKeywords(int javaMode);
