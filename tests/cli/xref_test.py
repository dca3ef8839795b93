#!/usr/bin/env python3
"""chromark-convert --xref on the small tree of tests/cli/fixtures/xref.

    xref_test.py CONVERTER WORK_DIR

Checks where names lead (their declaration, or the names page when the
tree holds several and neither the file nor what it includes settles it),
what a names page lists, where includes and imports lead (beside the file,
then -I, then a unique suffix), that every link of the tree resolves to a
file and an anchor (read from the disk and from a server on 127.0.0.1),
that -j 1 and -j 4 write the same bytes, that a second run over a smaller
tree leaves no names page or search shard of the first, and the usage
errors of --xref and -I.
"""

import filecmp
import functools
import html
import http.server
import os
import pathlib
import re
import shutil
import subprocess
import sys
import threading
import urllib.parse
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent
FIXTURE = HERE / "fixtures" / "xref"

failures = 0


def check(holds, what, otherwise=""):
    global failures
    print(("ok   " if holds else "FAIL ") + what + ("" if holds else " - " + otherwise))
    if not holds:
        failures += 1


def run(converter, *args):
    return subprocess.run([converter, *map(str, args)], capture_output=True, timeout=120)


def convert(converter, tree, out, *more):
    result = run(converter, "-q", "--xref", "-d", out, "-I", tree / "include", *more, tree)
    if result.returncode != 0:
        raise SystemExit(f"conversion failed ({result.returncode}): {result.stderr.decode(errors='replace')}")


def links_of(page_text):
    """(href, anchor text without markup) of every link."""
    return [(html.unescape(m.group(1)), html.unescape(re.sub(r"<[^>]*>", "", m.group(2))))
            for m in re.finditer(r'<a href="([^"]*)">(.*?)</a>', page_text, re.S)]


def code_line(page_text, n):
    """The markup of line n of a page's code."""
    m = re.search(r'<a id="L%d" href="#L%d"></a>(.*)' % (n, n), page_text)
    return m.group(1) if m else ""


def line_links(page_text, n):
    return dict((text, href) for href, text in links_of(code_line(page_text, n)))


def section(names_text, name):
    m = re.search(r'<section id="%s">(.*?)</section>' % re.escape(name), names_text, re.S)
    return m.group(1) if m else ""


def every_file(root):
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())


def base_of(page_text):
    """The page's <base href>, which its links resolve against ("" for none)."""
    m = re.search(r'<base href="([^"]*)">', page_text)
    return html.unescape(m.group(1)) if m else ""


def targets(root, under=""):
    """Each link of each HTML file (under a folder): (page, href, target file, fragment)."""
    for rel in every_file(root):
        if not rel.endswith(".html") or not rel.startswith(under):
            continue
        page = root / rel
        text = page.read_text(encoding="utf-8")
        base = base_of(text)
        for href, _ in links_of(text):
            parts = urllib.parse.urlsplit(href)
            if parts.scheme or href.startswith("//"):
                yield rel, href, None, None
                continue
            folder = page.parent / urllib.parse.unquote(base) if base else page.parent
            target = page if not parts.path and not base else (folder / urllib.parse.unquote(parts.path))
            yield rel, href, target, urllib.parse.unquote(parts.fragment)


def anchors(text):
    return set(re.findall(r'\bid="([^"]*)"', text))


