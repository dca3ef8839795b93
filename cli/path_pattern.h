#pragma once
// The patterns of --include and --exclude, read as git reads the lines of a
// .gitignore file, which every user of git already knows:
//
//   - a pattern without a '/' (other than a trailing one) matches a name at
//     any depth: "*.c" is every C file of the tree, "build" every entry
//     called build;
//   - a pattern with a '/' matches the path below the folder given, from
//     its start; a leading '/' or "./" only says so ("/a/**", "./a/**");
//   - a trailing '/' matches folders only ("build/");
//   - "**" as a whole folder name crosses folders: "**/x" is x at any depth,
//     "a/**" everything inside a, "a/**/b" b at any depth below a;
//   - within a name, '*' stands for any characters, '?' for one, "[...]"
//     for one of a set ("[Xx]", "[a-z]", "[!0-9]"); a backslash makes the
//     next character stand for itself (on Windows, where it separates
//     folders, it is a '/').
//
// Braces are not patterns here (no shell expands them inside quotes, and git
// does not either): a pattern that holds them is refused, with the reason.
//
// Matching never backtracks beyond the last '*' of a name or the last "**"
// of a path, so it takes at most the pattern's length times the path's
// length in steps, whatever either holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PathPattern {
 public:
  // The pattern of text, or nothing with a one-line reason in error.
  static std::optional<PathPattern> parse(std::string_view text, bool ignoreCase, std::string& error);

  // Whether the entry at relative ('/'-separated, below the folder given,
  // without a leading or trailing '/') matches; folder: it is a folder.
  bool matches(std::string_view relative, bool folder) const;

  // Whether every entry below the folder at relative matches, so that an
  // exclusion need not look inside it ("a/**" for the folder a).
  bool coversEverythingIn(std::string_view relative) const;

  // The pattern as the user gave it.
  const std::string& text() const { return text_; }

 private:
  // Whether segments_[0, count) match the whole of path.
  bool matchesSegments(std::size_t count, std::string_view path) const;
  bool matchesName(std::string_view glob, std::string_view name) const;

  std::string text_;
  // One glob per folder name, "**" for any number of them; a final "**"
  // (one or more names) is kept as "*" and "**".
  std::vector<std::string> segments_;
  bool anchored_ = false;
  bool foldersOnly_ = false;
  // It ended in "/**": everything inside what the rest matches.
  bool endsInEverything_ = false;
  bool ignoreCase_ = false;
  bool escapes_ = true;
};
