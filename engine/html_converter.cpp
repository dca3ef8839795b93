// File conversion and the lexer: one state machine, one switch, one row of
// the transition table per case line.

#include "engine/html_converter.h"

#include <cstring>

#include "engine/char_classes.h"

namespace {

enum class State {
    Normal,
    LineStart,
    Slash,
    BlockComment,
    BlockCommentStar,
    LineComment,
    Directive,
    DirectiveSlash,
    DirectiveBlockComment,
    DirectiveBlockCommentStar,
    DirectiveBackslash,
    CharLiteral,
    CharEscape,
    StringLiteral,
    StringEscape,
    Number,
    Fraction,
    Word,
};

constexpr int LineFeed = '\n';
constexpr int Space = ' ';
constexpr int Tab = '\t';
constexpr int Backslash = '\\';
constexpr int Quote = '"';
constexpr int Apostrophe = '\'';

// The identifier being collected. A longer run of word characters is cut into
// several words.
struct WordBuffer {
    static constexpr int Capacity = 512;
    char text[Capacity + 1];
    int length = 0;

    void start(int c)
    {
        text[0] = static_cast<char>(c);
        length = 1;
    }
    bool isFull() const { return length == Capacity; }
    void append(int c) { text[length++] = static_cast<char>(c); }
};

using Out = TextWriter;
using Converter = HtmlConverter;

// Both lists of a run, each with its index by first byte.
struct Lists {
    Lists(const KeywordList& keywords, const KeywordList& classNames) : keywords(keywords), classNames(classNames)
    {
        indexFirstBytes(keywords, keywordIndex);
        indexFirstBytes(classNames, classNameIndex);
    }

