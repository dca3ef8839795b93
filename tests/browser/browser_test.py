#!/usr/bin/env python3
"""Pages as a browser draws them.

Converts the fixtures with chromark-convert, has headless Chromium draw the
pages, and checks the pixels: each token in its colour, keywords bold,
comments italic, the font monospaced, indentation kept, and the Korean text of
a page drawn as the same Hangul as the same characters given as character
references: the code page 949 source's page declares euc-kr, the UTF-8
source's utf-8.

    browser_test.py CONVERTER WORK_DIR

Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is
no Chromium on this machine (under CI, CI=true, that fails instead). WORK_DIR
keeps the pages and screenshot.png afterwards; frames.txt there says where
each page stands in the screenshot.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import CHROMIUM_FLAGS, find_chromium  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")

# Each page gets a frame of its own in one screenshot, so Chromium starts once.
FRAME_WIDTH = 560
FRAME_HEIGHT = 220


BLACK, GREY, KEYWORD, RED, COMMENT, GREEN, CHAR = "black", "grey", "keyword", "red", "comment", "green", "char"

# The colours of the page writer. A pixel of anti-aliased text lies between
# white and the colour of its text. Grey text (#808080) lies on the same line
# as black text and is told apart by how dark it gets.
HUES = {
    BLACK: (0, 0, 0),
    KEYWORD: (0, 0, 0xFF),
    RED: (0xFF, 0, 0),  # class names and numbers
    COMMENT: (0x3F, 0x7F, 0x5F),
    GREEN: (0, 0x7F, 0),  # preprocessor words; the marked characters' #008000 is as good
    CHAR: (0, 0, 0xBB),
}

# What each fixture must look like. Lines count from 1; a token is found by
# its text in the line, where a tab takes two columns as the page shows it.
#   layout: a line flush left and one indented by spaces, both starting with
#           the same token: they give the width of a column
#   colours: (line, token, colour)
#   rest_of_line: (line, from this text to the last character, colour), for
#           Hangul, which is wider than a column
#   bold: (line, token, twin line, twin text): the token against the same
#           letters in plain text
#   italic: (line, token)
#   indented: lines whose leading blanks must show as blank columns
PAGES = {
    "sample.c": {
        "layout": (4, 6),
        "colours": [
            (1, "#include", GREEN),
            (1, "stdio.h", BLACK),
            (2, "LIMIT", BLACK),
            (2, "42", RED),
            (3, "/* counts up to the limit */", COMMENT),
            (4, "int", KEYWORD),
            (4, "main", BLACK),
            (4, "void", KEYWORD),
            (6, "int", KEYWORD),
            (6, "iiiiii", BLACK),
            (7, "MMMMMM", BLACK),
            (7, "0", RED),
            (8, "printf", BLACK),
            (8, '"done"', GREY),
            (9, "char", KEYWORD),
            (9, "'x'", CHAR),
            (10, "return", KEYWORD),
        ],
        "bold": [(4, "int", 8, "int"), (6, "int", 8, "int")],
        "italic": [(3, "/* counts up to the limit */")],
        "upright": [(6, "iiiiii"), (7, "MMMMMM"), (8, "printf"), (10, "LIMIT")],
        "indented": [6, 7, 8, 9, 10],
    },
    "Shape.java": {
        "layout": (2, 6),
        "colours": [
            (1, "/** A circle that knows its area. */", COMMENT),
            (2, "public", KEYWORD),
            (2, "class", KEYWORD),
            (2, "Circle", BLACK),
            (2, "extends", KEYWORD),
            (2, "Shape", RED),
            (3, "String", RED),
            (3, "name", BLACK),
            (3, '"circle"', GREY),
            (4, "double", KEYWORD),
            (4, "2.5", RED),
            (7, "return", KEYWORD),
            (7, "Math", RED),
            (7, "radius", BLACK),
        ],
        "italic": [(1, "/** A circle that knows its area. */")],
        "upright": [(2, "Circle"), (3, "name"), (7, "radius")],
        "indented": [3, 4, 6, 7, 8],
    },
    "korean.c": {
        "layout": (2, 4),
        "colours": [
            (1, "//", COMMENT),
            (2, "char", KEYWORD),
            (2, "greeting", BLACK),
            (5, "return", KEYWORD),
        ],
        "rest_of_line": [(1, "한글", COMMENT), (4, '"', GREY)],
        "indented": [4, 5],
    },
    "utf8.java": {
        "layout": (2, 4),
        "colours": [
            (1, "//", COMMENT),
            (2, "class", KEYWORD),
            (2, "Greeting", BLACK),
            (3, "String", RED),
            (3, "text", BLACK),
        ],
        "rest_of_line": [(1, "한글", COMMENT), (3, '"', GREY)],
        "indented": [3, 4],
    },
}

# The pages with Korean text: the source's encoding and the charset its page
# must declare.
KOREAN = {"korean.c": ("cp949", b"charset=euc-kr"), "utf8.java": ("utf-8", b"charset=utf-8")}

# Ink: a pixel this far from white (0 to 255) belongs to a glyph.
INK = 48


class Failure(Exception):
    pass


# ---------------------------------------------------------------- pictures

class Picture:
    """An RGB picture, or a rectangle of one, read through ImageMagick."""

    def __init__(self, width, height, pixels, left=0, top=0, stride=None):
        self.width, self.height = width, height
        self.pixels, self.left, self.top = pixels, left, top
        self.stride = stride or width

    @staticmethod
    def load(path):
        data = run(["convert", path, "-depth", "8", "ppm:-"], binary=True)
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not match:
            raise Failure("convert gave no picture for " + path)
        return Picture(int(match.group(1)), int(match.group(2)), data[match.end():])

    def part(self, left, top, width, height):
        return Picture(max(width, 0), height, self.pixels, self.left + left, self.top + top, self.stride)

    def at(self, x, y):
        i = ((self.top + y) * self.stride + self.left + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def all(self):
        for y in range(self.height):
            for x in range(self.width):
                yield x, y, self.at(x, y)

    def rows(self):
        return [self.pixels[((self.top + y) * self.stride + self.left) * 3:
                            ((self.top + y) * self.stride + self.left + self.width) * 3]
                for y in range(self.height)]

    def has_ink(self):
        return any(ink(pixel) >= INK for _, _, pixel in self.all())


def ink(pixel):
    """How far a pixel is from white, 0 to 255."""
    return 255 - min(pixel)


def hue_of(pixel):
    """The colour of the text this pixel belongs to, with how much of the
    pixel the glyph covers (0 to 1); None for white or an unknown colour."""
    if ink(pixel) < INK:
        return None, 0.0
    deficit = [255 - c for c in pixel]
    best, best_residual, best_cover = None, 1e9, 0.0
    for name, colour in HUES.items():
        full = [255 - c for c in colour]
        cover = sum(d * f for d, f in zip(deficit, full)) / sum(f * f for f in full)
        residual = max(abs(d - cover * f) for d, f in zip(deficit, full))
        if residual < best_residual:
            best, best_residual, best_cover = name, residual, cover
    if best_residual > 24:
        return None, 0.0
    return best, best_cover


def colour_seen(picture):
    """The one colour a stretch of text is drawn in, or what else was seen."""
    counts, neutral = {}, []
    for _, _, pixel in picture.all():
        name, _ = hue_of(pixel)
        if name is None:
            continue
        counts[name] = counts.get(name, 0) + 1
        if name == BLACK:
            neutral.append(min(pixel))
    total = sum(counts.values())
    if total == 0:
        return "nothing"
    name = max(counts, key=counts.get)
    # A neighbouring glyph may reach a pixel or two into the cells.
    if counts[name] < 0.9 * total:
        return "a mixture of " + ", ".join("%s %d" % item for item in sorted(counts.items()))
    if name != BLACK:
        return name
    # Black strokes are far darker than grey text ever gets (128), also
    # where a stretch of grey text takes in a black semicolon.
    neutral.sort()
    dark = neutral[len(neutral) // 20]
    return BLACK if dark < 100 else GREY if dark < 160 else "too light (%d)" % dark


def ink_mass(picture):
    """The area the glyphs cover, in pixels, whatever their colour."""
    return sum(hue_of(pixel)[1] for _, _, pixel in picture.all())


def slant(pictures):
    """How far the ink of some stretches of text leans: the shear (columns per
    row, positive when the tops lean right) that stands the strokes up
    straightest, that is, piles the ink into the fewest columns."""
    points = []
    for n, picture in enumerate(pictures):
        middle = picture.height / 2
        for x, y, pixel in picture.all():
            name, cover = hue_of(pixel)
            if name is not None:
                points.append((n, x, y - middle, cover))
    best, best_score = 0.0, -1.0
    for step in range(-10, 11):
        shear = step * 0.05
        columns = {}
        for n, x, y, cover in points:
            key = (n, int(round(x + shear * y)))
            columns[key] = columns.get(key, 0.0) + cover
        score = sum(v * v for v in columns.values())
        if score > best_score:
            best, best_score = shear, score
    return best


# ---------------------------------------------------------------- the page as a grid

class Grid:
    """Where the characters of a page stand. The page's font is monospaced,
    so column c of a line starts at origin + c * advance."""

    def __init__(self, picture, source_lines, layout):
        self.picture = picture
        self.lines = source_lines
        bands = text_lines(picture)
        printed = [n for n, text in enumerate(source_lines, 1) if text.strip()]
        if len(bands) != len(printed):
            raise Failure("%d lines of text drawn, the source has %d" % (len(bands), len(printed)))
        self.band = dict(zip(printed, bands))
        flush_left = [n for n in printed if not source_lines[n - 1][:1].isspace()]
        self.origin = min(self.ink_left(n) for n in flush_left)
        flush, indented = layout
        blanks = len(source_lines[indented - 1]) - len(source_lines[indented - 1].lstrip(" "))
        self.advance = (self.ink_left(indented) - self.ink_left(flush)) / blanks

    def ink_columns(self, line):
        top, bottom = self.band[line]
        return [x for x in range(self.picture.width)
                if any(ink(self.picture.at(x, y)) >= INK for y in range(top, bottom))]

    def ink_left(self, line):
        return self.ink_columns(line)[0]

    def ink_right(self, line):
        return self.ink_columns(line)[-1]

    def column(self, line, text):
        """The column where text first stands in the line."""
        column = self.lines[line - 1].replace("\t", "  ").find(text)
        if column < 0:
            raise Failure("%r is not in line %d" % (text, line))
        return column

    def cells(self, line, first, count):
        """The rectangle of count characters from column first, one pixel in
        from each side so that neighbours stay out."""
        top, bottom = self.band[line]
        left = int(round(self.origin + first * self.advance)) + 1
        right = int(round(self.origin + (first + count) * self.advance)) - 1
        return self.picture.part(left, top, right - left, bottom - top)

    def token(self, line, text, occurrence_in=None):
        """The cells of a token; with occurrence_in, of text inside that
        longer token."""
        column = self.column(line, occurrence_in or text)
        if occurrence_in:
            column += occurrence_in.index(text)
        return self.cells(line, column, len(text))

    def rest_of_line(self, line, text):
        """From text to the end of the line's ink."""
        top, bottom = self.band[line]
        left = int(round(self.origin + self.column(line, text) * self.advance)) + 1
        return self.picture.part(left, top, self.ink_right(line) + 1 - left, bottom - top)


