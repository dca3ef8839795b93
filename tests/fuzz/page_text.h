#pragma once
// Reading a page back into the text it shows. The fuzz targets and the
// bad-input tests hold every page they get to the same rule: with every tag
// removed and every reference, "&nbsp;" and "<br>" turned back, the body gives
// back the source as the converter read it, each tab as two spaces.

#include <string>
#include <string_view>

namespace pagetext {

// The characters a source gives the lexer: a CR LF pair as one LF, a lone CR
// as itself, nothing from a Ctrl-Z on.
std::string readAsText(std::string_view bytes);

// What that text looks like on the page once read back: each tab as two
// spaces.
std::string shownText(std::string_view textAsRead);

// Reads the bytes of a whole page. True when the frame is exactly the
// program's, the body holds only the program's own markup with at most one
// span open at a time, keyword and class-name spans hold only word
// characters and number spans only a number; text then holds the body read
// back. False with a reason in why otherwise.
bool readPage(std::string_view page, std::string& text, std::string& why);

}  // namespace pagetext
