// The patterns of --include and --exclude: gitignore's rules, case by case,
// and the fast matcher against a plain recursive one on random patterns.

#include "cli/path_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// One case: a pattern, a path relative to the folder given, whether that path is a folder (which
// trailing-'/' patterns need), and the expected answer.
struct Row {
  const char* pattern;
  const char* path;
  bool folder;
  bool matches;
};

// The row of 200 'a's with no 'b' must fail quickly rather than try every way the eight stars
// could split the name. The row after it checks that the same pattern still matches when a 'b'
// ends the name.
const Row Rows[] = {
    // No '/': a name at any depth, file or folder.
    {"*.c", "a.c", false, true},
    {"*.c", "sub/deep/a.c", false, true},
    {"*.c", "sub.c/a.h", false, false},
    {"a", "a", false, true},
    {"a", "x/y/a", true, true},
    {"a", "a/x", false, false},
    // A trailing '/': folders only.
    {"a/", "a", true, true},
    {"a/", "x/a", true, true},
    {"a/", "a", false, false},
    // A '/' anywhere else anchors at the folder given.
    {"./a/**", "a/x.c", false, true},
    {"./a/**", "a/b/c/x.c", false, true},
    {"./a/**", "a", true, false},
    {"./a/**", "x/a/y.c", false, false},
    {"/a/**", "a/b/x.c", false, true},
    {"/a/**", "b/a/x.c", false, false},
    {"/a", "a", false, true},
    {"/a", "x/a", false, false},
    {"./a", "x/a", false, false},
    {"sub/*.c", "sub/a.c", false, true},
    {"sub/*.c", "sub/deep/a.c", false, false},
    {"sub/*.c", "x/sub/a.c", false, false},
    // "**" as a whole name crosses folders, zero or more of them.
    {"**/deep", "deep", true, true},
    {"**/deep", "a/b/deep", true, true},
    {"a/**/b", "a/b", false, true},
    {"a/**/b", "a/x/y/b", false, true},
    {"a/**/b", "a/x/y/c", false, false},
    {"**", "a/b/c", false, true},
    {"a**b", "axxb", false, true},
    {"a**b", "ax/xb", false, false},
    // Within a name.
    {"?.c", "a.c", false, true},
    {"?.c", "ab.c", false, false},
    {"[Xx]11/**", "X11/Xlib.h", false, true},
    {"[Xx]11/**", "x11/ext/a.h", false, true},
    {"[Xx]11/**", "y11/a.h", false, false},
    {"[a-c]*", "b.h", false, true},
    {"[a-c]*", "d.h", false, false},
    {"[!a-c]*", "d.h", false, true},
    {"[^a-c]*", "a.h", false, false},
    {"[]]", "]", false, true},
    {"[a", "[a", false, true},
    {"*a*a*a*a*a*a*a*a*b",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     false, false},
    {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false, true},
#ifndef _WIN32
    // A backslash makes the next character stand for itself.
    {"\\*.c", "*.c", false, true},
    {"\\*.c", "a.c", false, false},
    {"\\[x]", "[x]", false, true},
#else
    // On Windows it separates folders.
    {"sub\\*.c", "sub/a.c", false, true},
#endif
};

// Every row is parsed case-sensitively. A pattern that fails to parse stops the test and shows its
// error text.
TEST(PathPattern, FollowsGitignore) {
  for (const Row& row : Rows) {
    std::string error;
    auto pattern = PathPattern::parse(row.pattern, false, error);
    ASSERT_TRUE(pattern) << row.pattern << ": " << error;
    EXPECT_EQ(pattern->matches(row.path, row.folder), row.matches) << row.pattern << " against " << row.path;
  }
}

// Each pattern differs from one of the two paths only by case. Ignoring case, it has to match that
// path; case-sensitive, it may not match both.
TEST(PathPattern, IgnoresCaseWhereNamesDo) {
  std::string error;
  for (const char* text : {"*.C", "SUB/*.c", "[A-C].h"}) {
    auto pattern = PathPattern::parse(text, true, error);
    ASSERT_TRUE(pattern) << text;
    EXPECT_TRUE(pattern->matches("sub/b.c", false) || pattern->matches("b.h", false)) << text;
    // The optional is dereferenced directly, because all three patterns parse.
    EXPECT_FALSE(PathPattern::parse(text, false, error)->matches("sub/b.c", false) &&
                 PathPattern::parse(text, false, error)->matches("b.h", false))
        << text;
  }
}

