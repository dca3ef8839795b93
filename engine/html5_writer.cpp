// The HTML5 page's frame, its escapes and what goes out of line: line breaks
// with the next line's number, and the marked characters. What the lexer calls
// for every character is inline in the header.

#include "engine/html5_writer.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/char_classes.h"
#include "engine/html_text.h"

Html5Page::Html5Page(const Html5Options& options) : options_(options) {
  for (int c : {chars::Ampersand, chars::LessThan, chars::Equals, chars::GreaterThan, chars::VerticalBar}) {
    std::string text;
    Html5Writer::escapeByRule(c, text);
    const html5::TokenStyle& style = html5::MarkedChar;
    const std::string markup =
        std::string(options.fragment ? style.openFragment : style.open) + text + std::string(html5::CloseSpan);
    for (const bool inText : {false, true}) {
      const std::string& written = inText && Html5Writer::QuietsMarksInText ? text : markup;
      Fixed& marked = marked_[inText][MarkedIndex[static_cast<unsigned char>(c)]];
      std::memcpy(marked.bytes, written.data(), written.size());
      marked.length = static_cast<unsigned char>(written.size());
    }
  }
  const html5::TokenStyle* styles[Tokens] = {&html5::Comment,   &html5::Directive,   &html5::Keyword,
                                             &html5::ClassName, &html5::CharLiteral, &html5::StringLiteral,
                                             &html5::Number};
  for (int token = 0; token < Tokens; ++token) {
    const std::string_view open = options.fragment ? styles[token]->openFragment : styles[token]->open;
    std::memcpy(opens_[token].bytes, open.data(), open.size());
    opens_[token].length = static_cast<unsigned char>(open.size());
  }
  const struct {
    WordKind kind;
    const html5::TokenStyle* style;
  } kinds[] = {
      {WordKind::Plain, nullptr},
      {WordKind::Keyword, &html5::Keyword},
      {WordKind::ClassName, &html5::ClassName},
  };
  static_assert(std::size(kinds) == WordKinds, "one row for each kind of word");
  for (const auto& kind : kinds) {
    WordMarkup& markup = words_[static_cast<unsigned>(kind.kind)];
    if (kind.style == nullptr) continue;
    const std::string_view open = options.fragment ? kind.style->openFragment : kind.style->open;
    std::memcpy(markup.open, open.data(), open.size());
    markup.openLength = static_cast<unsigned char>(open.size());
    std::memcpy(markup.close, html5::CloseSpan.data(), html5::CloseSpan.size());
    markup.closeLength = static_cast<unsigned char>(html5::CloseSpan.size());
  }
}

void Html5Page::nextLine() {
  // 9 becomes 0 with one carried, up the digits; all nines grow a digit.
  std::size_t at = numberLength_;
  while (at > 0 && number_[at - 1] == '9') number_[--at] = '0';
  if (at > 0) {
    ++number_[at - 1];
    return;
  }
  std::memmove(number_ + 1, number_, numberLength_);
  number_[0] = '1';
  ++numberLength_;
}

void Html5Writer::escapeByRule(int c, std::string& text) {
  // Bytes of 0x80 and above are parts of characters, each of which the
  // reader has made one that a page may hold.
  text.clear();
  if (c < 0x80)
    appendAsciiText(text, static_cast<unsigned char>(c));
  else
    text += static_cast<char>(c);
}

const Html5Writer::EscapeTable& Html5Writer::escapeTable() {
  static const EscapeTable table = [] {
    EscapeTable made{};
    for (int c = 0; c < 256; ++c) {
      PageRun::Entry& entry = made.anyByte.entries[c];
      // Line breaks number the next line, and the marked characters take
      // the markup of the page's kind: both go to putSpecial.
      const bool special = c == chars::LineFeed || c == chars::CarriageReturn || c == chars::Ampersand ||
                           c == chars::LessThan || c == chars::Equals || c == chars::GreaterThan ||
                           c == chars::VerticalBar;
      std::string text;
      escapeByRule(c, text);
      if (special || text.size() > sizeof entry.bytes) {
        entry.length = PageRun::Long;
        continue;
      }
      std::memcpy(entry.bytes, text.data(), text.size());
      entry.length = static_cast<unsigned char>(text.size());
    }
    return made;
  }();
  return table;
}

