// The page writer's fixed frame, written once a page, and the numeric
// references of the marked characters. What the lexer calls for every token or
// character is inline in the header.

#include "engine/html_writer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

template <std::size_t N>
void writeLines(TextWriter& out, const char* const (&lines)[N]) {
  for (const char* line : lines) out.write(line);
}

// The tables are made once, before main (the lexer's runs are made from
// them), where a table too small for its markup can only stop the program:
// it says which table first. The rooms in engine/html_markup.h are checked
// when it compiles; what is left to here is what only the rule of escaping
// decides.
[[noreturn]] void outgrown(const char* table) {
  std::fprintf(stderr, "chromark: the markup of engine/html_markup.h outgrows %s\n", table);
  std::abort();
}

// Text into a place of fixed size in the tables, never past it.
unsigned char copyFixed(const std::string& text, char* to, std::size_t room, const char* table) {
  if (text.size() > room) outgrown(table);
  std::memcpy(to, text.data(), text.size());
  return static_cast<unsigned char>(text.size());
}

}  // namespace

template <typename Write>
std::string PageWriter::textOf(const EscapeTable& escapes, Write write) {
  std::string text;
  TextWriter out;
  out.attach(&text);
  PageWriter page(out, escapes);
  write(page);
  out.close();
  return text;
}

void PageWriter::writeCharReference(TextWriter& out, int c) {
  char digits[markup::CharReferenceDigits];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + c % 10);
    c /= 10;
  } while (c != 0 && count < std::size(digits));
  out.write(markup::OpenMarkedChar.data(), markup::OpenMarkedChar.size());
  out.write(markup::CharReferenceStart.data(), markup::CharReferenceStart.size());
  while (count > 0) out.put(digits[--count]);
  out.write(markup::CharReferenceEnd.data(), markup::CharReferenceEnd.size());
  out.write(markup::CloseMarkedChar.data(), markup::CloseMarkedChar.size());
}

void PageWriter::escapeByRule(int c) {
  switch (c) {
    case chars::Tab:
      write(markup::Tab);
      break;
    case chars::LineFeed:
      write(markup::LineBreak);
      break;
    case chars::Space:
      write(markup::Space);
      break;
    case chars::Ampersand:
    case chars::LessThan:
    case chars::Equals:
    case chars::GreaterThan:
    case chars::VerticalBar:
      writeCharReference(out_, c);
      break;
    default:
      out_.put(c);
      break;
  }
}

const PageWriter::EscapeTable& PageWriter::escapeTable() {
  static const EscapeTable table = [] {
    EscapeTable made{};
    unsigned char count = 1;
    for (int c = 0; c < 256; ++c) {
      const std::string text = textOf(made, [c](PageWriter& page) { page.escapeByRule(c); });
      if (text.size() == 1 && static_cast<unsigned char>(text[0]) == c) continue;
      if (count == std::size(made.escapes)) outgrown("PageWriter::EscapeTable::escapes (markup::EscapeCount)");
      made.indexOf[c] = count;
      made.escapes[count].length =
          copyFixed(text, made.escapes[count].bytes, sizeof(Escape::bytes), "PageWriter::Escape::bytes");
      ++count;
    }
    made.anyByte = runOf(made, RunStops{});
    return made;
  }();
  return table;
}

PageRun PageWriter::makeRun(const RunStops& stops) { return runOf(escapeTable(), stops); }

PageRun PageWriter::runOf(const EscapeTable& escapes, const RunStops& stops) {
  PageRun run{};
  for (int c = 0; c < 256; ++c) {
    PageRun::Entry& entry = run.entries[c];
    const Escape& escape = escapes.escapes[escapes.indexOf[c]];
    if (stops[c]) {
      entry.length = PageRun::Stop;
    } else if (escapes.indexOf[c] == 0) {
      entry.bytes[0] = static_cast<char>(c);
      entry.length = 1;
    } else if (escape.length <= sizeof entry.bytes) {
      std::memcpy(entry.bytes, escape.bytes, escape.length);
      entry.length = escape.length;
    } else {
      entry.length = PageRun::Long;
    }
  }
  return run;
}

const PageWriter::WordMarkup* PageWriter::wordMarkup() {
  // Made through the markup operations themselves, so the two ways of
  // writing a word's markup cannot differ.
  static const auto table = [] {
    std::array<WordMarkup, WordKinds> made{};
    const auto written = [](void (PageWriter::*write)()) {
      return textOf(escapeTable(), [write](PageWriter& page) {
        if (write != nullptr) (page.*write)();
      });
    };
    const struct {
      WordKind kind;
      void (PageWriter::*open)();
      void (PageWriter::*close)();
    } kinds[] = {
        {WordKind::Plain, nullptr, nullptr},
        {WordKind::Keyword, &PageWriter::openKeyword, &PageWriter::closeKeyword},
        {WordKind::ClassName, &PageWriter::openClassName, &PageWriter::closeClassName},
    };
    static_assert(std::size(kinds) == WordKinds, "one row for each kind of word");
    for (const auto& kind : kinds) {
      WordMarkup& markup = made[static_cast<unsigned>(kind.kind)];
      markup.openLength =
          copyFixed(written(kind.open), markup.open, sizeof markup.open, "PageWriter::WordMarkup::open");
      markup.closeLength =
          copyFixed(written(kind.close), markup.close, sizeof markup.close, "PageWriter::WordMarkup::close");
    }
    return made;
  }();
  return table.data();
}

void PageWriter::writeDocumentHead(bool utf8) {
  writeLines(out_, markup::DocumentHead);
  out_.write(utf8 ? markup::CharsetUtf8 : markup::CharsetEucKr);
  writeLines(out_, markup::DocumentHeadEnd);
}
void PageWriter::writeTableHead() { writeLines(out_, markup::TableHead); }
void PageWriter::openCode() { out_.write(markup::OpenCode); }
void PageWriter::closeCode() { out_.write(markup::CloseCode); }
void PageWriter::writeTableTail() { writeLines(out_, markup::TableTail); }
void PageWriter::writeDocumentTail() { writeLines(out_, markup::DocumentTail); }
