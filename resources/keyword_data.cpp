#include "resources/keyword_data.h"

// Both arrays come from the generated keyword_bytes.cpp.
extern const unsigned char cppKeywordBytes[];
extern const std::size_t cppKeywordBytesSize;
extern const unsigned char javaKeywordBytes[];
extern const std::size_t javaKeywordBytesSize;

KeywordData builtInKeywords(int javaMode) {
  if (javaMode != 0) return {javaKeywordBytes, javaKeywordBytesSize};
  return {cppKeywordBytes, cppKeywordBytesSize};
}
