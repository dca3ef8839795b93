// The two keyword lists travel inside the program as "Text" resources. Every
// start writes them out as files and records where; every conversion
// afterwards reads the list of its language from there.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "engine/source_language.h"

class HtmlConverter;

class KeywordFiles {
 public:
  // Writes both lists: the C/C++ one (resource cppResource, "pelkor.tok"),
  // then the Java one (javaResource, "tumbrel.tok").
  void provision(WORD cppResource, WORD javaResource);

  // The keyword file of a language. Empty until the lists are written. Wide,
  // as the user's folder may have a name the system's code page cannot hold.
  const wchar_t* pathFor(Language language) const {
    return (language == Language::Java ? javaPath_ : cppPath_).c_str();
  }

  // Converts one source with the list of its language: the file at pathFor,
  // or the program's own copy where no file could be written anywhere.
  int convert(HtmlConverter& converter, const wchar_t* sourcePath, Language language) const;

 private:
  static void write(WORD resourceId, const wchar_t* baseName, std::wstring& path, std::string_view& builtIn);

  std::wstring cppPath_;
  std::wstring javaPath_;
  // Set only when neither the root of C: nor the user's folder could take the
  // list: the resource's bytes, which live as long as the program.
  std::string_view cppBuiltIn_;
  std::string_view javaBuiltIn_;
};
