#include "resources/keyword_data.h"

// Both arrays come from the generated keyword_bytes.cpp.
extern const unsigned char cppKeywordBytes[];
extern const std::size_t cppKeywordBytesSize;
extern const unsigned char javaKeywordBytes[];
extern const std::size_t javaKeywordBytesSize;

KeywordData builtInKeywords(Language language) {
  if (language == Language::Java) return {javaKeywordBytes, javaKeywordBytesSize};
  return {cppKeywordBytes, cppKeywordBytesSize};
}
