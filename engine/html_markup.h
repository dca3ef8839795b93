#pragma once
// Every piece of markup a page is made of, named once. The frame blocks are
// lists of lines because they are written line by line; each "\n" reaches the
// file as CR LF.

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

inline constexpr const char* OpenComment = "<font color=#3f7f5f><i>";
inline constexpr const char* CloseComment = "</i></font>";
inline constexpr const char* DirectiveFont = "<font color=#007f00>";
inline constexpr const char* KeywordFont = "<font color=#0000ff>";
inline constexpr const char* OpenBold = "<b>";
inline constexpr const char* CloseBold = "</b>";
// Class names and numbers share a colour but spell it differently.
inline constexpr const char* ClassNameFont = "<font color=#FF0000>";
inline constexpr const char* CharLiteralFont = "<font color=#0000bb>";
inline constexpr const char* StringLiteralFont = "<font color=#808080>";
inline constexpr const char* NumberFont = "<font color=#ff0000>";
inline constexpr const char* CloseFont = "</font>";

// Source characters that are not written as themselves.
inline constexpr const char* Tab = "&nbsp;&nbsp;";
inline constexpr const char* LineBreak = "<br>\n";
inline constexpr const char* Space = "&nbsp;";
// "&", "<", "=", ">" and "|" are written as green numeric references: the
// font, then "&#" and the character's code in decimal and ";", then CloseFont.
inline constexpr const char* MarkedCharFont = "<font color=#008000>";
inline constexpr const char* CharReferenceStart = "&#";
inline constexpr const char* CharReferenceEnd = ";";

}  // namespace markup
