#!/usr/bin/env python3
"""The index of a run with --index, in a real browser.

Converts a small tree whose names hold blanks, '#', '?', '%', non-ASCII
letters and a byte that is no UTF-8, then has headless Chromium open
DIR/index.html and checks that:
  - every file of the tree is listed and shown, in folders that fold;
  - typing into the filter box narrows the list to the files whose path holds
    every word typed, hides the folders left empty, and Escape brings all back;
  - without script the whole list shows, the filter box stays hidden and a
    folder still folds when its name is clicked;
  - every link opens its page, from file:// and from a web server (one on
    127.0.0.1 that serves the folder's bytes as they are).

    index_test.py CONVERTER WORK_DIR

Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is
no Chromium on this machine (under CI, CI=true, that fails instead).
"""

import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, ProtocolError, find_chromium  # noqa: E402

# Relative path (bytes) of each source: the word its page must show.
SOURCES = {
    b"top.c": "marker_top",
    b"src/net/socket.c": "marker_socket",
    b"src/net/http_get.c": "marker_http",
    b"src/util/strings.h": "marker_strings",
    b"src/Main.java": "marker_main",
    b"odd names/a b#1?.c": "marker_blank_hash",
    b"odd names/100%.c": "marker_percent",
    b"odd names/caf\xc3\xa9.c": "marker_cafe",
    b"odd names/\xff\xfe.c": "marker_bad_bytes",
}


class Failure(Exception):
    pass


class Checks:
    def __init__(self):
        self.failures = 0

    def check(self, holds, what, otherwise=""):
        print(("ok   " if holds else "FAIL ") + what + ("" if holds else " - " + otherwise))
        if not holds:
            self.failures += 1


def make_tree(work):
    tree = os.path.join(os.fsencode(work), b"tree")
    shutil.rmtree(tree, ignore_errors=True)
    for relative, marker in SOURCES.items():
        path = os.path.join(tree, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("int %s;\n/* line two */\n" % marker)
    return tree


# What the page can tell about its list, as one value.
LIST_STATE = """(() => {
  const shown = e => e.checkVisibility();
  return {
    files: [...document.querySelectorAll("li.file")].filter(shown).map(li => li.firstElementChild.textContent),
    folders: [...document.querySelectorAll("li.dir > details > summary")].filter(shown)
      .map(s => s.querySelector(".name").textContent),
    filterShown: shown(document.getElementById("filter")),
    count: document.getElementById("count").textContent,
  };
})()"""


def shown_name(relative):
    """The name the index shows: U+FFFD for each byte that is no UTF-8."""
    return os.path.basename(relative).decode("utf-8", errors="replace")


ALL_FILES = sorted(shown_name(p) for p in SOURCES)


def check_filter(page, checks):
    state = page.evaluate(LIST_STATE)
    checks.check(sorted(state["files"]) == ALL_FILES, "every file is listed and shown", repr(state["files"]))
    checks.check(state["filterShown"], "the filter box shows where script runs")
    page.evaluate("document.getElementById('filter').focus()")
    page.type_text("SOCK")
    state = page.evaluate(LIST_STATE)
    checks.check(state["files"] == ["socket.c"], "typing 'SOCK' leaves socket.c alone", repr(state["files"]))
    checks.check(state["folders"] == ["src/", "net/"], "and the folders that hold it", repr(state["folders"]))
    checks.check(state["count"] == "1 of 9 files", "and says how many match", repr(state["count"]))
    page.press("Escape", "Escape", 27)
    page.type_text("odd .c")
    state = page.evaluate(LIST_STATE)
    odd = sorted(shown_name(p) for p in SOURCES if p.startswith(b"odd names/"))
    checks.check(sorted(state["files"]) == odd, "two words match the files whose path holds both",
                 repr(state["files"]))
    page.press("Escape", "Escape", 27)
    state = page.evaluate(LIST_STATE)
    checks.check(sorted(state["files"]) == ALL_FILES and state["count"] == "", "Escape shows every file again",
                 repr(state))


def check_without_script(page, checks, url):
    page.call("Emulation.setScriptExecutionDisabled", {"value": True})
    page.open(url)
    state = page.evaluate(LIST_STATE)
    checks.check(sorted(state["files"]) == ALL_FILES, "without script every file shows", repr(state["files"]))
    checks.check(not state["filterShown"], "without script the filter box stays hidden")
    box = page.evaluate("""(() => { const s = [...document.querySelectorAll("summary")]
        .find(s => s.querySelector(".name").textContent === "src/");
        const r = s.getBoundingClientRect(); return [r.left + 5, r.top + r.height / 2]; })()""")
    page.click(box[0], box[1])
    state = page.evaluate(LIST_STATE)
    folded = not any(name in state["files"] for name in ("socket.c", "Main.java"))
    checks.check(folded and "top.c" in state["files"], "a click on a folder's name folds it", repr(state["files"]))


def check_links(page, checks, index_url, where):
    page.open(index_url)
    links = page.evaluate("[...document.querySelectorAll('li.file a')].map(a => a.href)")
    checks.check(len(links) == len(SOURCES), "%s: a link for every file" % where, repr(links))
    for link in links:
        try:
            page.open(link)
        except ProtocolError as error:
            checks.check(False, "%s: %s opens its page" % (where, urllib.parse.unquote(link)), str(error))
            continue
        text = page.evaluate("document.body ? document.body.innerText : ''") or ""
        found = [marker for marker in SOURCES.values() if marker in text]
        checks.check(len(found) == 1, "%s: %s opens its page" % (where, urllib.parse.unquote(link)),
                     "it shows " + repr(text[:200]))


class BytesHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder's names as bytes, as web servers do: %FF is the byte
    0xFF of the name, whatever the encoding."""

    def translate_path(self, path):
        path = urllib.parse.urlsplit(path).path
        relative = urllib.parse.unquote_to_bytes(path).lstrip(b"/")
        return os.fsdecode(os.path.join(os.fsencode(self.directory), relative))

    def log_message(self, *args):
        pass


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    converter, work = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    chromium, status = find_chromium()
    if not chromium:
        return status
    os.makedirs(work, exist_ok=True)
    tree = make_tree(work)
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    run = subprocess.run([converter, "-q", "--index", "-d", out, tree], capture_output=True, timeout=120)
    if run.returncode != 0 or not os.path.isfile(os.path.join(out, "index.html")):
        print("FAIL - the converter gave %d and no index: %s" % (run.returncode, run.stderr.decode(errors="replace")))
        return 1
    index_url = pathlib.Path(out, "index.html").as_uri()

    checks = Checks()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(BytesHandler, directory=out))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with Browser(chromium) as browser:
            page = browser.new_page()
            page.open(index_url)
            check_filter(page, checks)
            check_links(page, checks, index_url, "file://")
            check_links(page, checks, "http://127.0.0.1:%d/index.html" % server.server_address[1], "http://")
            check_without_script(browser.new_page(), checks, index_url)
    finally:
        server.shutdown()
    print("%d checks failed" % checks.failures if checks.failures else "all checks hold")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
