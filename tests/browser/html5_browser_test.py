#!/usr/bin/env python3
"""HTML5 pages and fragments in a real browser.

Converts fixtures with chromark-convert --html5 and --fragment, opens them in
headless Chromium and asks the page itself, through the DevTools protocol on
a pipe (no port, no network):
  - page.html#L150 opens with line 150 in view and marked (:target);
  - with --force-dark-mode the whole page takes the dark theme, without it
    the light one;
  - the text that a selection of the code element gives is the source;
  - a fragment inserted into a contenteditable keeps its colours.

    html5_browser_test.py CONVERTER WORK_DIR

Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is
no Chromium (under CI, CI=true, that fails instead).
"""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, find_chromium  # noqa: E402

# A source of more lines than a window shows, with what the text of a page
# has to keep: tabs, markup characters, CR LF line ends, a comment and a
# string over several lines, and non-ASCII text.
LONG_LINES = 240
TARGET_LINE = 150


def long_source():
    lines = ["/* A comment", "   over two lines <&> */", "#include <stdio.h>"]
    for n in range(len(lines) + 1, LONG_LINES + 1):
        lines.append("\tint v%d = a[%d] < b && c | d; // caf\u00e9 \"x\"" % (n, n))
    return "\r\n".join(lines) + "\r\n"


COPY_SOURCE = ("#include <a.h>\n\tif (a<b && c>d) { /* \u00fcber\n  x */ }\r\n"
               "const char* s = \"tab\\there\";\n  \n\nint x;  \t\n")

FRAGMENT_SOURCE = "int main(void) {\n  return 42; /* done */\n}\n"


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, holds, what, otherwise=""):
        print("%s - %s%s" % ("ok" if holds else "FAIL", what, "" if holds else ": " + otherwise))
        if not holds:
            self.failed += 1


def convert(converter, args, source_path, page_path):
    subprocess.run([converter] + args + ["-q", "-o", page_path, source_path], check=True, timeout=60)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def url_of(path):
    return "file://" + path


def check_light_page(browser, checks, pages):
    tab = browser.new_page(width=800, height=600)
    long_page = os.path.join(pages, "long.c.html")
    tab.open(url_of(long_page) + "#L%d" % TARGET_LINE)
    place = tab.evaluate("""(() => {
        const line = document.getElementById('L%d');
        if (!line) return null;
        const box = line.getBoundingClientRect();
        const first = document.getElementById('L1').getBoundingClientRect();
        const target = document.querySelector(':target');
        return {top: box.top, bottom: box.bottom, height: innerHeight, firstBottom: first.bottom,
                target: target && target.id, mark: getComputedStyle(line, '::after').backgroundColor,
                number: getComputedStyle(line, '::before').content};
    })()""" % TARGET_LINE)
    checks.check(place is not None, "the page has an anchor for line %d" % TARGET_LINE, "there is none")
    if place:
        checks.check(0 <= place["top"] and place["bottom"] <= place["height"],
                     "#L%d opens with line %d in view" % (TARGET_LINE, TARGET_LINE),
                     "the line stands at %r to %r of %r" % (place["top"], place["bottom"], place["height"]))
        checks.check(place["firstBottom"] < 0, "the page scrolled to get there", "line 1 is still in view")
        checks.check(place["target"] == "L%d" % TARGET_LINE and place["mark"] == "rgb(255, 244, 184)",
                     "line %d is marked" % TARGET_LINE,
                     "target %r, mark %r" % (place["target"], place["mark"]))
        checks.check(place["number"] == "counter(line)", "the number is drawn by the stylesheet",
                     "::before is %r" % place["number"])

    theme = tab.evaluate("""[getComputedStyle(document.body).backgroundColor,
        getComputedStyle(document.querySelector('.kw')).color]""")
    checks.check(theme == ["rgb(255, 255, 255)", "rgb(0, 0, 255)"],
                 "without dark mode the page is light, keywords in the classic blue", "it has %r" % theme)

    # The text of the code, as a selection of the whole element gives it,
    # and as the element holds it. (A selection leaves out the line break
    # that ends a pre element's last line: the browser shows no line after
    # it.)
    for page, source, what in (("copy.c.html", COPY_SOURCE, "the source, each line break as LF"),
                               ("long.c.html", long_source(), "free of the numbers of its %d lines" % LONG_LINES)):
        tab.open(url_of(os.path.join(pages, page)))
        text = tab.evaluate("""(() => {
            const code = document.querySelector('pre code');
            const range = document.createRange();
            range.selectNodeContents(code);
            getSelection().removeAllRanges();
            getSelection().addRange(range);
            return {selected: getSelection().toString(), content: code.textContent};
        })()""")
        expected = source.replace("\r\n", "\n")
        checks.check(text["selected"] == expected[:-1] and text["content"] == expected,
                     "%s: the selected code is %s" % (page, what),
                     "selected %r, content %r" % (text["selected"][:200], text["content"][:200]))

    # The fragment, inserted where a paste would put it.
    with open(os.path.join(pages, "fragment.html"), "rb") as f:
        fragment = f.read().decode("utf-8")
    tab.open(url_of(os.path.join(pages, "editor.html")))
    pasted = tab.evaluate("""(() => {
        const editor = document.getElementById('editor');
        editor.focus();
        document.execCommand('insertHTML', false, %s);
        const colour = text => {
            const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                if (node.data.includes(text)) {
                    const style = getComputedStyle(node.parentElement);
                    return [style.color, style.fontWeight, style.fontStyle];
                }
            }
            return null;
        };
        return {keyword: colour('int'), number: colour('42'), comment: colour('done'), text: editor.innerText};
    })()""" % json.dumps(fragment))
    checks.check(pasted["keyword"] == ["rgb(0, 0, 255)", "700", "normal"],
                 "a pasted fragment keeps its keywords blue and bold", "int is %r" % pasted["keyword"])
    checks.check(pasted["number"] is not None and pasted["number"][0] == "rgb(255, 0, 0)",
                 "a pasted fragment keeps its numbers red", "42 is %r" % pasted["number"])
    checks.check(pasted["comment"] == ["rgb(63, 127, 95)", "400", "italic"],
                 "a pasted fragment keeps its comments green and italic", "the comment is %r" % pasted["comment"])


