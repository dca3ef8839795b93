#pragma once
// Every piece of markup a page is made of, named once. The frame blocks are
// lists of lines because they are written line by line; each "\n" reaches the
// file as CR LF.
//
// The page writer copies the markup of a word and of an escaped character
// from tables whose places have fixed room (engine/html_writer.h). Each room
// is stated here, beside the markup it holds, and checked by the compiler:
// markup that outgrows its room does not compile until the room grows with it.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace markup {

// The first line is one string in two pieces (the parentheses say so).
inline constexpr const char* DocumentHead[] = {
    ("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"),
    "<html><head>\n",
    "<title></title>\n",
    "  <style type=\"text/css\">\n",
    "    <!--code { font-family: Courier New, Courier; font-size: 10pt; margin: 0px; }-->\n",
    "  </style>\n",
};

// The head's one line that depends on the source: the charset it is read in.
// Sources are code page 949 (euc-kr), unless they are non-ASCII UTF-8.
inline constexpr const char* CharsetEucKr =
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\"/>\n";
inline constexpr const char* CharsetUtf8 =
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\n";

inline constexpr const char* DocumentHeadEnd[] = {
    "</head><body> \n\n",
};

// The div's class is "java" whatever the language.
inline constexpr const char* TableHead[] = {
    "<div align=\"left\" class=\"java\">\n",
    "<table border=\"0\" cellpadding=\"3\" cellspacing=\"0\" bgcolor=\"#ffffff\">\n",
    "   <tr>\n",
    "  <!-- start source code -->\n",
    "   <td nowrap=\"nowrap\" valign=\"top\" align=\"left\">\n\n",
};

inline constexpr const char* TableTail[] = {
    "\n\n", "   </td>\n", "  <!-- end source code -->\n", "   </tr>\n", "</table>\n", "</div>\n",
};

inline constexpr const char* DocumentTail[] = {
    "<!-- =       END of automatically generated HTML code       = -->\n",
    "<!-- ======================================================== -->\n",
    "</body></html>\n",
};

inline constexpr const char* OpenCode = "<code>\n";
inline constexpr const char* CloseCode = "</code>\n";

// How long a piece of markup is in the file, where each "\n" is CR LF.
constexpr std::size_t fileLength(std::string_view text) {
  return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The markup around each kind of token: one pair for each, even where two
// kinds close alike, so that either can change alone.
inline constexpr std::string_view OpenComment = "<font color=#3f7f5f><i>";
inline constexpr std::string_view CloseComment = "</i></font>";
inline constexpr std::string_view OpenDirective = "<font color=#007f00><b>";
inline constexpr std::string_view CloseDirective = "</b></font>";
inline constexpr std::string_view OpenKeyword = "<font color=#0000ff><b>";
inline constexpr std::string_view CloseKeyword = "</b></font>";
// Class names and numbers share a colour but spell it differently.
inline constexpr std::string_view OpenClassName = "<font color=#FF0000>";
inline constexpr std::string_view CloseClassName = "</font>";
inline constexpr std::string_view OpenCharLiteral = "<font color=#0000bb>";
inline constexpr std::string_view CloseCharLiteral = "</font>";
inline constexpr std::string_view OpenStringLiteral = "<font color=#808080>";
inline constexpr std::string_view CloseStringLiteral = "</font>";
inline constexpr std::string_view OpenNumber = "<font color=#ff0000>";
inline constexpr std::string_view CloseNumber = "</font>";

// The room of a word's markup in the page writer's table of words, the same
// for every kind of word (keywords and class names; a plain word has none):
// PageWriter::WordMarkup::open and ::close.
inline constexpr std::size_t WordOpenRoom = 31;
inline constexpr std::size_t WordCloseRoom = 15;
static_assert(fileLength(OpenKeyword) <= WordOpenRoom && fileLength(OpenClassName) <= WordOpenRoom,
              "a word's opening markup outgrows PageWriter::WordMarkup::open: raise markup::WordOpenRoom");
static_assert(fileLength(CloseKeyword) <= WordCloseRoom && fileLength(CloseClassName) <= WordCloseRoom,
              "a word's closing markup outgrows PageWriter::WordMarkup::close: raise markup::WordCloseRoom");

// Source characters that are not written as themselves.
inline constexpr std::string_view Tab = "&nbsp;&nbsp;";
inline constexpr std::string_view LineBreak = "<br>\n";
inline constexpr std::string_view Space = "&nbsp;";
// "&", "<", "=", ">" and "|" are written as green numeric references: the
// opening markup, then "&#" and the character's code in decimal (all are
// below 1000, so at most three digits) and ";", then the closing markup.
inline constexpr std::string_view OpenMarkedChar = "<font color=#008000>";
inline constexpr std::string_view CharReferenceStart = "&#";
inline constexpr std::size_t CharReferenceDigits = 3;
inline constexpr std::string_view CharReferenceEnd = ";";
inline constexpr std::string_view CloseMarkedChar = "</font>";

// The room of one escaped character in the page writer's table of escapes
// (PageWriter::Escape::bytes), and how many different escapes it holds
// (PageWriter::EscapeTable::escapes, one place kept for the bytes written as
// themselves). Which bytes are escaped is the writer's rule, known when the
// table is made: more escapes than places stop every program at its start
// with a message naming the table.
inline constexpr std::size_t EscapeRoom = 47;
inline constexpr std::size_t EscapeCount = 16;
static_assert(std::max({fileLength(Tab), fileLength(LineBreak), fileLength(Space),
                        fileLength(OpenMarkedChar) + fileLength(CharReferenceStart) + CharReferenceDigits +
                            fileLength(CharReferenceEnd) + fileLength(CloseMarkedChar)}) <= EscapeRoom,
              "a character's escape outgrows PageWriter::Escape::bytes: raise markup::EscapeRoom");

}  // namespace markup