def text_lines(picture):
    """The rows of each line of text: runs of rows with ink, top to bottom."""
    bands, start = [], None
    for y, row in enumerate(picture.rows()):
        has_ink = min(row) <= 255 - INK
        if has_ink and start is None:
            start = y
        elif not has_ink and start is not None:
            bands.append((start, y))
            start = None
    if start is not None:
        bands.append((start, picture.height))
    return bands


# ---------------------------------------------------------------- running things

def run(command, binary=False, timeout=120):
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not finish within %d s" % (command[0], timeout))
    except OSError as error:
        raise Failure("cannot run %s: %s" % (command[0], error))
    if done.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                              done.stderr.decode(errors="replace")[-2000:]))
    return done.stdout if binary else done.stdout.decode(errors="replace")


def convert_fixtures(converter, pages):
    for name in PAGES:
        shutil.copy(os.path.join(FIXTURES, name), pages)
    run([converter, "-j", "1"] + [os.path.join(pages, name) for name in PAGES])
    for name in PAGES:
        if not os.path.isfile(os.path.join(pages, name + ".html")):
            raise Failure("no page for " + name)


def korean_controls(pages, name):
    """Two pages made from a converted Korean page: one with its Hangul given
    as character references, which need no charset (how the page must look),
    and one that claims another charset (how a wrong one looks: for the
    UTF-8 source, the euc-kr that every page used to declare)."""
    encoding, declared = KOREAN[name]
    with open(os.path.join(FIXTURES, name), "rb") as f:
        source = f.read().decode(encoding)
    with open(os.path.join(pages, name + ".html"), "rb") as f:
        page = f.read()
    references = page
    for hangul in re.findall("[\uac00-\ud7a3]+", source):
        encoded = hangul.encode(encoding)
        if encoded not in page:
            raise Failure("the page of %s does not hold the source's bytes %s unchanged" % (name, encoded.hex()))
        references = references.replace(encoded, "".join("&#%d;" % ord(c) for c in hangul).encode())
    if declared not in page:
        raise Failure("the page of %s does not declare %s" % (name, declared.decode()))
    wrong = b"charset=euc-kr" if declared != b"charset=euc-kr" else b"charset=windows-1252"
    stem = name.replace(".", "-")
    controls = {stem + "-references.html": references, stem + "-wrong.html": page.replace(declared, wrong)}
    for control, content in controls.items():
        with open(os.path.join(pages, control), "wb") as f:
            f.write(content)
    return list(controls)