def check_dark_page(browser, checks, pages):
    tab = browser.new_page(width=800, height=600)
    tab.open(url_of(os.path.join(pages, "long.c.html")) + "#L%d" % TARGET_LINE)
    theme = tab.evaluate("""(() => {
        const style = element => getComputedStyle(element);
        const line = document.getElementById('L%d');
        return {dark: matchMedia('(prefers-color-scheme: dark)').matches,
                body: style(document.body).backgroundColor, text: style(document.body).color,
                code: style(document.querySelector('pre')).backgroundColor,
                keyword: style(document.querySelector('.kw')).color,
                comment: style(document.querySelector('.com')).color,
                mark: getComputedStyle(line, '::after').backgroundColor};
    })()""" % TARGET_LINE)
    checks.check(theme["dark"], "--force-dark-mode asks the page for its dark theme", "the media query says light")
    checks.check(theme["body"] == "rgb(30, 30, 30)" and theme["text"] == "rgb(212, 212, 212)",
                 "in dark mode the whole page is dark", "body %r on %r" % (theme["text"], theme["body"]))
    checks.check(theme["code"] in ("rgba(0, 0, 0, 0)", "rgb(30, 30, 30)"),
                 "the code block shows the dark page through", "it has %r" % theme["code"])
    checks.check(theme["keyword"] == "rgb(122, 162, 255)" and theme["comment"] == "rgb(127, 176, 143)",
                 "in dark mode the tokens take the dark colours", "keyword %r, comment %r" % (
                     theme["keyword"], theme["comment"]))
    checks.check(theme["mark"] == "rgb(75, 70, 32)", "in dark mode the marked line is marked darkly",
                 "it has %r" % theme["mark"])


def main(argv):
    if len(argv) != 3:
        print("usage: html5_browser_test.py CONVERTER WORK_DIR", file=sys.stderr)
        return 2
    converter, work = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    chromium, status = find_chromium()
    if not chromium:
        return status

    pages = os.path.join(work, "pages")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(pages)
    write(os.path.join(pages, "long.c"), long_source())
    write(os.path.join(pages, "copy.c"), COPY_SOURCE)
    write(os.path.join(pages, "fragment.c"), FRAGMENT_SOURCE)
    convert(converter, ["--html5"], os.path.join(pages, "long.c"), os.path.join(pages, "long.c.html"))
    convert(converter, ["--html5"], os.path.join(pages, "copy.c"), os.path.join(pages, "copy.c.html"))
    convert(converter, ["--fragment"], os.path.join(pages, "fragment.c"), os.path.join(pages, "fragment.html"))
    write(os.path.join(pages, "editor.html"),
          "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>editor</title></head>"
          "<body><div id=\"editor\" contenteditable=\"true\"></div></body></html>\n")

    checks = Checks()
    for name, flags, run in (("light", [], check_light_page), ("dark", ["--force-dark-mode"], check_dark_page)):
        try:
            with Browser(chromium, flags) as browser:
                run(browser, checks, pages)
        except Exception as error:
            checks.check(False, "the browser answers (%s)" % name, str(error))

    verdict = "all checks hold" if not checks.failed else "%d of the checks failed" % checks.failed
    print("%s (pages in %s)" % (verdict, pages))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
