/*
 * Hands out the keyword bytes linked into the program as a pointer and size. Java gets the Java
 * arrays, and every other language gets the C/C++ ones, for both the built-in and the current
 * lists.
 */
#include "resources/keyword_data.h"

// The arrays come from the generated keyword_bytes.cpp.
extern const unsigned char cppKeywordBytes[];
extern const std::size_t cppKeywordBytesSize;
extern const unsigned char javaKeywordBytes[];
extern const std::size_t javaKeywordBytesSize;
extern const unsigned char currentCppKeywordBytes[];
extern const std::size_t currentCppKeywordBytesSize;
extern const unsigned char currentJavaKeywordBytes[];
extern const std::size_t currentJavaKeywordBytesSize;

KeywordData builtInKeywords(Language language) {
  // The arrays have static storage, so the pointer stays valid for the whole run.
  if (language == Language::Java) return {javaKeywordBytes, javaKeywordBytesSize};
  return {cppKeywordBytes, cppKeywordBytesSize};
}

KeywordData currentKeywords(Language language) {
  if (language == Language::Java) return {currentJavaKeywordBytes, currentJavaKeywordBytesSize};
  return {currentCppKeywordBytes, currentCppKeywordBytesSize};
}