def check_links(root, at_least=50, under=""):
    broken = []
    count = 0
    known = {}
    for rel, href, target, fragment in targets(root, under):
        count += 1
        if target is None:
            broken.append(f"{rel}: {href} leaves the tree")
            continue
        target = target.resolve()
        if target not in known:
            known[target] = anchors(target.read_text(encoding="utf-8")) if target.is_file() else None
        if known[target] is None:
            broken.append(f"{rel}: {href} names no file")
        elif fragment and fragment not in known[target]:
            broken.append(f"{rel}: {href} names no anchor")
    check(count >= at_least and not broken, f"all {count} links resolve on the disk", "; ".join(broken[:5]))

    # The same hrefs through a web server, which resolves them as a browser
    # does, from the page's URL.
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(root))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    fetched = {}
    broken = []
    try:
        for rel, href, target, fragment in targets(root, under):
            page_base = urllib.parse.urljoin(base + urllib.parse.quote(rel), base_of((root / rel).read_text(encoding="utf-8")))
            url = urllib.parse.urljoin(page_base, href)
            page_url, _, fragment = url.partition("#")
            if page_url not in fetched:
                try:
                    with urllib.request.urlopen(page_url, timeout=10) as response:
                        fetched[page_url] = anchors(response.read().decode("utf-8"))
                except OSError as error:
                    fetched[page_url] = None
                    broken.append(f"{rel}: {href}: {error}")
            body = fetched[page_url]
            if body is not None and fragment and urllib.parse.unquote(fragment) not in body:
                broken.append(f"{rel}: {href} names no anchor over http")
    finally:
        server.shutdown()
        server.server_close()
    check(not broken, f"all links resolve over http ({len(fetched)} files fetched)", "; ".join(broken[:5]))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    converter, work = sys.argv[1], pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    tree = work / "tree"
    shutil.copytree(FIXTURE, tree)
    # The index shows the output folder's name: both runs write one of
    # the same name.
    out = work / "j4" / "out"
    convert(converter, tree, out, "-j", "4")

    def page(rel):
        return (out / (rel + ".html")).read_text(encoding="utf-8")

    socket_c, socket_h, other_c = page("src/net/socket.c"), page("src/net/socket.h"), page("other/other.c")
    app, main_java = page("app.cpp"), page("java/com/acme/Main.java")
    names = (out / "xref" / "n0.html").read_text(encoding="utf-8")

    # Where a use leads: (page, line, name, href).
    uses = [
        ("a use to its declaration in an included header", socket_c, 5, "buffer", "../../include/lib/buffer.h.html#L3"),
        ("a field to its declaration", socket_c, 6, "size", "../../include/lib/buffer.h.html#L4"),
        ("a name of the tree's two to the same file's", socket_c, 7, "shared_name", "#L10"),
        ("the same name in the other file to its own", other_c, 6, "shared_name", "#L4"),
        ("a name two files declare, neither included, to the names page", other_c, 6, "open_socket",
         "../xref/n0.html#open_socket"),
        ("a name two files declare, one included, to the included one", app, 10, "open_socket",
         "src/net/socket.h.html#L5"),
        ("a name declared once to its file", app, 10, "twice", "other/other.c.html#L6"),
        ("a declaration line to the names page", socket_c, 3, "open_socket", "../../xref/n0.html#open_socket"),
        ("an out-of-class method's class to its declaration", app, 10, "Server", "#L5"),
        ("a quoted include beside the file", socket_c, 1, '"socket.h"', "../../src/net/socket.h.html"),
        ("an angled include through -I, its suffix shared", socket_h, 2, "<lib/buffer.h>",
         "../../include/lib/buffer.h.html"),
        ("an include by a unique suffix", other_c, 2, '"tail.h"', "../other/deep/tail.h.html"),
        ("a Java import to the class's file", main_java, 3, "Strings", "../../../java/com/acme/util/Strings.java.html"),
        ("a Java static import's member to its method", main_java, 4, "repeat",
         "../../../java/com/acme/util/Strings.java.html#L4"),
        ("a Java call through the class to the method", main_java, 8, "repeat",
         "../../../java/com/acme/util/Strings.java.html#L4"),
    ]
    for what, text, line, name, href in uses:
        got = line_links(text, line).get(name)
        check(got == href, what, f"line {line}: {name} -> {got}, wanted {href}")
    check(line_links(socket_c, 6).get("port") == "#L3", "a parameter to its declaration in the function's head",
          repr(line_links(socket_c, 6).get("port")))
    check(line_links(socket_c, 5).get("b") is None, "a local on its own declaration's line is plain")
    check(line_links(socket_c, 6).get("b") == "#L5", "a local to its declaration in the function",
          repr(line_links(socket_c, 6).get("b")))
    # The include that is beside the file is the one meant, not the tree's other socket.h.
    check('"socket.h"' not in line_links(page("other/socket.h"), 1), "a comment holds no link")

    # The names page: every declaration, and the uses by file with their
    # lines and text.
    shared = section(names, "shared_name")
    declared = re.findall(r'<li><a href="([^"]*)">([^<]*)</a><em>([^<]*)</em>', shared.split("<h3>Uses</h3>")[0])
    check(declared == [("other/other.c.html#L4", "other/other.c:4", "function"),
                       ("src/net/socket.c.html#L10", "src/net/socket.c:10", "function"),
                       ("src/net/socket.h.html#L6", "src/net/socket.h:6", "prototype")],
          "a names page lists every declaration with file, line and kind", repr(declared))
    used = shared.split("<h3>Uses</h3>")[1] if "<h3>Uses</h3>" in shared else ""
    groups = re.findall(r'<h4><a href="([^"]*)">([^<]*)</a></h4>\s*<ul>(.*?)</ul>', used, re.S)
    listed = [(file, [(href, n, re.sub(r"<[^>]*>", "", rest)) for href, n, rest in
                      re.findall(r'<li><a href="([^"]*)">(\d+)</a>([^\n]*)', items)]) for _, file, items in groups]
    check(listed == [("other/other.c", [("other/other.c.html#L6", "6",
                                          "int twice(void) { return shared_name() + open_socket(tail_value); }")]),
                     ("src/net/socket.c", [("src/net/socket.c.html#L7", "7",
                                             "return shared_name() + buffer_size(&amp;b);")])],
          "a names page lists the uses by file, with lines and text", repr(listed))

    check_links(out)

    # One thread or four: the same bytes, file for file.
    one = work / "j1" / "out"
    convert(converter, tree, one, "-j", "1")
    files4, files1 = every_file(out), every_file(one)
    _, mismatch, errors = filecmp.cmpfiles(out, one, files4, shallow=False)
    check(files4 == files1 and not mismatch and not errors, f"-j 1 and -j 4 write the same {len(files4)} files",
          f"{sorted(set(files4) ^ set(files1))} {mismatch} {errors}")

    # A second run over a smaller tree: its names pages and shards are those
    # a first run of that tree writes.
    (tree / "other" / "other.c").unlink()
    convert(converter, tree, out, "-j", "4")
    fresh = work / "fresh" / "out"
    convert(converter, tree, fresh, "-j", "4")
    again, new = every_file(out / "xref"), every_file(fresh / "xref")
    _, mismatch, errors = filecmp.cmpfiles(out / "xref", fresh / "xref", new, shallow=False)
    check(again == new and not mismatch and not errors and "search/e.js" not in again,
          "a second run leaves no names page or shard of the first",
          f"{sorted(set(again) ^ set(new))} {mismatch} {errors}")

    # Usage errors: exit 2, one line on standard error, nothing written.
    for args, what in [
        (["--xref", tree], "--xref without -d"),
        (["--xref", "--fragment", "-d", work / "u1", tree], "--xref with --fragment"),
        (["-I", tree, "-d", work / "u2", tree], "-I without --xref"),
    ]:
        result = run(converter, *args)
        lines = result.stderr.decode(errors="replace").splitlines()
        check(result.returncode == 2 and len([l for l in lines if l.strip()]) == 1
              and not (work / "u1").exists() and not (work / "u2").exists(),
              f"usage error: {what}", f"exit {result.returncode}, {lines}")

    print(f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
