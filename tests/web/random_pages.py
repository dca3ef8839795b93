#!/usr/bin/env python3
"""random_pages.py CONVERTER WORK_DIR: pages of random bytes, all valid.

A tree of a few hundred sources made of the bytes that pages find hardest
(noncharacters, C0 and C1 controls, encoded surrogates, overlong forms, bytes
that begin nothing, BOMs, every mix of CR and LF), under names and in folders
that hold the same, is converted to HTML5 pages with their index and to
fragments (with line numbers and without); and a few sources more in a
charset named (--encoding). Then:
- every name reads the same in its page's title, in the index and in the code
  of a source made of that name, and every folder's the same in the line
  above a page's code and in the index, the folder of pages too (its name as
  hard as the others', in the index's title): one rule shows them all;
- every page and the index are UTF-8;
- the Nu Html Checker looks at every page, fragment and the index in one run
  (tests/web/validate.sh) and finds no error.
The bytes come from a fixed seed: a failure shows again on the next run.

Exits 0 when both hold, 1 when one does not, 77 (skipped) when the checker is
missing outside CI and the names agree.
"""

import html.parser
import os
import random
import re
import shutil
import subprocess
import sys
import urllib.parse

SEED = 32
SOURCES = 240
FOLDERS = 14
NAMED_SOURCES = 20

# --- the bytes -------------------------------------------------------------

CODE = [b'int x = 1;', b'/* a comment */', b'// a line', b'"a string"', b"'c'", b'#include <a.h>',
        b'a < b && c > d || e | f == g', b'0x1F', b'3.14', b'class A {}', b'return', b'/*', b'*/', b'"',
        b"'", b'\\', b'R"(', b')"', b'"""', b'non-sealed', b'u8"', b'<', b'&', b'=', b'>', b'|', b' ', b'\t']
LINE_BREAKS = [b'\n', b'\r\n', b'\r', b'\n\r', b'\r\r\n']
TEXT = ['\u00e9', '\ud55c\uae00', '\U0001F600', '\ufffd', '\ue000', '\U0010FFFD', '\u2028', '\u00a0', '\ufdcf',
        '\ufdf0', '\U0001FFFD']
BOM = b'\xef\xbb\xbf'


def utf8(code_point):
    return chr(code_point).encode('utf-8', 'surrogatepass')


def noncharacter(r):
    if r.random() < 0.4:
        return utf8(r.randint(0xFDD0, 0xFDEF))
    return utf8(r.randint(0, 16) * 0x10000 + r.choice([0xFFFE, 0xFFFF]))


def c0_control(r):
    return bytes([r.choice([c for c in range(32) if c != 0x1A] + [0x7F])])


def c1_control(r):
    return utf8(r.randint(0x80, 0x9F))


def malformed(r):
    """Bytes that are no UTF-8."""
    kind = r.randrange(6)
    if kind == 0:  # an encoded surrogate
        return utf8(r.randint(0xD800, 0xDFFF))
    if kind == 1:  # an overlong form
        return r.choice([bytes([0xC0 | r.randint(0, 1), r.randint(0x80, 0xBF)]),
                         bytes([0xE0, r.randint(0x80, 0x9F), r.randint(0x80, 0xBF)]),
                         bytes([0xF0, r.randint(0x80, 0x8F), r.randint(0x80, 0xBF), r.randint(0x80, 0xBF)])])
    if kind == 2:  # a continuation byte with no lead
        return bytes([r.randint(0x80, 0xBF)])
    if kind == 3:  # a byte that begins nothing
        return bytes([r.randint(0xF5, 0xFF)])
    if kind == 4:  # a sequence cut short
        return r.choice(TEXT[1:3]).encode('utf-8')[:-1]
    return r.choice([b'\xfe\xff', b'\xff\xfe'])  # a UTF-16 BOM


