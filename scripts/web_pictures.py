#!/usr/bin/env python3
"""The README's pictures of the pages for today's browsers, drawn by headless
Chromium:

    docs/index.png   the index of a converted tree (--index), a word typed
                     into its filter box
    docs/html5.png   an --html5 page of that tree in the light theme and in
                     the dark one, side by side, a line marked by its link

    web_pictures.py CONVERTER DOCS_DIR

scripts/make-tour.sh calls it with the native converter. The tree is a copy of
this checkout's engine and command-line converter.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "browser"))
from devtools import Browser  # noqa: E402


def convert(converter, work, *options):
    """The engine and the converter as one tree, converted with an index
    (--xref brings its own)."""
    tree = os.path.join(work, "src")
    for folder in ("engine", "cli"):
        shutil.copytree(os.path.join(HERE, "..", folder), os.path.join(tree, folder))
    out = os.path.join(work, "chromark")
    index = [] if "--xref" in options else ["--index"]
    subprocess.run([converter, "-q", "-d", out] + index + list(options) + [tree], check=True)
    return out


def crop(source, target, width, height):
    subprocess.run(["convert", source, "-crop", "%dx%d+0+0" % (width, height), "+repage",
                    "-bordercolor", "#b0b0b0", "-border", "1", "-strip", target], check=True)


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    converter, docs = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("web_pictures.py: no Chromium here; scripts/install-deps.sh installs it", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="chromark-pictures-")
    try:
        out = convert(converter, work)
        with Browser(chromium) as browser:
            page = browser.new_page(820, 700)
            page.open(pathlib.Path(out, "index.html").as_uri())
            page.evaluate("document.getElementById('filter').focus()")
            page.type_text("conv")
            page.screenshot(os.path.join(work, "index.png"))
        crop(os.path.join(work, "index.png"), os.path.join(docs, "index.png"), 820, 480)
        print(os.path.join(docs, "index.png"))

        out5 = convert(converter, os.path.join(work, "html5"), "--html5")
        page_url = pathlib.Path(out5, "engine", "html_writer.cpp.html").as_uri() + "#L16"
        shots = []
        with Browser(chromium) as browser:
            for theme in ("light", "dark"):
                page = browser.new_page(560, 420)
                page.call("Emulation.setEmulatedMedia",
                          {"features": [{"name": "prefers-color-scheme", "value": theme}]})
                page.open(page_url)
                page.evaluate("window.scrollTo(0, 0)")
                shot = os.path.join(work, "html5-%s.png" % theme)
                page.screenshot(shot)
                shots.append(shot)
        subprocess.run(["convert"] + shots + ["+append", "-bordercolor", "#b0b0b0", "-border", "1", "-strip",
                                              os.path.join(docs, "html5.png")], check=True)
        print(os.path.join(docs, "html5.png"))

        outx = convert(converter, os.path.join(work, "xref"), "--xref")
        # On its declaration line a name leads to its section of a names page.
        declaration = pathlib.Path(outx, "engine", "html_text.cpp.html").as_uri() + "#L52"
        with Browser(chromium) as browser:
            page = browser.new_page(560, 420)
            page.open(declaration)
            names = page.evaluate("[...document.querySelectorAll('a')].find(a => a.textContent == "
                                  "'appendHtmlText' && a.href.includes('/xref/')).href")
            page.screenshot(os.path.join(work, "xref-page.png"))
            page = browser.new_page(620, 420)
            page.open(names)
            page.screenshot(os.path.join(work, "xref-names.png"))
        subprocess.run(["convert", os.path.join(work, "xref-page.png"), os.path.join(work, "xref-names.png"),
                        "+append", "-bordercolor", "#b0b0b0", "-border", "1", "-strip",
                        os.path.join(docs, "xref.png")], check=True)
        print(os.path.join(docs, "xref.png"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
