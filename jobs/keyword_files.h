// The two keyword lists travel inside the program as "Text" resources. Every
// start writes them out as files and records where; every conversion
// afterwards reads the list of its language from there.
#pragma once

#include <windows.h>

#include <string_view>

#include "engine/source_language.h"

class HtmlConverter;

class KeywordFiles {
 public:
  // Writes both lists: the C/C++ one (resource cppResource, "pelkor.tok"),
  // then the Java one (javaResource, "tumbrel.tok").
  void provision(WORD cppResource, WORD javaResource);

  // The keyword file of a language. Empty until the lists are written.
  const char* pathFor(Language language) const { return language == Language::Java ? javaPath_ : cppPath_; }

  // Converts one source with the list of its language: the file at pathFor,
  // or the program's own copy where no file could be written anywhere.
  int convert(HtmlConverter& converter, const char* sourcePath, Language language) const;

 private:
  static constexpr size_t kPathSize = 512;
  static void write(WORD resourceId, const char* baseName, char (&path)[kPathSize], std::string_view& builtIn);

  char cppPath_[kPathSize] = {};
  char javaPath_[kPathSize] = {};
  // Set only when neither the root of C: nor the user's folder could take the
  // list: the resource's bytes, which live as long as the program.
  std::string_view cppBuiltIn_;
  std::string_view javaBuiltIn_;
};
