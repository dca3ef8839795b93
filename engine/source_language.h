#pragma once
// The languages a source can be in, and the program's batch's rule for which
// one a source file is in. (The command-line converter goes by a file's own
// name instead: see languageOf in cli/converter_run.cpp.)

#include <string_view>

// C and C++ share one lexer and one keyword list; Java has its own list, whose
// "//class" line splits keywords from class names, and its text blocks.
enum class Language { C, Java };

// ".java" anywhere in the path (in a folder's name too) makes it Java; the
// path is compared as given, so callers lower-case it first.
inline bool isJavaPath(std::string_view path) { return path.find(".java") != std::string_view::npos; }
inline bool isJavaPath(std::wstring_view path) { return path.find(L".java") != std::wstring_view::npos; }
