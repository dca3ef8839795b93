/*
 * Turns any bytes taken from names and paths into text a page can show, and into URLs for its
 * links. appendAsciiText settles one ASCII byte. appendHtmlText walks the bytes, sending ASCII
 * through appendAsciiText (with '"' as a reference) and checking each other sequence with
 * utf8Sequence and pageMayHold. htmlText and writeHtmlText wrap appendHtmlText. percentEncoded and
 * writeUrl both write %XX through appendPercentByte, but they differ in which bytes stay as they
 * are.
 */
#include "engine/html_text.h"

#include "engine/char_classes.h"
#include "engine/utf8_check.h"

namespace {

constexpr int Delete = 0x7F;
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";
constexpr char Hex[] = "0123456789ABCDEF";

// The high nibble comes first, then the low, in upper-case hex: byte 0xC3 becomes %C3.
void appendPercentByte(std::string& out, unsigned char c) {
  out += '%';
  out += Hex[c >> 4];
  out += Hex[c & 15];
}

}  // namespace

void appendAsciiText(std::string& out, unsigned char c) {
  switch (c) {
    case chars::Ampersand:
      out += "&amp;";
      return;
    case chars::LessThan:
      out += "&lt;";
      return;
    case chars::GreaterThan:
      out += "&gt;";
      return;
    case chars::Tab:
    case chars::LineFeed:
    case chars::FormFeed:
    case chars::CarriageReturn:
      out += static_cast<char>(c);
      return;
    default:
      break;
  }
  // Only bytes the switch did not take reach here: the space through '~' stay as they are, and the
  // other C0 controls and DEL fall through.
  if (c >= chars::Space && c != Delete) {
    out += static_cast<char>(c);
    return;
  }
  // The control picture, in UTF-8: U+2400 to U+241F for the C0 controls,
  // U+2421 for DEL.
  const int code = c == Delete ? 0x2421 : 0x2400 + c;
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
}

void appendHtmlText(std::string& out, std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = at + bytes.size();
  while (at != end) {
    const unsigned char c = *at;
    if (c < 0x80) {
      if (c == '"')
        out += "&quot;";
      else
        appendAsciiText(out, c);
      ++at;
      continue;
    }
    const Utf8Sequence sequence = utf8Sequence(at, end);
    if (sequence.whole() && pageMayHold(sequence.code)) {
      out.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(sequence.length));
    } else {
      out += ReplacementCharacter;
    }
    // The loop steps past the good part of the sequence, or one byte when none of it is good, so
    // the step is never zero and the bytes after a broken start are examined afresh.
    at += sequence.good == 0 ? 1 : sequence.good;
  }
}

std::string htmlText(std::string_view bytes) {
  std::string text;
  // Escaping never shrinks the text, since a bad byte becomes three, so the input size is a lower
  // bound for the result.
  text.reserve(bytes.size());
  appendHtmlText(text, bytes);
  return text;
}

void writeHtmlText(TextWriter& out, std::string_view bytes) {
  const std::string text = htmlText(bytes);
  out.write(text.data(), text.size());
}

std::string percentEncoded(std::string_view path) {
  std::string url;
  // This leaves room for a quarter more; each escaped byte grows by two, so a path with heavy
  // escaping simply reallocates.
  url.reserve(path.size() + path.size() / 4);
  for (const char byte : path) {
    const unsigned char c = static_cast<unsigned char>(byte);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain)
      url += byte;
    else
      appendPercentByte(url, c);
  }
  return url;
}

void writeUrl(TextWriter& out, std::string_view url) {
  std::string text;
  for (const char byte : url) {
    const unsigned char c = static_cast<unsigned char>(byte);
    // Controls, the space, DEL and above, and the listed punctuation become %XX. '&' becomes a
    // reference because the URL stands in an attribute. '%', '#', '?' and ':' stay as they are, so
    // a given URL keeps its escapes, fragment, query and scheme.
    if (c <= chars::Space || c >= Delete || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}')
      appendPercentByte(text, c);
    else if (c == '&')
      text += "&amp;";
    else
      text += byte;
  }
  out.write(text.data(), text.size());
}