def screenshot(chromium, pages, frames, work):
    """One screenshot of all pages, each in a frame of its own, one below the
    other."""
    index_path = os.path.join(pages, "index.html")
    with open(index_path, "w") as f:
        f.write('<!DOCTYPE html><html><head><meta charset="utf-8"><style>\n'
                "body { margin: 0 } iframe { display: block; border: 0; width: %dpx; height: %dpx }\n"
                "</style></head><body>\n" % (FRAME_WIDTH, FRAME_HEIGHT))
        f.writelines('<iframe src="%s"></iframe>\n' % name for name in frames)
        f.write("</body></html>\n")
    shot = os.path.join(work, "screenshot.png")
    if os.path.exists(shot):
        os.remove(shot)
    profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=work)
    try:
        run([chromium] + CHROMIUM_FLAGS + [
            "--user-data-dir=" + profile,
            "--window-size=%d,%d" % (FRAME_WIDTH, FRAME_HEIGHT * len(frames)),
            "--screenshot=" + shot, "file://" + index_path])
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if not os.path.isfile(shot):
        raise Failure("Chromium wrote no screenshot")
    with open(os.path.join(work, "frames.txt"), "w") as f:
        f.writelines("%s %d %d %d %d\n" % (name, 0, i * FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT)
                     for i, name in enumerate(frames))
    picture = Picture.load(shot)
    if (picture.width, picture.height) != (FRAME_WIDTH, FRAME_HEIGHT * len(frames)):
        raise Failure("the screenshot is %dx%d" % (picture.width, picture.height))
    return {name: picture.part(0, i * FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT) for i, name in enumerate(frames)}


