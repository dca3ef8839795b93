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

import fcntl
import json
import os
import shutil
import subprocess
import sys
import threading

from browser_test import CHROMIUM_FLAGS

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


def high_fd(fd):
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class DevTools:
    """Chromium's DevTools protocol on --remote-debugging-pipe: JSON
    messages, each ended by a NUL byte, written to the browser's fd 3 and
    read from its fd 4."""

    def __init__(self, chromium, extra_flags, profile):
        # The browser's ends above 4, so that putting them in place as 3
        # and 4 cannot overwrite one with the other.
        to_browser_read, self.to_browser = (high_fd(fd) for fd in os.pipe())
        self.from_browser, from_browser_write = (high_fd(fd) for fd in os.pipe())

        def give_pipes():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        # Every other descriptor of ours is close-on-exec already.
        self.process = subprocess.Popen(
            [chromium] + CHROMIUM_FLAGS + extra_flags +
            ["--remote-debugging-pipe", "--user-data-dir=" + profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=give_pipes, close_fds=False)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.next_id = 0
        self.pending = b""
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)

    def receive(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("the browser went away")
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[i]
                    return event
            self.events.append(self.receive())

    def open_tab(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 800, "height": 600, "deviceScaleFactor": 1, "mobile": False})

    def load(self, url):
        self.events.clear()
        self.call("Page.navigate", {"url": url})
        self.wait_for("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")


def run_with_timeout(seconds, work):
    """work() in a thread; a browser that hangs fails the test rather than
    holding it forever."""
    outcome = {}

    def target():
        try:
            outcome["value"] = work()
        except Exception as error:  # reported as a failed check
            outcome["error"] = error

    thread = threading.Thread(target=target, daemon=True)
    thread.start()
    thread.join(seconds)
    if thread.is_alive():
        raise RuntimeError("the browser did not answer within %d s" % seconds)
    if "error" in outcome:
        raise outcome["error"]
    return outcome.get("value")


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


def check_light_page(tools, checks, pages):
    tools.open_tab()
    long_page = os.path.join(pages, "long.c.html")
    tools.load(url_of(long_page) + "#L%d" % TARGET_LINE)
    place = tools.evaluate("""(() => {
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

    theme = tools.evaluate("""[getComputedStyle(document.body).backgroundColor,
        getComputedStyle(document.querySelector('.kw')).color]""")
    checks.check(theme == ["rgb(255, 255, 255)", "rgb(0, 0, 255)"],
                 "without dark mode the page is light, keywords in the classic blue", "it has %r" % theme)

    # The text of the code, as a selection of the whole element gives it,
    # and as the element holds it. (A selection leaves out the line break
    # that ends a pre element's last line: the browser shows no line after
    # it.)
    for page, source, what in (("copy.c.html", COPY_SOURCE, "the source, each line break as LF"),
                               ("long.c.html", long_source(), "free of the numbers of its %d lines" % LONG_LINES)):
        tools.load(url_of(os.path.join(pages, page)))
        text = tools.evaluate("""(() => {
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
    tools.load(url_of(os.path.join(pages, "editor.html")))
    pasted = tools.evaluate("""(() => {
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


def check_dark_page(tools, checks, pages):
    tools.open_tab()
    tools.load(url_of(os.path.join(pages, "long.c.html")) + "#L%d" % TARGET_LINE)
    theme = tools.evaluate("""(() => {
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
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        if os.environ.get("CI") == "true":
            print("FAIL - no Chromium under CI; scripts/install-deps.sh should have installed it")
            return 1
        print("SKIP - no Chromium here; scripts/install-deps.sh installs it")
        return 77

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
        tools = DevTools(chromium, flags, os.path.join(work, "profile-" + name))
        try:
            run_with_timeout(120, lambda: run(tools, checks, pages))
        except Exception as error:
            checks.check(False, "the browser answers (%s)" % name, str(error))
        finally:
            tools.close()

    verdict = "all checks hold" if not checks.failed else "%d of the checks failed" % checks.failed
    print("%s (pages in %s)" % (verdict, pages))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
