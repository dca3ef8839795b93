#pragma once
// Every piece of markup of the HTML5 page and of the fragment, named once.
// Both are UTF-8 whatever the source was. Each "\n" reaches the file as CR LF,
// as in the classic page; a browser reads either the same.

#include <string_view>

namespace html5 {

// The head up to the title's text; then the title, TitleEnd, the stylesheet
// (embedded or linked) and HeadEnd.
inline constexpr std::string_view DocumentStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
inline constexpr std::string_view TitleEnd = "</title>\n";
inline constexpr std::string_view StyleStart = "<style>\n";
inline constexpr std::string_view StyleEnd = "</style>\n";
inline constexpr std::string_view LinkStart = "<link rel=\"stylesheet\" href=\"";
inline constexpr std::string_view LinkEnd = "\">\n";
inline constexpr std::string_view HeadEnd = "</head>\n<body>\n";
inline constexpr std::string_view DocumentEnd = "</body>\n</html>\n";

// The line above the code that leads back to the index of a converted tree:
// the link, then the folder's name.
inline constexpr std::string_view IndexLineStart = "<nav class=\"up\"><a href=\"";
inline constexpr std::string_view IndexLineMiddle = "\">Index</a> <span class=\"dir\">";
inline constexpr std::string_view IndexLineEnd = "</span></nav>\n";

// The code block. In the page its lines are numbered by anchors; in the
// fragment every colour stands in a style attribute.
inline constexpr std::string_view OpenCode = "<pre class=\"code\"><code>";
inline constexpr std::string_view OpenFragment =
    "<pre style=\"font-family:'Courier New',Courier,monospace;font-size:10pt;line-height:1.4;"
    "color:#000000;background:#ffffff;padding:4px 8px;tab-size:4\"><code>";
inline constexpr std::string_view CloseCode = "</code></pre>\n";

// Where each line starts in the page: an empty link whose number the
// stylesheet draws, so the number is no part of the code's text. The
// number goes between the pieces, twice.
inline constexpr std::string_view LineAnchorStart = "<a id=\"L";
inline constexpr std::string_view LineAnchorMiddle = "\" href=\"#L";
inline constexpr std::string_view LineAnchorEnd = "\"></a>";
// In a fragment with numbers the number is text, which a paste keeps; a
// selection leaves it out where the editor honours user-select.
inline constexpr std::string_view FragmentNumberStart =
    "<span style=\"color:#999999;font-style:normal;font-weight:normal;user-select:none\">";
inline constexpr std::string_view FragmentNumberEnd = "</span>";
// Numbers up to this many digits are right-aligned in the fragment.
inline constexpr int FragmentNumberWidth = 4;

inline constexpr std::string_view CloseSpan = "</span>";

// One class for each kind of token in the page, and the inline style that
// stands for it in the fragment: the classic page's colours.
struct TokenStyle {
  std::string_view open;          // the page: a span of a class
  std::string_view openFragment;  // the fragment: the same look inline
};
inline constexpr TokenStyle Comment{"<span class=\"com\">", "<span style=\"color:#3f7f5f;font-style:italic\">"};
inline constexpr TokenStyle Directive{"<span class=\"pp\">", "<span style=\"color:#007f00;font-weight:bold\">"};
inline constexpr TokenStyle Keyword{"<span class=\"kw\">", "<span style=\"color:#0000ff;font-weight:bold\">"};
inline constexpr TokenStyle ClassName{"<span class=\"cls\">", "<span style=\"color:#ff0000\">"};
inline constexpr TokenStyle CharLiteral{"<span class=\"chr\">", "<span style=\"color:#0000bb\">"};
inline constexpr TokenStyle StringLiteral{"<span class=\"str\">", "<span style=\"color:#808080\">"};
inline constexpr TokenStyle Number{"<span class=\"num\">", "<span style=\"color:#ff0000\">"};
// "&", "<", "=", ">" and "|", green wherever they stand, as in the classic
// page.
inline constexpr TokenStyle MarkedChar{"<span class=\"op\">", "<span style=\"color:#008000\">"};

// Room for a token's opening markup, and for a marked character's whole
// markup, the character included (Html5Page::Fixed).
inline constexpr std::size_t MarkedRoom = 47;
static_assert(MarkedChar.open.size() + 5 + CloseSpan.size() <= MarkedRoom &&
                  MarkedChar.openFragment.size() + 5 + CloseSpan.size() <= MarkedRoom,
              "a marked character's markup outgrows Html5Page::Fixed: raise html5::MarkedRoom");
static_assert(
    [] {
      for (const TokenStyle& style : {Comment, Directive, Keyword, ClassName, CharLiteral, StringLiteral, Number})
        if (style.open.size() > MarkedRoom || style.openFragment.size() > MarkedRoom) return false;
      return true;
    }(),
    "a token's opening markup outgrows Html5Page::Fixed: raise html5::MarkedRoom");

// Room for a word's markup in the writer's table of words.
inline constexpr std::size_t WordOpenRoom = 47;
inline constexpr std::size_t WordCloseRoom = 15;
static_assert(Keyword.open.size() <= WordOpenRoom && Keyword.openFragment.size() <= WordOpenRoom &&
                  ClassName.open.size() <= WordOpenRoom && ClassName.openFragment.size() <= WordOpenRoom &&
                  CloseSpan.size() <= WordCloseRoom,
              "a word's markup outgrows Html5Writer's table of words: raise html5::WordOpenRoom or WordCloseRoom");

// The default stylesheet: light, the classic page's colours, and dark where
// the reader's system asks for it. Line numbers are drawn from a counter
// into the left padding, and the line a link points at is marked. A line's
// anchor is the link in the code that has an id; any other link there (a
// name leading to its declaration) looks like the code it stands on.
inline constexpr std::string_view Stylesheet = R"(:root { color-scheme: light dark; }
body { margin: 0; background: #ffffff; color: #000000; font-family: system-ui, sans-serif; }
nav.up { padding: 6px 12px; border-bottom: 1px solid #d0d0d0; font-size: 90%; }
nav.up .dir { font-family: "Courier New", Courier, monospace; }
pre.code { margin: 0; padding: 6px 12px 6px 7ch; position: relative; z-index: 0; overflow-x: auto;
  font-family: "Courier New", Courier, monospace; font-size: 10pt; line-height: 1.4; tab-size: 4;
  counter-reset: line; }
pre.code a[id] { counter-increment: line; color: #8c8c8c; text-decoration: none;
  font-style: normal; font-weight: normal; scroll-margin-top: 30vh; }
pre.code a[id]::before { content: counter(line); position: absolute; left: 0; width: 5ch; text-align: right; }
pre.code a[id]:target::after { content: ""; position: absolute; left: 0; right: 0; height: 1.4em;
  background: #fff4b8; z-index: -1; }
pre.code a[id]:target, pre.code a[id]:hover { color: #000000; }
pre.code a:not([id]) { color: inherit; text-decoration: none; }
pre.code a:not([id]):hover { text-decoration: underline; }
.com { color: #3f7f5f; font-style: italic; }
.pp { color: #007f00; font-weight: bold; }
.kw { color: #0000ff; font-weight: bold; }
.cls { color: #ff0000; }
.chr { color: #0000bb; }
.str { color: #808080; }
.num { color: #ff0000; }
.op { color: #008000; }
@media (prefers-color-scheme: dark) {
  body { background: #1e1e1e; color: #d4d4d4; }
  nav.up { border-bottom-color: #3c3c3c; }
  a { color: #8ab4f8; }
  pre.code a[id] { color: #6e7681; }
  pre.code a[id]:target::after { background: #4b4620; }
  pre.code a[id]:target, pre.code a[id]:hover { color: #d4d4d4; }
  pre.code a:not([id]) { color: inherit; }
  .com { color: #7fb08f; }
  .pp { color: #6ccf6c; }
  .kw { color: #7aa2ff; }
  .cls { color: #ff7b72; }
  .chr { color: #79c0ff; }
  .str { color: #b0b0b0; }
  .num { color: #ff7b72; }
  .op { color: #6ccf6c; }
}
)";

}  // namespace html5