# ---------------------------------------------------------------- checks

class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, holds, what, otherwise=""):
        print("%s - %s%s" % ("ok" if holds else "FAIL", what, "" if holds else ": " + otherwise))
        if not holds:
            self.failed += 1

    def page(self, name, frame):
        expected = PAGES[name]
        with open(os.path.join(FIXTURES, name), "rb") as f:
            lines = f.read().decode(KOREAN.get(name, ("cp949",))[0]).split("\n")
        if lines[-1] == "":
            lines.pop()
        grid = Grid(frame, lines, expected["layout"])
        flush, indented = expected["layout"]
        # A column of a monospaced font at 10pt is about 8 px; blanks that
        # collapsed give 0, a proportional font's narrow space less than 5.
        columns_hold = 5 <= grid.advance <= 12
        self.check(columns_hold, "%s: line %d starts further right than line %d" % (name, indented, flush),
                   "a column measures %.1f px" % grid.advance)
        if not columns_hold:
            return None

        for line, text, colour in expected["colours"]:
            seen = colour_seen(grid.token(line, text))
            self.check(seen == colour, "%s line %d: %s is %s" % (name, line, text, colour), "it is " + seen)
        for line, text, colour in expected.get("rest_of_line", []):
            seen = colour_seen(grid.rest_of_line(line, text))
            self.check(seen == colour, "%s line %d: %s... is %s" % (name, line, lines[line - 1].strip(), colour),
                       "it is " + seen)

        for line, text, twin_line, twin in expected.get("bold", []):
            bold = ink_mass(grid.token(line, text))
            plain = ink_mass(grid.token(twin_line, text, occurrence_in=lines[twin_line - 1].strip()))
            self.check(bold >= 1.2 * plain, "%s line %d: %s is bold" % (name, line, text),
                       "its ink covers %.0f px, the same letters in plain text %.0f px" % (bold, plain))

        if expected.get("italic"):
            upright = slant([grid.token(line, text) for line, text in expected["upright"]])
            self.check(abs(upright) < 0.1, "%s: plain text stands upright" % name, "it leans %.2f" % upright)
            for line, text in expected["italic"]:
                lean = slant([grid.token(line, text)])
                self.check(lean >= upright + 0.15, "%s line %d: %s is italic" % (name, line, text),
                           "it leans %.2f, plain text %.2f" % (lean, upright))

        for line in expected["indented"]:
            shown = lines[line - 1].replace("\t", "  ")
            blanks = len(shown) - len(shown.lstrip(" "))
            kept = not grid.cells(line, 0, blanks).has_ink() and grid.cells(line, blanks, 1).has_ink()
            self.check(kept, "%s line %d: text starts after %d blank columns" % (name, line, blanks),
                       "the line starts elsewhere")
        return grid


