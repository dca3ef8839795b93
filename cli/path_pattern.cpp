#include "cli/path_pattern.h"

#include "engine/char_classes.h"

namespace {

constexpr std::size_t None = std::string_view::npos;

char lower(char c) { return static_cast<char>(charclass::asciiLower(static_cast<unsigned char>(c))); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where the class that opens at glob[open] ends (its ']'), or None when it
// never closes (the '[' then stands for itself). A ']' right after the '['
// or its '!' belongs to the set.
std::size_t classEnd(std::string_view glob, std::size_t open, bool escapes) {
  std::size_t at = open + 1;
  if (at < glob.size() && (glob[at] == '!' || glob[at] == '^')) ++at;
  if (at < glob.size() && glob[at] == ']') ++at;
  for (; at < glob.size(); ++at) {
    if (escapes && glob[at] == '\\') {
      ++at;
    } else if (glob[at] == ']') {
      return at;
    }
  }
  return None;
}

// A pair of braces outside any class and not escaped: what a shell would
// have expanded, had it not been quoted.
bool holdsBraces(std::string_view glob, bool escapes) {
  bool open = false;
  for (std::size_t at = 0; at < glob.size(); ++at) {
    if (escapes && glob[at] == '\\') {
      ++at;
    } else if (glob[at] == '[') {
      if (std::size_t end = classEnd(glob, at, escapes); end != None) at = end;
    } else if (glob[at] == '{') {
      open = true;
    } else if (glob[at] == '}' && open) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<PathPattern> PathPattern::parse(std::string_view text, bool ignoreCase, std::string& error) {
  PathPattern pattern;
  pattern.text_ = text;
  pattern.ignoreCase_ = ignoreCase;
  std::string glob(text);
#ifdef _WIN32
  // The separator of Windows paths; it can escape nothing there.
  pattern.escapes_ = false;
  for (char& c : glob)
    if (c == '\\') c = '/';
#endif
  if (holdsBraces(glob, pattern.escapes_)) {
    error = "braces do not expand in a pattern (give the option once for each name)";
    return std::nullopt;
  }
  if (!glob.empty() && glob.back() == '/') {
    pattern.foldersOnly_ = true;
    while (!glob.empty() && glob.back() == '/') glob.pop_back();
  }
  // "./a" and "/a" both say: a right in the folder given.
  std::string_view rest = glob;
  pattern.anchored_ = rest.find('/') != None;
  if (rest.substr(0, 2) == "./" || rest == ".") rest.remove_prefix(rest.size() < 2 ? 1 : 2);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  for (std::size_t at = 0; at < rest.size();) {
    std::size_t end = rest.find('/', at);
    if (end == None) end = rest.size();
    if (end > at) pattern.segments_.emplace_back(rest.substr(at, end - at));
    at = end + 1;
  }
  if (pattern.segments_.empty()) {
    error = "the pattern names nothing";
    return std::nullopt;
  }
  if (pattern.anchored_ && pattern.segments_.back() == "**") {
    // Everything inside, never the folder itself: at least one more name.
    pattern.segments_.back() = "*";
    pattern.segments_.emplace_back("**");
    pattern.endsInEverything_ = true;
  }
  return pattern;
}

bool PathPattern::matches(std::string_view relative, bool folder) const {
  if (foldersOnly_ && !folder) return false;
  if (!anchored_) {
    std::size_t slash = relative.rfind('/');
    return matchesName(segments_.front(), slash == None ? relative : relative.substr(slash + 1));
  }
  return matchesSegments(segments_.size(), relative);
}

bool PathPattern::coversEverythingIn(std::string_view relative) const {
  return endsInEverything_ && !foldersOnly_ && matchesSegments(segments_.size() - 2, relative);
}

// The names of path against the first count segments, "**" standing for any
// run of names as '*' does for characters below: on a mismatch only the last
// "**" takes one more name.
bool PathPattern::matchesSegments(std::size_t count, std::string_view path) const {
  const std::size_t end = path.size() + 1;
  std::size_t at = path.empty() ? end : 0;
  std::size_t segment = 0;
  std::size_t afterStar = None;
  std::size_t starAt = 0;
  auto nameEnd = [&](std::size_t from) {
    std::size_t slash = path.find('/', from);
    return slash == None ? path.size() : slash;
  };
  while (at < end) {
    if (segment < count && segments_[segment] == "**") {
      afterStar = ++segment;
      starAt = at;
      continue;
    }
    std::size_t stop = nameEnd(at);
    if (segment < count && matchesName(segments_[segment], path.substr(at, stop - at))) {
      ++segment;
      at = stop + 1;
      continue;
    }
    if (afterStar == None) return false;
    segment = afterStar;
    starAt = nameEnd(starAt) + 1;
    at = starAt;
  }
  while (segment < count && segments_[segment] == "**") ++segment;
  return segment == count;
}

// One name against one name's glob; on a mismatch only the last '*' takes
// one more character.
bool PathPattern::matchesName(std::string_view glob, std::string_view name) const {
  // The length of the glob's element at g when it matches c, else 0.
  auto matchOne = [&](std::size_t g, char c) -> std::size_t {
    const char first = glob[g];
    if (first == '?') return 1;
    if (first == '\\' && escapes_ && g + 1 < glob.size())
      return (ignoreCase_ ? lower(glob[g + 1]) == lower(c) : glob[g + 1] == c) ? 2 : 0;
    if (first == '[') {
      if (std::size_t close = classEnd(glob, g, escapes_); close != None) {
        std::size_t at = g + 1;
        const bool negated = glob[at] == '!' || glob[at] == '^';
        if (negated) ++at;
        bool found = false;
        for (bool leading = true; at < close; leading = false) {
          if (glob[at] == ']' && !leading) break;
          char low = glob[at];
          if (escapes_ && low == '\\' && at + 1 < close) low = glob[++at];
          char high = low;
          if (at + 2 < close && glob[at + 1] == '-') {
            at += 2;
            high = glob[at];
            if (escapes_ && high == '\\' && at + 1 < close) high = glob[++at];
          }
          ++at;
          auto within = [&](char x) {
            return static_cast<unsigned char>(x) >= static_cast<unsigned char>(low) &&
                   static_cast<unsigned char>(x) <= static_cast<unsigned char>(high);
          };
          if (within(c) || (ignoreCase_ && (within(lower(c)) || within(upper(c))))) found = true;
        }
        return found != negated ? close - g + 1 : 0;
      }
    }
    return (ignoreCase_ ? lower(first) == lower(c) : first == c) ? 1 : 0;
  };
  std::size_t g = 0;
  std::size_t n = 0;
  std::size_t afterStar = None;
  std::size_t starAt = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      while (g < glob.size() && glob[g] == '*') ++g;
      afterStar = g;
      starAt = n;
      continue;
    }
    if (g < glob.size()) {
      if (std::size_t used = matchOne(g, name[n]); used != 0) {
        g += used;
        ++n;
        continue;
      }
    }
    if (afterStar == None) return false;
    g = afterStar;
    n = ++starAt;
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}
