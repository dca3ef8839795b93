#!/usr/bin/env python3
"""A code browser (--xref) of tests/cli/fixtures/xref in headless Chromium,
from file:// and from a server on 127.0.0.1:
  - a click on a use opens its declaration's page at the declaration's
    line, which is the page's :target; within a page as well;
  - the index's search box finds a function by a prefix typed in another
    case, and its result's link leads to the declaration.
(Every link of such a tree resolves: tests/cli/xref_test.py reads them all.)

    xref_browser_test.py CONVERTER WORK_DIR

Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is
no Chromium on this machine (under CI, CI=true, that fails instead).
"""

import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, find_chromium  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent.parent / "cli" / "fixtures" / "xref"

failures = 0


def check(holds, what, otherwise=""):
    global failures
    print(("ok   " if holds else "FAIL ") + what + ("" if holds else " - " + str(otherwise)))
    if not holds:
        failures += 1


def awaited(page, expression):
    """The value of a promise the page keeps."""
    result = page.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
    return result.get("result", {}).get("value")


def click_link(page, selector, leaves_page):
    """Clicks the centre of the first element matching selector, as a person would."""
    # Only a link that is where the click lands: any other click would
    # start no navigation to wait for.
    box = page.evaluate("(() => { const a = document.querySelector(%s); if (!a) return null; a.scrollIntoView();"
                        " const r = a.getBoundingClientRect(), x = r.x + r.width / 2, y = r.y + r.height / 2;"
                        " const hit = document.elementFromPoint(x, y);"
                        " return hit && hit.closest('a') === a ? [x, y] : null; })()" % json.dumps(selector))
    if box is None:
        return False
    page.browser.events = [e for e in page.browser.events if e.get("sessionId") != page.session]
    page.click(*box)
    if leaves_page:
        page.browser.wait_for("Page.loadEventFired", page.session)
    else:
        page.browser.wait_for("Page.navigatedWithinDocument", page.session)
    return True


def target_line(page):
    return page.evaluate("(() => { const t = document.querySelector(':target'); return t ? "
                         "[location.pathname.split('/').pop(), t.id, t.parentNode.textContent.split('\\n')"
                         "[Number(t.id.slice(1)) - 1]] : [location.pathname.split('/').pop(), null, null]; })()")


def check_tree(browser, base, where):
    page = browser.new_page()
    page.open(base + "src/net/socket.c.html")
    # buffer_size, on line 7, is declared on line 6 of include/lib/buffer.h.
    clicked = click_link(page, 'a[href$="include/lib/buffer.h.html#L6"]', True)
    got = target_line(page) if clicked else None
    check(got is not None and got[0] == "buffer.h.html" and got[1] == "L6" and "buffer_size" in got[2],
          where + ": a click on a use opens the declaration's line as the :target", got)
    page.open(base + "src/net/socket.c.html")
    clicked = click_link(page, 'a[href="#L10"]:not([id])', False)
    got = target_line(page) if clicked else None
    check(got is not None and got[1] == "L10" and "shared_name" in got[2],
          where + ": a use declared in the same page leads to its line", got)

    page.open(base + "index.html")
    page.evaluate("document.getElementById('filter').focus()")
    page.type_text("Buffer_SI")
    results = awaited(page, """new Promise(done => {
        const list = document.getElementById('names');
        const read = () => [...list.querySelectorAll('li')].map(li => [li.querySelector('code').textContent,
            li.querySelector('.kind').textContent, li.querySelector('a').getAttribute('href')]);
        const settle = () => { if (!list.hidden && list.querySelector('li')) { done(read()); return true; } };
        if (!settle()) new MutationObserver(settle).observe(list, {childList: true, attributes: true});
        // Nothing found: only a bound on the wait, never met when the search works.
        setTimeout(() => done(null), 10000);
      })""")
    check(results == [["buffer_size", "prototype", "include/lib/buffer.h.html#L6"]],
          where + ": the search finds a function by a prefix in another case", results)
    clicked = click_link(page, "ol#names li a", True)
    got = target_line(page) if clicked else None
    check(got is not None and got[0] == "buffer.h.html" and got[1] == "L6" and "buffer_size" in got[2],
          where + ": the result's link leads to the declaration", got)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    converter, work = os.path.abspath(argv[1]), pathlib.Path(argv[2]).resolve()
    chromium, status = find_chromium()
    if not chromium:
        return status
    shutil.rmtree(work, ignore_errors=True)
    out = work / "out"
    run = subprocess.run([converter, "-q", "--xref", "-d", out, "-I", FIXTURE / "include", FIXTURE],
                         capture_output=True, timeout=120)
    if run.returncode != 0:
        print("FAIL - the converter gave %d: %s" % (run.returncode, run.stderr.decode(errors="replace")))
        return 1
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(out)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with Browser(chromium) as browser:
            check_tree(browser, out.as_uri() + "/", "file://")
            check_tree(browser, "http://127.0.0.1:%d/" % server.server_address[1], "http://")
    finally:
        server.shutdown()
        server.server_close()
    print("%d checks failed" % failures if failures else "all checks hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