def piece(r, well_formed, names=False):
    """One piece of a source (or of a name): mostly code, often a hard case."""
    roll = r.random()
    if roll < 0.3:
        return r.choice(CODE) if not names else bytes([r.randint(ord('a'), ord('z'))])
    if roll < 0.42:
        return noncharacter(r)
    if roll < 0.52:
        return c1_control(r)
    if roll < 0.62:
        return c0_control(r)
    if roll < 0.70:
        return r.choice(LINE_BREAKS)
    if roll < 0.80:
        return r.choice(TEXT).encode('utf-8')
    if roll < 0.85:
        return BOM
    if roll < 0.90 and names:
        return r.choice([b' ', b'#', b'?', b'%', b'&', b'<', b'>', b'"', b"'", b';', b':', b'=', b'`', b'\\'])
    return malformed(r) if not well_formed else noncharacter(r)


def source_bytes(r, kind):
    if kind == 'cp949':
        # Valid code page 949 (Hangul pairs) among controls and code.
        parts = []
        for _ in range(r.randint(10, 120)):
            roll = r.random()
            if roll < 0.4:
                parts.append(bytes([r.randint(0xB0, 0xC8), r.randint(0xA1, 0xFE)]))
            elif roll < 0.55:
                parts.append(c0_control(r))
            elif roll < 0.7:
                parts.append(r.choice(LINE_BREAKS))
            else:
                parts.append(r.choice(CODE))
        return b''.join(parts)
    parts = [BOM] if r.random() < 0.2 else []
    parts += [piece(r, kind == 'utf8') for _ in range(r.randint(10, 200))]
    # Now and then a Ctrl-Z, which ends the text.
    if r.random() < 0.05:
        parts.insert(r.randrange(len(parts)), b'\x1a')
    return b''.join(parts)


def named_charset_source(r, charset):
    """A source for --encoding: any bytes for ISO-8859-1 and UTF-8, code
    units for UTF-16LE (noncharacters and lone surrogates among them)."""
    if charset == 'UTF-16LE':
        units = [r.choice([r.randint(0x20, 0x7E), r.randint(0x80, 0x9F), r.randint(0xD800, 0xDFFF),
                           r.randint(0xFDD0, 0xFDEF), 0xFFFE, 0xFFFF, 0xFEFF, 0x0A, 0x0D, r.randint(0, 0x1F)])
                 for _ in range(r.randint(10, 200))]
        return b''.join(unit.to_bytes(2, 'little') for unit in units)
    if charset == 'ISO-8859-1':
        return bytes(r.randint(0, 255) for _ in range(r.randint(10, 400)))
    return source_bytes(r, r.choice(['utf8', 'bytes']))


def name_bytes(r, well_formed):
    # A letter first: no name of "." or "..", none hidden.
    parts = [bytes([r.randint(ord('a'), ord('z'))])]
    parts += [piece(r, well_formed, names=True) for _ in range(r.randint(1, 8))]
    return b''.join(parts).replace(b'/', b'_').replace(b'\0', b'0')


# --- reading pages back ----------------------------------------------------