// Brace groups are refused, and so are patterns that leave no name, such as "/" and "./". A brace
// inside a set, or braces that do not form a group, are taken as they stand. Each refusal has to
// give a non-empty error on one line.
TEST(PathPattern, RefusesBracesAndEmptyPatterns) {
  struct Case {
    const char* text;
    bool valid;
  };
  for (const Case c : {Case{"{X11,x11}/**", false}, Case{"*.{c,h}", false}, Case{"/", false}, Case{"./", false},
                       Case{"[{]x}", true}, Case{"a{b", true}, Case{"a}b{", true}}) {
    std::string error;
    EXPECT_EQ(PathPattern::parse(c.text, false, error).has_value(), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_FALSE(error.empty()) << c.text;
      EXPECT_EQ(error.find('\n'), std::string::npos) << c.text;
    }
  }
}

TEST(PathPattern, KnowsWhenAFolderNeedNotBeEntered) {
  struct Case {
    const char* pattern;
    const char* folder;
    bool covered;
  };
  for (const Case c :
       {Case{"locked/**", "locked", true}, Case{"./locked/**", "locked", true},
        Case{"**/locked/**", "a/b/locked", true}, Case{"locked/**", "a/locked", false},
        Case{"locked/*", "locked", false}, Case{"locked/**/", "locked", false}, Case{"locked", "locked", false}}) {
    std::string error;
    auto pattern = PathPattern::parse(c.pattern, false, error);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->coversEverythingIn(c.folder), c.covered) << c.pattern << " over " << c.folder;
  }
}

// --- The plain version: gitignore's rules read straight off, one character
// of the pattern at a time, trying every way a star could go.

bool sameChar(char a, char b, bool ignoreCase) {
  // Only ASCII letters are folded; every other byte must be equal.
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ignoreCase ? low(a) == low(b) : a == b;
}

bool plainMatch(std::string_view p, std::string_view s, bool nameStart, bool ignoreCase) {
  if (p.empty()) return s.empty();
  if (nameStart && p.substr(0, 3) == "**/") {
    if (plainMatch(p.substr(3), s, true, ignoreCase)) return true;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] == '/' && plainMatch(p.substr(3), s.substr(i + 1), true, ignoreCase)) return true;
    return false;
  }
  // A trailing "**" at a name's start takes any non-empty rest, across folders.
  if (nameStart && p == "**") return !s.empty();
  // A star, including "**" inside a name, tries every length but stops after trying the position
  // of a '/'. So in "a**b" against "ax/xb" the stars never get past "x", and the match fails.
  if (p[0] == '*') {
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (plainMatch(p.substr(1), s.substr(i), false, ignoreCase)) return true;
      if (i < s.size() && s[i] == '/') return false;
    }
    return false;
  }
  // Once the path is used up, only the star cases above could still match.
  if (s.empty()) return false;
  // A '/' in the pattern matches only a '/', and a new name begins after it.
  if (p[0] == '/') return s[0] == '/' && plainMatch(p.substr(1), s.substr(1), true, ignoreCase);
  // No other pattern character matches a separator, so '?' and sets stay within one name.
  if (s[0] == '/') return false;
  if (p[0] == '?') return plainMatch(p.substr(1), s.substr(1), false, ignoreCase);
  // The closing ']' is looked for from the third character on, so "[]]" holds ']'. Without a
  // closing ']' the '[' falls through and is matched as a literal, as the "[a" row expects.
  if (p[0] == '[') {
    std::size_t close = p.find(']', 2);
    if (close != std::string_view::npos) {
      std::string_view set = p.substr(1, close - 1);
      bool negated = set[0] == '!';
      if (negated) set.remove_prefix(1);
      bool found = false;
      for (std::size_t i = 0; i < set.size(); ++i) {
        char low = set[i];
        char high = low;
        // A '-' forms a range only with a character after it inside the set; a '-' at either end
        // is a member.
        if (i + 2 < set.size() && set[i + 1] == '-') {
          high = set[i + 2];
          i += 2;
        }
        // Each character of the range is compared on its own, so ignoring case works inside
        // ranges. A range whose low end is above its high end matches nothing.
        for (char c = low; c <= high; ++c) found = found || sameChar(c, s[0], ignoreCase);
      }
      // Inequality serves as exclusive or: a member found, or none found in a negated set.
      return found != negated && plainMatch(p.substr(close + 1), s.substr(1), false, ignoreCase);
    }
  }
  return sameChar(p[0], s[0], ignoreCase) && plainMatch(p.substr(1), s.substr(1), false, ignoreCase);
}

