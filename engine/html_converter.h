#pragma once
// HtmlConverter turns one C, C++ or Java source file into one HTML page beside
// it: a single pass over the source, character by character, that wraps
// comments, preprocessor words, literals, numbers, keywords and class names in
// coloured markup.

#include <cstddef>

#include "engine/html_markup.h"
#include "engine/keyword_list.h"
#include "engine/text_stream.h"

class HtmlConverter {
public:
    // The page name (source path + ".html") has to fit in 511 characters, so a
    // longer source path is refused.
    static constexpr std::size_t MaxSourcePathLength = 506;
    static constexpr const char* PageSuffix = ".html";

    HtmlConverter();
    virtual ~HtmlConverter();

    // Writes sourcePath + ".html". Returns 1 when the page file was created
    // (whatever happened afterwards), 0 when it was not. javaMode 1 is Java,
    // 0 is C/C++; it decides only how the keyword file is split. Both files
    // are closed before this returns.
    int convert(const char* sourcePath, const char* keywordFilePath, int javaMode);

    // The same with the keyword file's text already in memory, for a program
    // that carries its lists and could not write them out anywhere.
    int convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                               int javaMode);

    // The whole page for a source that is already open and not yet read, with
    // lists that are already read: the frame, every source character, the
    // tail. For callers that read standard input or keep the lists for many
    // files.
    void writePage(TextReader& source, const KeywordList& keywords, const KeywordList& classNames,
                   TextWriter& output);

    // Fills both lists from the keyword file, split by this object's javaMode;
    // a file that cannot be read leaves both empty.
    void readKeywordFile(KeywordList& keywords, KeywordList& classNames, const char* keywordFilePath);

    // The page writer. Fixed markup, or one source character with its
    // escaping; none of them looks at the converter's fields.
    static void putChar(TextWriter& out, int c);
    static void putText(TextWriter& out, const char* text);
    // utf8: the source is non-ASCII UTF-8, and the head says so.
    static void writeDocumentHead(TextWriter& out, bool utf8);
    static void writeTableHead(TextWriter& out);
    static void openCode(TextWriter& out);
    static void closeCode(TextWriter& out);
    static void writeTableTail(TextWriter& out);
    static void writeDocumentTail(TextWriter& out);
    static void openComment(TextWriter& out);
    static void closeComment(TextWriter& out);
    static void openDirective(TextWriter& out);
    static void openKeyword(TextWriter& out);
    static void closeBoldFont(TextWriter& out);
    static void openClassName(TextWriter& out);
    static void openCharLiteral(TextWriter& out);
    static void openStringLiteral(TextWriter& out);
    static void openNumber(TextWriter& out);
    static void closeFont(TextWriter& out);

private:
    bool openOutput(TextWriter& page, const char* sourcePath);
    void translate(const char* sourcePath, const char* keywordFilePath, TextWriter& output);
    static void writeCharReference(TextWriter& out, int c);

    TextWriter* output;
    int javaMode;
};

// putChar runs once for every source byte, so it lives here where the lexer
// can inline it.
inline void HtmlConverter::putChar(TextWriter& out, int c)
{
    switch (c) {
    case '\t':
        out.write(markup::Tab);
        break;
    case '\n':
        out.write(markup::LineBreak);
        break;
    case ' ':
        out.write(markup::Space);
        break;
    case '&':
    case '<':
    case '=':
    case '>':
    case '|':
        writeCharReference(out, c);
        break;
    default:
        out.put(c);
        break;
    }
}
