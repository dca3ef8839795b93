#pragma once
// PageWriter owns the format of a page: the fixed frame around the code, the
// markup of each token class and the escaping of every source character. It
// writes to a TextWriter that someone else owns and keeps nothing else, so it
// is passed by value like a handle; the lexer decides when each operation is
// called.

#include <cstddef>

#include "engine/char_classes.h"
#include "engine/html_markup.h"
#include "engine/text_stream.h"

class PageWriter {
public:
    explicit PageWriter(TextWriter& out) : out_(out) {}

    // The frame, in the order a page is written: document head, table head,
    // openCode, the body, closeCode, table tail, document tail. utf8: the
    // source is non-ASCII UTF-8, and the document head says so.
    void writeDocumentHead(bool utf8);
    void writeTableHead();
    void openCode();
    void closeCode();
    void writeTableTail();
    void writeDocumentTail();

    // One source character with its escaping.
    void putChar(int c);
    // A finished word. Word characters (letters, digits, underscores) are all
    // written as themselves, so the word goes out in one piece rather than
    // through putChar.
    void putWord(const char* text, std::size_t length) { out_.write(text, length); }

    // The markup around each kind of token.
    void openComment() { out_.write(markup::OpenComment); }
    void closeComment() { out_.write(markup::CloseComment); }
    void openDirective()
    {
        out_.write(markup::DirectiveFont);
        out_.write(markup::OpenBold);
    }
    void openKeyword()
    {
        out_.write(markup::KeywordFont);
        out_.write(markup::OpenBold);
    }
    void closeBoldFont()
    {
        out_.write(markup::CloseBold);
        out_.write(markup::CloseFont);
    }
    void openClassName() { out_.write(markup::ClassNameFont); }
    void openCharLiteral() { out_.write(markup::CharLiteralFont); }
    void openStringLiteral() { out_.write(markup::StringLiteralFont); }
    void openNumber() { out_.write(markup::NumberFont); }
    void closeFont() { out_.write(markup::CloseFont); }

private:
    // Static, like everything the lexer calls out of line: a page writer that
    // never has its address taken stays in a register through the lexer's loop.
    static void writeCharReference(TextWriter& out, int c);

    TextWriter& out_;
};

// putChar runs once for every source byte, so it lives here where the lexer
// can inline it.
inline void PageWriter::putChar(int c)
{
    switch (c) {
    case chars::Tab:
        out_.write(markup::Tab);
        break;
    case chars::LineFeed:
        out_.write(markup::LineBreak);
        break;
    case chars::Space:
        out_.write(markup::Space);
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