// The whole rule: a trailing '/' asks for a folder, a pattern without '/'
// is one at any depth ("**/" before it), a leading "/" or "./" only anchors.
bool plainPatternMatches(std::string text, std::string_view path, bool folder, bool ignoreCase) {
  bool foldersOnly = !text.empty() && text.back() == '/';
  if (foldersOnly) text.pop_back();
  if (text.find('/') == std::string::npos)
    text = "**/" + text;
  else if (text.rfind("./", 0) == 0)
    text = text.substr(2);
  else if (text[0] == '/')
    text = text.substr(1);
  return (!foldersOnly || folder) && plainMatch(text, path, true, ignoreCase);
}

// The fixed seed makes any failing case come back on the next run. Patterns and paths use only
// 'a', 'b' and 'A', so matches happen often and case matters.
TEST(PathPattern, AgreesWithThePlainVersion) {
  std::mt19937 random(20261215);
  // A value from 0 to n-1.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const pieces[] = {"a", "b", "A", "*", "?", "[ab]", "[!a]", "[a-b]", "**"};
  const char* const letters = "abA";
  int matched = 0;
  for (int round = 0; round < 20000; ++round) {
    // "/" comes one time in four, "./" 3/4 × 1/5 = 3/20 of the time, and no prefix otherwise.
    // There is always at least one segment after it, so parse never sees a bare "/" or "./".
    std::string text = pick(4) == 0 ? "/" : pick(5) == 0 ? "./" : "";
    for (int segment = 0, count = 1 + pick(3); segment < count; ++segment) {
      if (segment > 0) text += '/';
      if (pick(4) == 0) {
        text += "**";
        continue;
      }
      for (int piece = 0, length = 1 + pick(3); piece < length; ++piece) text += pieces[pick(9)];
    }
    if (pick(4) == 0) text += '/';
    std::string path;
    for (int name = 0, count = 1 + pick(4); name < count; ++name) {
      if (name > 0) path += '/';
      for (int length = 1 + pick(3); length > 0; --length) path += letters[pick(3)];
    }
    const bool folder = pick(2) == 0;
    const bool ignoreCase = pick(2) == 0;
    std::string error;
    auto pattern = PathPattern::parse(text, ignoreCase, error);
    ASSERT_TRUE(pattern) << text << ": " << error;
    const bool expected = plainPatternMatches(text, path, folder, ignoreCase);
    // ASSERT stops at the first disagreement and prints the pattern, the path and both flags.
    ASSERT_EQ(pattern->matches(path, folder), expected)
        << "'" << text << "' against '" << path << "'" << (folder ? " (folder)" : "")
        << (ignoreCase ? " (any case)" : "");
    matched += expected ? 1 : 0;
    // A folder said to be covered: every entry inside it matches.
    if (pattern->coversEverythingIn(path)) {
      for (const char* inside : {"/a", "/b/A", "/bb/a/b"})
        EXPECT_TRUE(plainPatternMatches(text, path + inside, pick(2) == 0, ignoreCase)) << text << " over " << path;
    }
  }
  // Both answers must have come up often enough to mean something.
  EXPECT_GT(matched, 2000);
  // The bounds are 10% and 90% of the 20000 rounds.
  EXPECT_LT(matched, 18000);
}

}  // namespace
