// The page writer: the fixed frame of a page and the markup of each token
// class. putChar, the escaping of one source character, is inline in the
// header.

#include "engine/html_converter.h"

namespace {

template <std::size_t N>
void writeLines(TextWriter& out, const char* const (&lines)[N])
{
    for (const char* line : lines)
        out.write(line);
}

}  // namespace

void HtmlConverter::writeCharReference(TextWriter& out, int c)
{
    // The marked characters are all below 1000, so at most three digits.
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c != 0 && count < 3);
    out.write(markup::MarkedCharFont);
    out.write(markup::CharReferenceStart);
    while (count > 0)
        out.put(digits[--count]);
    out.write(markup::CharReferenceEnd);
    out.write(markup::CloseFont);
}

void HtmlConverter::putText(TextWriter& out, const char* text)
{
    while (*text != '\0')
        putChar(out, static_cast<unsigned char>(*text++));
}

void HtmlConverter::writeDocumentHead(TextWriter& out, bool utf8)
{
    writeLines(out, markup::DocumentHead);
    out.write(utf8 ? markup::CharsetUtf8 : markup::CharsetEucKr);
    writeLines(out, markup::DocumentHeadEnd);
}
void HtmlConverter::writeTableHead(TextWriter& out) { writeLines(out, markup::TableHead); }
void HtmlConverter::openCode(TextWriter& out) { out.write(markup::OpenCode); }
void HtmlConverter::closeCode(TextWriter& out) { out.write(markup::CloseCode); }
void HtmlConverter::writeTableTail(TextWriter& out) { writeLines(out, markup::TableTail); }
void HtmlConverter::writeDocumentTail(TextWriter& out) { writeLines(out, markup::DocumentTail); }

void HtmlConverter::openComment(TextWriter& out) { out.write(markup::OpenComment); }
void HtmlConverter::closeComment(TextWriter& out) { out.write(markup::CloseComment); }

void HtmlConverter::openDirective(TextWriter& out)
{
    out.write(markup::DirectiveFont);
    out.write(markup::OpenBold);
}

void HtmlConverter::openKeyword(TextWriter& out)
{
    out.write(markup::KeywordFont);
    out.write(markup::OpenBold);
}

void HtmlConverter::closeBoldFont(TextWriter& out)
{
    out.write(markup::CloseBold);
    out.write(markup::CloseFont);
}

void HtmlConverter::openClassName(TextWriter& out) { out.write(markup::ClassNameFont); }
void HtmlConverter::openCharLiteral(TextWriter& out) { out.write(markup::CharLiteralFont); }
void HtmlConverter::openStringLiteral(TextWriter& out) { out.write(markup::StringLiteralFont); }
void HtmlConverter::openNumber(TextWriter& out) { out.write(markup::NumberFont); }
void HtmlConverter::closeFont(TextWriter& out) { out.write(markup::CloseFont); }