    const KeywordList& keywords;
    const KeywordList& classNames;
    FirstByteIndex keywordIndex;
    FirstByteIndex classNameIndex;
};

// A finished word: keyword first, then class name, else plain text. Word
// characters (letters, digits, underscores) are all written as themselves,
// so the word goes out in one piece rather than through putChar.
void finishWord(WordBuffer& word, const Lists& lists, Out& out)
{
    word.text[word.length] = '\0';
    if (contains(lists.keywords, lists.keywordIndex, word.text)) {
        Converter::openKeyword(out);
        out.write(word.text, word.length);
        Converter::closeBoldFont(out);
    } else if (contains(lists.classNames, lists.classNameIndex, word.text)) {
        Converter::openClassName(out);
        out.write(word.text, word.length);
        Converter::closeFont(out);
    } else {
        out.write(word.text, word.length);
    }
}

// What Normal and LineStart do with a character that may start a token.
State startToken(int c, WordBuffer& word, Out& out)
{
    if (charclass::isDigit(c)) {
        Converter::openNumber(out);
        Converter::putChar(out, c);
        return State::Number;
    }
    if (charclass::isWordStart(c)) {
        word.start(c);
        return State::Word;
    }
    if (c == Apostrophe) {
        Converter::openCharLiteral(out);
        Converter::putChar(out, c);
        return State::CharLiteral;
    }
    if (c == Quote) {
        Converter::openStringLiteral(out);
        Converter::putChar(out, c);
        return State::StringLiteral;
    }
    Converter::putChar(out, c);
    return State::Normal;
}

// After a character that ends a number or a word and is written unexamined.
State afterToken(int c)
{
    return c == LineFeed ? State::LineStart : State::Normal;
}

void runLexer(TextReader& source, const KeywordList& keywords, const KeywordList& classNames, Out& out)
{
    const Lists lists(keywords, classNames);
    State state = State::LineStart;
    WordBuffer word;

    for (int c = source.get(); c != TextReader::EndOfText; c = source.get()) {
        switch (state) {
        case State::Normal:
            if (c == LineFeed) {
                Converter::putChar(out, c);
                state = State::LineStart;
            } else if (c == '/') {
                state = State::Slash;
            } else {
                state = startToken(c, word, out);
            }
            break;

        case State::LineStart:
            if (c == '#') {
                Converter::openDirective(out);
                Converter::putChar(out, c);
                state = State::Directive;
            } else if (charclass::isBlank(c)) {
                Converter::putChar(out, c);
            } else if (c == '/') {
                state = State::Slash;
            } else {
                state = startToken(c, word, out);
            }
            break;

        case State::Slash:
            if (c == '/') {
                Converter::openComment(out);
                Converter::putChar(out, '/');
                Converter::putChar(out, '/');
                state = State::LineComment;
            } else if (c == '*') {
                Converter::openComment(out);
                Converter::putChar(out, '/');
                Converter::putChar(out, '*');
                state = State::BlockComment;
            } else {
                // Not examined: a lone "/" never starts anything, even before a line break.
                Converter::putChar(out, '/');
                Converter::putChar(out, c);
                state = State::Normal;
            }
            break;

        case State::BlockComment:
            if (c == '*') {
                Converter::putChar(out, c);
                state = State::BlockCommentStar;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::BlockCommentStar:
            if (c == '/') {
                Converter::putChar(out, c);
                Converter::closeComment(out);
                state = State::Normal;
            } else if (c == '*') {
                Converter::putChar(out, c);
            } else {
                Converter::putChar(out, c);
                state = State::BlockComment;
            }
            break;

        case State::LineComment:
            if (c == LineFeed) {
                Converter::closeComment(out);
                Converter::putChar(out, c);
                state = State::LineStart;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::Directive:
            if (c == LineFeed || c == Space || c == Tab) {
                Converter::closeBoldFont(out);
                Converter::putChar(out, c);
                state = State::LineStart;
            } else if (c == '/') {
                state = State::DirectiveSlash;
            } else if (c == Backslash) {
                Converter::putChar(out, c);
                state = State::DirectiveBackslash;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::DirectiveSlash:
            if (c == '/') {
                Converter::closeBoldFont(out);
                Converter::openComment(out);
                Converter::putChar(out, '/');
                Converter::putChar(out, '/');
                state = State::LineComment;
            } else if (c == '*') {
                Converter::closeBoldFont(out);
                Converter::openComment(out);
                Converter::putChar(out, '/');
                Converter::putChar(out, '*');
                state = State::DirectiveBlockComment;
            } else {
                // Not examined, like after a lone "/" in code.
                Converter::putChar(out, '/');
                Converter::putChar(out, c);
                state = State::Directive;
            }
            break;

        case State::DirectiveBlockComment:
            if (c == '*') {
                Converter::putChar(out, c);
                state = State::DirectiveBlockCommentStar;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::DirectiveBlockCommentStar:
            if (c == '/') {
                // The preprocessor word goes on after its comment.
                Converter::putChar(out, c);
                Converter::closeComment(out);
                Converter::openDirective(out);
                state = State::Directive;
            } else if (c == '*') {
                Converter::putChar(out, c);
            } else {
                Converter::putChar(out, c);
                state = State::DirectiveBlockComment;
            }
            break;

        case State::DirectiveBackslash:
            // A blank after the backslash keeps it waiting for the line break;
            // the line break itself, or anything else, ends the wait.
            if (c == LineFeed || !charclass::isBlank(c)) {
                Converter::putChar(out, c);
                state = State::Directive;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::CharLiteral:
            if (c == Apostrophe) {
                Converter::putChar(out, c);
                Converter::closeFont(out);
                state = State::Normal;
            } else if (c == Backslash) {
                Converter::putChar(out, c);
                state = State::CharEscape;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::CharEscape:
            Converter::putChar(out, c);
            state = State::CharLiteral;
            break;

        case State::StringLiteral:
            if (c == Quote) {
                Converter::putChar(out, c);
                Converter::closeFont(out);
                state = State::Normal;
            } else if (c == Backslash) {
                Converter::putChar(out, c);
                state = State::StringEscape;
            } else {
                Converter::putChar(out, c);
            }
            break;

        case State::StringEscape:
            Converter::putChar(out, c);
            state = State::StringLiteral;
            break;

        case State::Number:
            if (c == '.') {
                Converter::putChar(out, c);
                state = State::Fraction;
            } else if (charclass::isDigit(c) || c == 'x') {
                Converter::putChar(out, c);
            } else {
                Converter::closeFont(out);
                Converter::putChar(out, c);
                state = afterToken(c);
            }
            break;

        case State::Fraction:
            if (charclass::isDigit(c)) {
                Converter::putChar(out, c);
            } else {
                Converter::closeFont(out);
                Converter::putChar(out, c);
                state = afterToken(c);
            }
            break;

        case State::Word:
            if (charclass::isWordChar(c) && !word.isFull()) {
                word.append(c);
            } else {
                // A full word ends here too; the character after it is plain text.
                finishWord(word, lists, out);
                Converter::putChar(out, c);
                state = afterToken(c);
            }
            break;
        }
    }

    // End of input: write what was held back. Open spans stay open.
    if (state == State::Word)
        finishWord(word, lists, out);
    else if (state == State::Slash || state == State::DirectiveSlash)
        Converter::putChar(out, '/');
}

}  // namespace

HtmlConverter::HtmlConverter() : output(nullptr), javaMode(0) {}

HtmlConverter::~HtmlConverter() = default;

int HtmlConverter::convert(const char* sourcePath, const char* keywordFilePath, int javaMode)
{
    output = nullptr;
    TextWriter page;
    if (!openOutput(page, sourcePath))
        return 0;
    this->javaMode = javaMode;
    output = &page;
    translate(sourcePath, keywordFilePath, page);
    page.close();
    output = nullptr;
    return 1;
}

int HtmlConverter::convertWithKeywordText(const char* sourcePath, const unsigned char* keywordText, std::size_t size,
                                          int javaMode)
{
    TextWriter page;
    if (!openOutput(page, sourcePath))
        return 0;
    this->javaMode = javaMode;
    TextReader source;
    // An unreadable source leaves the page empty.
    if (source.open(sourcePath)) {
        TextReader text;
        text.openBytes(keywordText, size);
        KeywordList keywords;
        KeywordList classNames;
        readKeywordText(keywords, classNames, text, javaMode);
        writePage(source, keywords, classNames, page);
    }
    page.close();
    return 1;
}

bool HtmlConverter::openOutput(TextWriter& page, const char* sourcePath)
{
    if (sourcePath == nullptr || sourcePath[0] == '\0')
        return false;
    std::size_t length = std::strlen(sourcePath);
    if (length > MaxSourcePathLength)
        return false;
    char pageName[MaxSourcePathLength + std::char_traits<char>::length(PageSuffix) + 1];
    std::memcpy(pageName, sourcePath, length);
    std::strcpy(pageName + length, PageSuffix);
    return page.open(pageName);
}

void HtmlConverter::translate(const char* sourcePath, const char* keywordFilePath, TextWriter& output)
{
    TextReader source;
    // An unreadable source leaves the page empty.
    if (!source.open(sourcePath))
        return;
    KeywordList keywords;
    KeywordList classNames;
    readKeywordFile(keywords, classNames, keywordFilePath);
    writePage(source, keywords, classNames, output);
    source.close();
}

void HtmlConverter::writePage(TextReader& source, const KeywordList& keywords, const KeywordList& classNames,
                              TextWriter& output)
{
    // The head names the charset, so the whole source is looked at first.
    writeDocumentHead(output, source.isNonAsciiUtf8());
    writeTableHead(output);
    openCode(output);
    runLexer(source, keywords, classNames, output);
    closeCode(output);
    writeTableTail(output);
    writeDocumentTail(output);
}

void HtmlConverter::readKeywordFile(KeywordList& keywords, KeywordList& classNames, const char* keywordFilePath)
{
    TextReader text;
    // A keyword file that cannot be opened reads as empty: both lists stay empty.
    if (keywordFilePath != nullptr)
        text.open(keywordFilePath);
    readKeywordText(keywords, classNames, text, javaMode);
}
