#pragma once
// Text that a page shows beside its code, and the links it makes: a page's
// title and the line that leads back to the index, the index's folder and file
// names, anything else a page writes that comes from a name or a path. Every
// such text goes through htmlText here, and every link to a page of the run
// through percentEncoded, whatever writes the page.
//
// Text is shown by the rules of the code text of an HTML5 page, so that a
// name reads the same in a page's title, in the index and in the code:
// - "&", "<" and ">" as references, and '"' too (the code leaves it as it
//   is), so that the text may also stand in an attribute value in quotes;
// - tab, LF, CR and form feed as they are: HTML's white space;
// - every other C0 control and DEL as its control picture (U+2400 to
//   U+241F, U+2421), since no page may hold them;
// - UTF-8 as it is, but for the code points no page may hold (C1 controls,
//   noncharacters: pageMayHold in utf8_check.h), which are U+FFFD;
// - bytes that are no UTF-8 as U+FFFD: one for the longest part of a
//   sequence that begins well, one for each other byte, as the HTML5 page's
//   reader replaces them in a source read as UTF-8.
// The result is well-formed UTF-8 that the HTML parser reads back as the text
// shown, in an element's content or in a quoted attribute.

#include <string>
#include <string_view>

#include "engine/text_stream.h"

// Appends the text of bytes (a name, a path: any bytes) to out.
void appendHtmlText(std::string& out, std::string_view bytes);
// The same as a string of its own.
std::string htmlText(std::string_view bytes);
// The same into a page being written (which writes each LF as CR LF, as it
// does all the page's).
void writeHtmlText(TextWriter& out, std::string_view bytes);

// How the code text shows one ASCII character (below 0x80), which is also how
// htmlText shows it but for '"': appends it to out.
void appendAsciiText(std::string& out, unsigned char c);

// A relative URL for a '/'-separated path of bytes (UTF-8 on Windows): every
// byte but the ASCII letters and digits, "-._~" and the separators as %XX.
// It holds no character that HTML would read in an attribute, so it goes into
// href="..." as it is; no part of it can read as a scheme, a query or a
// fragment, whatever the names hold (":", "?", "#", "%").
std::string percentEncoded(std::string_view path);

// A URL that someone gave whole (a stylesheet's; it may hold a scheme, a
// query, a fragment), into an attribute in quotes: every byte that a URL
// cannot hold as it is (controls, the space, quotes, angle brackets, anything
// beyond ASCII...) as %XX, "&" as a reference, the rest as it is.
void writeUrl(TextWriter& out, std::string_view url);
