/*
 * Reads a generated page back into the source text it shows, and turns raw source bytes into the
 * text the lexer sees so the two can be compared. readPage first matches the exact frame, built
 * from the markup constants with CR LF line ends and picking the UTF-8 or EUC-KR head. It then
 * walks the body: plain characters pass through, while "<br>\r\n", "&nbsp;" and marked references
 * become characters. Openers from the table start one span at a time, and spanTextFits judges each
 * span's text at its closer or at the body's end. Last, the text's UTF-8 check must agree with the
 * chosen head.
 */
#include "tests/fuzz/page_text.h"

#include <cstddef>
#include <string>

#include "engine/html_markup.h"
#include "engine/utf8_check.h"

namespace pagetext {

namespace {

// readAsText stops here, so nothing from a Ctrl-Z on reaches the text.
constexpr char CtrlZ = 26;

// The page's markup, spelled out here so that a change on either side shows.
enum class Span { None, Comment, Directive, Keyword, ClassName, CharLiteral, StringLiteral, Number };

struct Opener {
  std::string_view markup;
  Span span;
  std::string_view closer;
  // What the span's text has to begin with, if anything.
  std::string_view firstCharacters;
};

// The class-name and number markups differ only in the case of the colour, and starts_with
// compares exactly, so each reaches its own kind.
constexpr Opener Openers[] = {
    {"<font color=#3f7f5f><i>", Span::Comment, "</i></font>", "/"},
    {"<font color=#007f00><b>", Span::Directive, "</b></font>", ""},
    {"<font color=#0000ff><b>", Span::Keyword, "</b></font>", ""},
    {"<font color=#FF0000>", Span::ClassName, "</font>", ""},
    {"<font color=#0000bb>", Span::CharLiteral, "</font>", "'"},
    {"<font color=#808080>", Span::StringLiteral, "</font>", "\""},
    {"<font color=#ff0000>", Span::Number, "</font>", "0123456789"},
};

constexpr std::string_view LineBreak = "<br>\r\n";
constexpr std::string_view Space = "&nbsp;";
constexpr std::string_view MarkedStart = "<font color=#008000>&#";
constexpr std::string_view MarkedEnd = ";</font>";

// Each LF gains a CR before it, so "a\nb" becomes "a\r\nb", matching the page's line ends.
std::string withCrLf(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

template <std::size_t N>
std::string linesWithCrLf(const char* const (&lines)[N]) {
  std::string bytes;
  for (const char* line : lines) bytes += withCrLf(line);
  return bytes;
}

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Before the first dot only digits, 'x' and separators may appear; from the dot on, only that dot,
// digits and separators. "3.14" passes, but "1.2.3" fails at index 3, a dot that is not the first
// one. With no dot, find gives npos and every index counts as before it.
bool isNumber(const std::string& text) {
  if (text.empty() || !isDigit(text[0])) return false;
  std::size_t dot = text.find('.');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A digit separator (C/C++) stands between digits.
    const bool separator = c == '\'' && i + 1 < text.size() && isDigit(text[i + 1]);
    bool allowed = i < dot ? (isDigit(c) || c == 'x' || separator) : (i == dot || isDigit(c) || separator);
    if (!allowed) return false;
  }
  return true;
}

// A finished span's text against what its kind allows.
bool spanTextFits(const Opener& opener, const std::string& text, bool closed) {
  // An empty text skips the first-character check and is judged by the switch alone.
  if (!opener.firstCharacters.empty() && !text.empty() &&
      opener.firstCharacters.find(text[0]) == std::string_view::npos)
    return false;
  switch (opener.span) {
    case Span::Keyword:
    case Span::ClassName:
      // Always written whole, so never left open.
      if (!closed || text.empty()) return false;
      for (char c : text) {
        if (!isWordCharacter(c)) return false;
      }
      return true;
    case Span::Number:
      return isNumber(text);
    case Span::Comment:
      return text.size() >= 2 && (text.compare(0, 2, "//") == 0 || text.compare(0, 2, "/*") == 0);
    default:
      // Character and string literal spans must hold something; only a directive span may be
      // empty.
      return !text.empty() || opener.span == Span::Directive;
  }
}

// "&#38;" and the like: the code of a marked character, or 0.
int markedCharacter(std::string_view digits) {
  // Only these five codes are accepted, and the digits must match exactly, so "038" gives 0.
  for (int code : {38, 60, 61, 62, 124}) {
    if (digits == std::to_string(code)) return code;
  }
  return 0;
}

// Always returns false, so a caller can return its result directly.
bool fail(std::string& why, const std::string& reason, std::size_t offset) {
  why = reason + " at body offset " + std::to_string(offset);
  return false;
}

}  // namespace

std::string readAsText(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == CtrlZ) break;
    // A CR is dropped only when an LF follows; a lone CR and a final CR are kept.
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

std::string shownText(std::string_view textAsRead) {
  std::string shown;
  for (char c : textAsRead) {
    if (c == '\t')
      shown += "  ";
    else
      shown += c;
  }
  return shown;
}

bool readPage(std::string_view page, std::string& text, std::string& why) {
  auto headWith = [](const char* charset) {
    return linesWithCrLf(markup::DocumentHead) + withCrLf(charset) + linesWithCrLf(markup::DocumentHeadEnd) +
           linesWithCrLf(markup::TableHead) + withCrLf(markup::OpenCode);
  };
  // Static, so each frame is built once per process.
  static const std::string eucKrHead = headWith(markup::CharsetEucKr);
  static const std::string utf8Head = headWith(markup::CharsetUtf8);
  static const std::string tail =
      withCrLf(markup::CloseCode) + linesWithCrLf(markup::TableTail) + linesWithCrLf(markup::DocumentTail);
  text.clear();
  const bool saysUtf8 = page.substr(0, utf8Head.size()) == utf8Head;
  const std::string& head = saysUtf8 ? utf8Head : eucKrHead;
  // The size test comes first so the tail's offset below cannot wrap around.
  if (page.size() < head.size() + tail.size() || page.substr(0, head.size()) != head) {
    why = "the page does not begin with the frame";
    return false;
  }
  if (page.substr(page.size() - tail.size()) != tail) {
    why = "the page does not end with the frame";
    return false;
  }
  std::string_view body = page.substr(head.size(), page.size() - head.size() - tail.size());

  const Opener* open = nullptr;
  std::string spanText;
  text.reserve(body.size());
  // While a span is open, each shown character also goes to spanText for the span's check.
  auto shown = [&](char c) {
    text += c;
    if (open != nullptr) spanText += c;
  };
  std::size_t i = 0;
  while (i < body.size()) {
    char c = body[i];
    if (c != '<' && c != '&') {
      // These never reach the page as themselves.
      if (c == ' ' || c == '\t' || c == '\n' || c == '>' || c == '=' || c == '|')
        return fail(why, "a raw character " + std::to_string(static_cast<unsigned char>(c)), i);
      shown(c);
      ++i;
      continue;
    }
    std::string_view rest = body.substr(i);
    if (rest.starts_with(LineBreak)) {
      shown('\n');
      i += LineBreak.size();
    } else if (rest.starts_with(Space)) {
      shown(' ');
      i += Space.size();
    } else if (rest.starts_with(MarkedStart)) {
      // end is an offset within rest, so the step below moves past the whole reference, e.g.
      // "<font color=#008000>&#38;;</font>" gives '&'.
      std::size_t end = rest.find(MarkedEnd, MarkedStart.size());
      int code = end == std::string_view::npos
                     ? 0
                     : markedCharacter(rest.substr(MarkedStart.size(), end - MarkedStart.size()));
      if (code == 0) return fail(why, "a malformed character reference", i);
      shown(static_cast<char>(code));
      i += end + MarkedEnd.size();
    } else if (open != nullptr && rest.starts_with(open->closer)) {
      if (!spanTextFits(*open, spanText, true))
        return fail(why, "a span that holds \"" + spanText.substr(0, 40) + "\"", i);
      i += open->closer.size();
      open = nullptr;
    } else if (c == '<') {
      const Opener* found = nullptr;
      for (const Opener& opener : Openers) {
        if (rest.starts_with(opener.markup)) found = &opener;
      }
      if (found == nullptr) return fail(why, "unknown markup", i);
      if (open != nullptr) return fail(why, "a span opened inside another", i);
      open = found;
      spanText.clear();
      i += found->markup.size();
    } else {
      return fail(why, "a raw \"&\"", i);
    }
  }
  // A span left open at the end is judged with closed false, which rejects keyword and class-name
  // spans but lets an unterminated string or comment through.
  if (open != nullptr && !spanTextFits(*open, spanText, false))
    return fail(why, "an open span that holds \"" + spanText.substr(0, 40) + "\"", body.size());
  // The head's charset is the one the text itself calls for.
  Utf8Check check;
  check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  if (check.isNonAsciiUtf8() != saysUtf8)
    return fail(why, saysUtf8 ? "a utf-8 head on text that is not UTF-8" : "a euc-kr head on UTF-8 text", 0);
  return true;
}

}  // namespace pagetext