PageRun Html5Writer::makeRun(const RunStops& stops) {
  PageRun run = escapeTable().anyByte;
  for (int c = 0; c < 256; ++c) {
    if (stops[c]) run.entries[c].length = PageRun::Stop;
  }
  return run;
}

void Html5Writer::lineBreak() {
  page_.nextLine();
  // The line break as it reaches the file, CR LF, and the next line's start
  // (which holds no LF) straight into the buffer.
  unsigned char* to = out_.reserve(LineStartRoom + 2);
  *to++ = chars::CarriageReturn;
  *to++ = chars::LineFeed;
  if (page_.options_.fragment) {
    char text[LineStartRoom];
    const std::size_t length = formatLineStart(text);
    std::memcpy(to, text, length);
    out_.commit(to + length);
    return;
  }
  // Once a line of every page: pieces of fixed size (the number's place is
  // copied whole, and only its digits count), no call to copy them.
  const auto piece = [&](std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    to += text.size();
  };
  const auto number = [&] {
    std::memcpy(to, page_.number_, sizeof page_.number_);
    to += page_.numberLength_;
  };
  piece(html5::LineAnchorStart);
  number();
  piece(html5::LineAnchorMiddle);
  number();
  piece(html5::LineAnchorEnd);
  out_.commit(to);
}

std::size_t Html5Writer::formatLineStart(char (&text)[LineStartRoom]) const {
  const std::size_t count = page_.numberLength_;
  std::size_t length = 0;
  const auto append = [&](std::string_view piece) {
    std::memcpy(text + length, piece.data(), piece.size());
    length += piece.size();
  };
  const auto appendNumber = [&] {
    std::memcpy(text + length, page_.number_, count);
    length += count;
  };
  if (!page_.options_.fragment) {
    append(html5::LineAnchorStart);
    appendNumber();
    append(html5::LineAnchorMiddle);
    appendNumber();
    append(html5::LineAnchorEnd);
  } else if (page_.options_.lineNumbers) {
    append(html5::FragmentNumberStart);
    for (std::size_t i = count; i < html5::FragmentNumberWidth; ++i) text[length++] = ' ';
    appendNumber();
    append(" ");
    append(html5::FragmentNumberEnd);
  }
  return length;
}

void Html5Writer::writeLineStart() {
  char text[LineStartRoom];
  out_.write(text, formatLineStart(text));
}

void Html5Writer::writeDocumentHead() {
  const Html5Options& options = page_.options_;
  if (options.fragment) return;
  write(html5::DocumentStart);
  writeHtmlText(out_, options.title);
  write(html5::TitleEnd);
  if (options.stylesheetUrl.empty()) {
    write(html5::StyleStart);
    write(html5::Stylesheet);
    write(html5::StyleEnd);
  } else {
    write(html5::LinkStart);
    writeUrl(out_, options.stylesheetUrl);
    write(html5::LinkEnd);
  }
  write(html5::HeadEnd);
  if (!options.indexHref.empty()) {
    write(html5::IndexLineStart);
    writeUrl(out_, options.indexHref);
    write(html5::IndexLineMiddle);
    writeHtmlText(out_, options.folderName);
    write(html5::IndexLineEnd);
  }
}

void Html5Writer::openCode() {
  write(page_.options_.fragment ? html5::OpenFragment : html5::OpenCode);
  writeLineStart();
}

void Html5Writer::closeCode(bool spanOpen) {
  // A text that ends with a line break has no line after it: the start of
  // that line, written with the break, is taken back. Nothing the source
  // holds is written as a "<", so these bytes can only be that line start.
  char text[LineStartRoom];
  out_.dropTail(std::string_view(text, formatLineStart(text)));
  if (spanOpen) write(html5::CloseSpan);
  write(html5::CloseCode);
}

void Html5Writer::writeDocumentTail() {
  if (!page_.options_.fragment) write(html5::DocumentEnd);
}