def main(argv):
    if len(argv) != 3:
        print("usage: browser_test.py CONVERTER WORK_DIR", file=sys.stderr)
        return 2
    converter, work = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    chromium, status = find_chromium()
    if not chromium:
        return status

    checks = Checks()
    try:
        pages = os.path.join(work, "pages")
        shutil.rmtree(pages, ignore_errors=True)
        os.makedirs(pages)
        convert_fixtures(converter, pages)
        frames = [name + ".html" for name in PAGES]
        for name in KOREAN:
            frames += korean_controls(pages, name)
        frame = screenshot(chromium, pages, frames, work)

        for name in PAGES:
            try:
                grid = checks.page(name, frame[name + ".html"])
            except Failure as failure:
                checks.check(False, "%s is drawn line by line" % name, str(failure))
                continue
            if grid and name == "sample.c":
                ends = grid.ink_right(6), grid.ink_right(7)
                checks.check(abs(ends[0] - ends[1]) <= 1, "sample.c: iiiiii and MMMMMM take the same width",
                             "their lines end at x %d and %d" % ends)

        for name, (_, declared) in KOREAN.items():
            stem = name.replace(".", "-")
            as_page = frame[name + ".html"].rows()
            as_references = frame[stem + "-references.html"].rows()
            as_wrong = frame[stem + "-wrong.html"].rows()
            checks.check(as_page == as_references,
                         "%s: the %s page shows the Hangul of its source" % (name, declared.decode()),
                         "it differs from the same Hangul given as character references")
            checks.check(as_wrong != as_references, "%s: a wrong charset would show" % name,
                         "the page read in another charset looks the same")
    except Failure as failure:
        checks.check(False, "the pages are drawn", str(failure))

    verdict = "all checks hold" if not checks.failed else "%d of the checks failed" % checks.failed
    print("%s (pages and screenshot in %s)" % (verdict, work))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