class Texts(html.parser.HTMLParser):
    """The title, the heading, the folder named above the code, the code, and
    the index's files (href, name, the folders above) as a browser reads
    them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = self.heading = self.folder = self.code = None
        self.files = []
        self._into = None
        self._stack = []  # the index's open li: a folder's name, or None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'title':
            self.title, self._into = '', 'title'
        elif tag == 'h1':
            self.heading, self._into = '', 'heading'
        elif tag == 'span' and attrs.get('class') == 'dir':
            self.folder, self._into = '', 'folder'
        elif tag == 'code':
            self.code, self._into = '', 'code'
        elif tag == 'li':
            self._stack.append('' if attrs.get('class') == 'dir' else None)
        elif tag == 'span' and attrs.get('class') == 'name' and self._stack and self._stack[-1] == '':
            self._into = 'dirname'
        elif tag == 'a' and attrs.get('class') == 'name':
            self.files.append([attrs['href'], '', [d for d in self._stack if d]])
            self._into = 'file'

    def handle_endtag(self, tag):
        # The code's own spans end inside it.
        if tag == 'code' or (tag in ('title', 'h1', 'span', 'a') and self._into != 'code'):
            self._into = None
        if tag == 'li' and self._stack:
            self._stack.pop()

    def handle_data(self, data):
        if self._into in ('title', 'heading', 'folder', 'code'):
            setattr(self, self._into, getattr(self, self._into) + data)
        elif self._into == 'dirname':
            self._stack[-1] += data
        elif self._into == 'file':
            self.files[-1][1] += data


# Pages that are not UTF-8, with where; read on as a browser would.
NOT_UTF8 = []


def read(path):
    with open(path, 'rb') as file:
        data = file.read()
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError as error:
        NOT_UTF8.append(f'{os.fsdecode(path)!r} is no UTF-8: {error}')
        text = data.decode('utf-8', 'replace')
    parser = Texts()
    parser.feed(text)
    parser.close()
    return parser


def shown(text):
    """A title or a name as a browser shows it: white space runs as one."""
    return re.sub(r'[ \t\n\r\f]+', ' ', text or '').strip(' ')


def well_formed(name):
    try:
        name.decode('utf-8')
        return True
    except UnicodeDecodeError:
        return False


def main():
    converter, work = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    shutil.rmtree(work, ignore_errors=True)
    r = random.Random(SEED)
    tree = os.path.join(work, 'tree').encode()
    folders = [b'']
    for _ in range(FOLDERS):
        folders.append(os.path.join(r.choice(folders), name_bytes(r, r.random() < 0.6)))
    names = set()
    for i in range(SOURCES):
        kind = r.choices(['utf8', 'bytes', 'cp949'], [50, 35, 15])[0]
        extension = r.choice([b'.c', b'.h', b'.cpp', b'.java'])
        name = name_bytes(r, r.random() < 0.6) + extension
        while name in names:
            name = b'x' + name
        names.add(name)
        folder = os.path.join(tree, r.choice(folders))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as file:
            file.write(source_bytes(r, kind))

    # The folder of pages has a name as hard as any source's: the index's
    # title and the line above every page's code show it.
    out_name = b'out' + name_bytes(r, r.random() < 0.6)
    out = os.path.join(work.encode(), out_name)
    run = [converter, '-q', '-j2']
    subprocess.run(run + ['--html5', '--index', '-d', out, tree], check=True)
    for kind, flags in (('frag', []), ('fragn', ['--line-numbers'])):
        subprocess.run(run + ['--fragment'] + flags + ['-d', os.path.join(work, kind), tree], check=True)
    # The same tree as a code browser: names of every byte in names pages,
    # their sections' ids and the links to them.
    xref = os.path.join(work, 'xref')
    subprocess.run(run + ['--xref', '-d', xref, tree], check=True)
    xref_pages = [os.path.join(root, name) for root, _, files in os.walk(xref.encode())
                  for name in files if name.endswith(b'.html')]
    # Sources in a charset named, which may map bytes to what no page may
    # hold (ISO-8859-1's C1 controls, UTF-16's noncharacters).
    named_pages = []
    for charset in ('ISO-8859-1', 'UTF-16LE', 'UTF-8'):
        sources = []
        for number in range(NAMED_SOURCES):
            sources.append(os.path.join(work, 'named', charset, f'{number}.c'))
            os.makedirs(os.path.dirname(sources[-1]), exist_ok=True)
            with open(sources[-1], 'wb') as file:
                file.write(named_charset_source(r, charset))
        pages = os.path.join(work, 'named-out', charset)
        subprocess.run(run + ['--html5', '--encoding', charset, '-d', pages] + sources, check=True)
        named_pages += [os.path.join(pages, os.path.basename(source) + '.html') for source in sources]

    index_path = os.path.join(out, b'index.html')
    index = read(index_path)
    wrong = []
    out_text = (index.title or '').removeprefix('Index of ')
    if not (index.title or '').startswith('Index of ') or index.heading != index.title:
        wrong.append(f'the index is titled {index.title!r}, headed {index.heading!r}')
    # Each name's source, to see the name as the code shows it; only names
    # that are UTF-8 (another is read as another charset) and hold no Ctrl-Z
    # (which ends a text).
    name_sources = os.path.join(work, 'names')
    os.makedirs(name_sources)
    compared = []
    for number, (href, name_text, dirs) in enumerate(index.files):
        page_path = os.path.join(out, urllib.parse.unquote_to_bytes(href))
        page = read(page_path)
        if shown(page.title) != shown(name_text):
            wrong.append(f'{href}: the title shows {shown(page.title)!r}, the index {shown(name_text)!r}')
        folder_text = '/'.join([out_text] + [d.rstrip('/') for d in dirs])
        if shown(page.folder) != shown(folder_text):
            wrong.append(f'{href}: the line above the code shows {shown(page.folder)!r}, '
                         f'the index {shown(folder_text)!r}')
        name = os.path.basename(urllib.parse.unquote_to_bytes(href))[:-len(b'.html')]
        if well_formed(name) and b'\x1a' not in name:
            source = os.path.join(name_sources, f'{number}.c')
            with open(source, 'wb') as file:
                file.write(name)
            compared.append((href, page.title, source))
    if well_formed(out_name) and b'\x1a' not in out_name:
        source = os.path.join(name_sources, 'out.c')
        with open(source, 'wb') as file:
            file.write(out_name)
        compared.append(('index.html', out_text, source))
    subprocess.run(run + ['--fragment', '-d', os.path.join(work, 'names-out')] +
                   [source for _, _, source in compared], check=True)
    for href, title, source in compared:
        code = read(os.path.join(work, 'names-out', os.path.basename(source) + '.html')).code
        if shown(code) != shown(title):
            wrong.append(f'{href}: the title shows {shown(title)!r}, the code {shown(code)!r}')
    print(f'{len(index.files)} pages in the index, {len(compared)} names compared with the code')
    if len(index.files) != SOURCES:
        wrong.append(f'the index links {len(index.files)} pages of {SOURCES}')
    wrong += NOT_UTF8
    if wrong:
        print('\n'.join(wrong[:20]))
        print(f'FAIL - {len(wrong)} texts shown by another rule')

    # The pages, the index, and each fragment in a minimal page, as it would
    # be pasted; with line numbers and without, taken in turn.
    pages = [index_path] + named_pages + sorted(xref_pages)
    wrapped = os.path.join(work, 'fragments')
    os.makedirs(wrapped)
    for number, (href, _, _) in enumerate(index.files):
        pages.append(os.path.join(out, urllib.parse.unquote_to_bytes(href)))
        kind = ('frag', 'fragn')[number % 2]
        with open(os.path.join(work.encode(), kind.encode(), urllib.parse.unquote_to_bytes(href)), 'rb') as file:
            fragment = file.read()
        path = os.path.join(wrapped, f'{number}.html')
        with open(path, 'wb') as file:
            file.write(b'<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>fragment</title>'
                       b'</head><body>\n' + fragment + b'</body></html>\n')
        pages.append(path)
    # The checker is handed the pages' paths: names that hold any byte go
    # through a folder of links with plain names.
    links = os.path.join(work, 'checked')
    os.makedirs(links)
    plain = []
    for number, path in enumerate(pages):
        link = os.path.join(links, f'{number}.html')
        os.symlink(path, link)
        plain.append(link)
    # Its warnings (private use, form feeds that XML would not take) are
    # counted, not shown: a page of them would hide an error.
    checked = subprocess.run([os.path.join(here, 'validate.sh')] + plain, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors='replace')
    lines = checked.stdout.splitlines()
    warnings = [line for line in lines if ': info warning: ' in line]
    for line in lines:
        if line not in warnings and not line.startswith('valid: '):
            print(line)
    print(f'{len(pages)} pages, fragments and the index checked: {len(warnings)} warnings, '
          f'exit status {checked.returncode}')
    return 1 if wrong else checked.returncode


if __name__ == '__main__':
    sys.exit(main())
