#pragma once
// Which language a source file is in, by its path: the one rule that the
// program's batch and the command-line converter share.

#include <string_view>

// ".java" anywhere in the path (in a folder's name too) makes it Java; the
// path is compared as given, so callers lower-case it first.
inline bool isJavaPath(std::string_view path) { return path.find(".java") != std::string_view::npos; }

enum class Language { C, Java };
