#!/usr/bin/env python3
"""chromark-convert's command line, case by case, through the real program.

Each row of CASES makes a small tree in a scratch folder, runs the converter
there with relative paths, and checks the exit status, what reached standard
output and standard error, and which files exist afterwards. A page is
compared with the page of a plain run (the file converted beside itself) in
a fresh copy of the tree, so that the rows hold no markup.

    command_line_cases.py [EMULATOR...] -- CONVERTER

With an emulator (wine for the Windows build), rows that need what only a
POSIX system has (links, modes, /dev/full, TMPDIR) are left out. Paths in the
program's output are compared with '/' for the separator and without CRs.
"""
import os
import re
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import threading

split = sys.argv.index("--")
EMULATOR = sys.argv[1:split]
CONVERTER = sys.argv[split + 1]
POSIX = not EMULATOR
SEE_HELP = " (see --help)\n"

TREE = {
    "src/a.c": "int a; /* one */\n",
    "src/sub/b.hpp": "template <class T> struct B { String s; };\n",
    "src/sub/deep/c.cc": "int c = 0x1F;\n",
    "src/doc.txt": "not a source\n",
    "src/sub/doc.txt": "not a source either\n",
}
EXTENSIONS = ["a.C", "b.H", "c.cpp", "d.HPP", "e.cc", "f.hh", "g.CXX", "h.hxx", "i.c++", "j.H++", "k.inl", "l.ipp",
              "m.tcc", "n.Java"]
JAVA_TEXT = "class Foo { String s; int i; }\n"
PATTERN_TREE = {"t/" + path: "int x;\n" for path in [
    "a.c", "sub/b.c", "sub/deep/c.c", "a/x.c", "sub/a/y.c", "X11/z.h", "lib/x11/w.h", "sub/X11/v.h", "defs/n.def",
    "sub/m.def", "notes.txt"]}


def pages_are(folder, sources):
    """None when the pages below out/ are exactly those of sources (below t/)."""
    found = sorted(os.path.relpath(os.path.join(root, name), os.path.join(folder, "out")).replace("\\", "/")
                   for root, _, names in os.walk(os.path.join(folder, "out")) for name in names)
    expected = sorted(source + ".html" for source in sources)
    return None if found == expected else "pages %r, not %r" % (found, expected)


def pipe_with_reader(folder):
    """A named pipe called "pipe" in folder, and a thread that reads it whole."""
    path = os.path.join(folder, "pipe")
    os.mkfifo(path)

    def read():
        with open(path, "rb") as f:
            PIPE_READ[folder] = f.read()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    PIPE_READERS[folder] = reader


def pipe_got_the_page(folder):
    PIPE_READERS[folder].join(timeout=30)
    if not stat.S_ISFIFO(os.lstat(os.path.join(folder, "pipe")).st_mode):
        return "the pipe was replaced by an ordinary file"
    if PIPE_READ.get(folder) != plain_page(TREE, "src/a.c"):
        return "the pipe's reader got %r" % PIPE_READ.get(folder, b"")[:80]
    return None


def pipe_with_writer(folder):
    """A named pipe called "p.c" in folder, and a thread that writes src/a.c's text into it."""
    path = os.path.join(folder, "p.c")
    os.mkfifo(path)

    def write():
        with open(path, "wb") as f:
            f.write(TREE["src/a.c"].encode())

    threading.Thread(target=write, daemon=True).start()


def still_a_link(link, target, then=None):
    """verify: link still points to target (and then's check holds)."""
    def verify(folder):
        path = os.path.join(folder, link)
        if not os.path.islink(path) or os.readlink(path) != target:
            return "%s is no longer a link to %s" % (link, target)
        return then(folder) if then else None
    return verify


PIPE_READ = {}
PIPE_READERS = {}


def index_links(folder, out, pages):
    """None when out/index.html links exactly these pages."""
    path = os.path.join(folder, out, "index.html")
    if not os.path.isfile(path):
        return "no index"
    with open(path, encoding="utf-8") as f:
        links = set(re.findall(r'<a class="name" href="([^"]*)"', f.read()))
    return None if links == pages else "the index links %r" % sorted(links)


def base36(number):
    digits = ""
    while True:
        number, digit = divmod(number, 36)
        digits = "0123456789abcdefghijklmnopqrstuvwxyz"[digit] + digits
        if number == 0:
            return digits


def links_at_temporary_names(target, names):
    """plant: links to target (relative to the folder) at the first names
    the converter's temporary pages take in the folder it runs in (".cm",
    its process id and a count, in base 36), as someone who can guess them
    would plant them."""
    def plant(folder, pid):
        for count in range(names):
            os.symlink(target, os.path.join(folder, ".cm%s-%s.tmp" % (base36(pid), base36(count))))
    return plant


def untouched(path, text):
    """verify: path still holds text, or is still missing (text None)."""
    def verify(folder):
        full = os.path.join(folder, path)
        if text is None:
            return "%s was made" % path if os.path.lexists(full) else None
        with open(full) as f:
            return None if f.read() == text else "%s was written" % path
    return verify


def usage(reason):
    return "^chromark-convert: " + re.escape(reason + SEE_HELP) + "$"


def make(folder, files, links=()):
    for path, text in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(text.encode() if isinstance(text, str) else text)
    for link, target in links:
        os.symlink(target, os.path.join(folder, link))


def limits(size, mask, open_files, plant=None):
    """A file-size limit for the converter, so that no row can ever fill the
    disk, whatever the converter does with a source that never ends; the
    mask of new files' modes; where a row asks, a limit of open files; and
    what a row plants once the converter's process id is known (the child's
    own, just before it becomes the converter)."""
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        os.umask(mask)
        if open_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, open_files))
        if plant:
            plant(os.getpid())
    return limit


def run(folder, args, stdin=b"", env=None, stdout=subprocess.PIPE, limit=64 << 20, mask=0o022, open_files=None,
        plant=None):
    feed = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    process = subprocess.run(EMULATOR + [CONVERTER] + args, cwd=folder, stdout=stdout, stderr=subprocess.PIPE,
                             env=env, timeout=120,
                             preexec_fn=limits(limit, mask, open_files, plant) if POSIX else None, **feed)
    return process.returncode, process.stdout or b"", process.stderr


def plain_page(files, source, args=()):
    """The page a plain run writes beside source, in a fresh copy of files."""
    with tempfile.TemporaryDirectory() as folder:
        make(folder, files)
        status, _, err = run(folder, list(args) + ["-q", "--", source])
        page = os.path.join(folder, source + ".html")
        if status != 0 or not os.path.isfile(page):
            return "the plain run failed: %r" % err
        with open(page, "rb") as f:
            return f.read()


def text(data):
    return data.decode("utf-8", "surrogateescape").replace("\r\n", "\n").replace("\\", "/")


# name, and what a row may hold:
#   files, links      the tree (links: POSIX only)
#   args, stdin, env  the run (env: added to the environment; stdin: bytes, or
#                     a path to read standard input from)
#   stdout            a path standard output goes to (in the scratch folder
#                     when relative)
#   file_limit        the converter's file-size limit (default 64 MiB)
#   umask             the converter's mask of new files' modes (default 022)
#   status            the exit status
#   out               the set of lines on standard output; "page:SOURCE" for
#                     the bytes of SOURCE's plain page
#   err               a regular expression that standard error must match
#                     whole ("" for nothing)
#   pages             {page: source or (source, extra args)}: page exists and
#                     is the plain page of source
#   absent            paths that must not exist
#   repeat            runs of args before the checks (default 1)
#   open_files        the limit of open files the run gets (POSIX)
#   posix             True when the row needs a POSIX system
#   windows           True when the row needs Windows (the emulated .exe)
#   prepare           a function given the scratch folder, run before
#   plant             a function given the folder and the converter's process
#                     id, run in the converter's process just before it starts
#   verify            a function given the folder, checks more, returns a
#                     failure text or None
CASES = [
    dict(name="-o writes the page of one source where it says",
         files=TREE, args=["-o", "page.html", "src/a.c"], out={"page.html"}, err="",
         pages={"page.html": "src/a.c"}, absent=["src/a.c.html"]),
    dict(name="--output= is the long form",
         files=TREE, args=["--output=x/page.html", "src/a.c"], prepare=lambda d: os.mkdir(os.path.join(d, "x")),
         out={"x/page.html"}, pages={"x/page.html": "src/a.c"}),
    dict(name="-o - writes the page to standard output",
         files=TREE, args=["-o", "-", "src/a.c"], out="page:src/a.c", err="", absent=["src/a.c.html"]),
    dict(name="-o takes standard input too",
         files=TREE, args=["-qo", "in.html", "-"], stdin=TREE["src/a.c"].encode(), out=set(), err="",
         pages={"in.html": "src/a.c"}),
    dict(name="-o with two sources is a usage error",
         files=TREE, args=["-o", "p.html", "src/a.c", "src/sub/b.hpp"], status=2, out=set(),
         err=usage("-o takes exactly one source"), absent=["p.html", "src/a.c.html"]),
    dict(name="-o with a folder is a usage error",
         files=TREE, args=["-o", "p.html", "src"], status=2, out=set(),
         err=usage("-o takes one source file, and 'src' is a folder"), absent=["p.html", "src/a.c.html"]),
    dict(name="-o into a named pipe writes into it and leaves it a pipe", posix=True,
         files=TREE, args=["-o", "pipe", "src/a.c"], out=set(), err="", prepare=pipe_with_reader,
         verify=pipe_got_the_page),
    # /dev/stdout itself is not named here: a converter that got it wrong
    # would, as root, replace the system's own link.
    dict(name="-o through a link to standard output writes into it and keeps the link", posix=True,
         files=TREE, links=[("L", "/proc/self/fd/1")], args=["-o", "L", "src/a.c"], stdout="p.html", err="",
         pages={"p.html": "src/a.c"}, verify=still_a_link("L", "/proc/self/fd/1")),
    dict(name="-o through a link to a named pipe writes into the pipe, keeps the link, names no page", posix=True,
         files=TREE, links=[("LP", "pipe")], args=["-o", "LP", "src/a.c"], out=set(), err="",
         prepare=pipe_with_reader, verify=still_a_link("LP", "pipe", pipe_got_the_page)),
    dict(name="-o through a link to a file replaces the file and keeps the link", posix=True,
         files={**TREE, "T.html": "old\n"}, links=[("L.html", "T.html")], args=["-o", "L.html", "src/a.c"],
         out={"L.html"}, err="", pages={"T.html": "src/a.c"}, verify=still_a_link("L.html", "T.html")),
    dict(name="a device named as a source is refused, the other sources converted", posix=True,
         files=TREE, links=[("z.c", "/dev/zero")], args=["z.c", "src/a.c"], status=1, out={"src/a.c.html"},
         err=r"^chromark-convert: cannot read 'z\.c': it is a device\n$", pages={"src/a.c.html": "src/a.c"},
         absent=["z.c.html"]),
    dict(name="a named pipe is read whole and its page goes to standard output", posix=True,
         files=TREE, args=["p.c"], prepare=pipe_with_writer, out="page:src/a.c", err="", absent=["p.c.html"]),
    dict(name="standard input that never ends stops at the first failed write of its spool", posix=True,
         args=["-"], stdin="/dev/zero", env={"TMPDIR": "."}, status=1, out=set(),
         err=r"^chromark-convert: cannot spool standard input into '\.': File too large\n$"),
    dict(name="a page that outgrows the disk fails, the old page stays", posix=True,
         files={"big.c": "int x; // a line of a large source\n" * 20000, "big.c.html": "old\n"},
         args=["big.c"], file_limit=1 << 20, status=1, out=set(),
         err=r"^chromark-convert: cannot write 'big\.c\.html': File too large\n$",
         verify=lambda d: None if open(os.path.join(d, "big.c.html")).read() == "old\n" else "the old page changed"),
    dict(name="-o NUL writes into the null device and names no page", windows=True,
         files=TREE, args=["-o", "NUL", "src/a.c"], out=set(), err="", absent=["src/a.c.html"]),
    dict(name="-o onto the source itself is refused",
         files=TREE, args=["--c", "-o", "src/a.c", "src/a.c"], status=1, out=set(),
         err=r"^chromark-convert: cannot write 'src/a.c': it is the source itself\n$"),
    dict(name="-d mirrors the tree below the folder given and writes nothing into it",
         files=TREE, args=["-d", "out", "src"], status=0,
         out={"out/a.c.html", "out/sub/b.hpp.html", "out/sub/deep/c.cc.html"},
         err=r"^chromark-convert: 2 files passed over: 2 without a known extension\n$",
         pages={"out/a.c.html": "src/a.c", "out/sub/b.hpp.html": "src/sub/b.hpp",
                "out/sub/deep/c.cc.html": "src/sub/deep/c.cc"},
         absent=["src/a.c.html", "src/sub/b.hpp.html"]),
    dict(name="-d puts a file given by itself at DIR/NAME.html",
         files=TREE, args=["--output-dir", "out/new", "src/sub/deep/c.cc", "src/a.c"],
         out={"out/new/c.cc.html", "out/new/a.c.html"},
         pages={"out/new/c.cc.html": "src/sub/deep/c.cc", "out/new/a.c.html": "src/a.c"}),
    dict(name="-d inside the tree never takes its pages for sources",
         files=TREE, args=["-q", "-d", "src/pages", "--include", "**", "src"], repeat=2, out=set(), err="",
         pages={"src/pages/a.c.html": "src/a.c", "src/pages/doc.txt.html": "src/doc.txt"},
         absent=["src/pages/pages", "src/pages/a.c.html.html"]),
    dict(name="two sources of one page: the first keeps it, the other is reported",
         files={"a/x.c": "int a;\n", "b/x.c": "int b;\n"}, args=["-d", "out", "a", "b", "a/x.c"], status=1,
         out={"out/x.c.html"}, err=r"^chromark-convert: cannot write 'out/x\.c\.html': it is the page of 'a/x\.c' "
                                    r"already\nchromark-convert: 1 file passed over: 1 named twice\n$",
         pages={"out/x.c.html": "a/x.c"}),
    dict(name="-d names a folder it cannot make",
         files=TREE, args=["-d", "src/a.c/out", "src/sub/deep"], status=1, out=set(),
         err=r"^chromark-convert: cannot make folder 'src/a.c/out/': .+\n$"),
    dict(name="--index writes DIR/index.html after the pages, linking each",
         files=TREE, args=["-d", "out", "--index", "src"],
         out={"out/a.c.html", "out/sub/b.hpp.html", "out/sub/deep/c.cc.html", "out/index.html"},
         verify=lambda d: index_links(d, "out", {"a.c.html", "sub/b.hpp.html", "sub/deep/c.cc.html"})),
    dict(name="--index in a folder named in any script links names in any script",
         files={"src/\ud55c\uae00 #1.c": "int h;\n"}, args=["-q", "--index", "-d", "\ucd9c\ub825", "src"], out=set(),
         verify=lambda d: index_links(d, "\ucd9c\ub825", {"%ED%95%9C%EA%B8%80%20%231.c.html"})),
    dict(name="--html5 pages of an --index run lead back to the index and name their folder",
         files=TREE, args=["-q", "--html5", "--index", "-d", "out", "src"], out=set(),
         verify=lambda d: None if all(
             re.search(href + r'">Index</a> <span class="dir">' + re.escape(folder) + "<",
                       open(os.path.join(d, "out", page), encoding="utf-8").read())
             for page, href, folder in (("a.c.html", "index\\.html", "out"),
                                        ("sub/deep/c.cc.html", r"\.\./\.\./index\.html", "out/sub/deep")))
         else "no way back to the index"),
    dict(name="--index without -d is a usage error",
         files=TREE, args=["--index", "src"], status=2, out=set(), err=usage("--index needs -d DIR"),
         absent=["src/a.c.html", "index.html", "src/index.html"]),
    dict(name="--index leaves the old index alone when nothing could be converted",
         files={"out/index.html": "old\n"}, args=["-q", "--index", "-d", "out", "missing.c"], status=1, out=set(),
         err=r"^chromark-convert: cannot read 'missing\.c': .*\n$",
         verify=lambda d: None if open(os.path.join(d, "out", "index.html")).read() == "old\n" else "replaced"),
    dict(name="a source called index does not take the index's place",
         files={"index": "int i;\n", "a.c": "int a;\n"}, args=["-d", "out", "--index", "index", "a.c"], status=1,
         out={"out/a.c.html", "out/index.html"},
         err=r"^chromark-convert: cannot write 'out/index\.html': it is the index of the run, not the page of "
             r"'index'\n$",
         verify=lambda d: index_links(d, "out", {"a.c.html"})),
    dict(name="a folder gives every C, C++ and Java extension in any case, and nothing else",
         files={**{"e/" + name: "int x;\n" for name in EXTENSIONS}, "e/notes.txt": "x\n", "e/Makefile": "x\n",
                "e/old.c.html": "x\n", "e/c.cs": "x\n"},
         args=["e"], out={"e/%s.html" % name for name in EXTENSIONS},
         err=r"^chromark-convert: 3 files passed over: 3 without a known extension\n$",
         absent=["e/notes.txt.html", "e/Makefile.html", "e/c.cs.html", "e/old.c.html.html"]),
    dict(name="--include adds and --exclude takes away, matched below the folder given",
         files=TREE, args=["--include", "**/*.txt", "--exclude", "sub/*.hpp", "--exclude=**/deep/**", "src"],
         out={"src/a.c.html", "src/doc.txt.html", "src/sub/doc.txt.html"},
         err=r"^chromark-convert: 1 file passed over: 1 excluded; 1 folder excluded\n$",
         pages={"src/doc.txt.html": "src/doc.txt"}, absent=["src/sub/b.hpp.html", "src/sub/deep/c.cc.html"]),
] + [
    # The patterns as gitignore reads them, over one tree: each row names the
    # sources whose pages are written.
    dict(name="pattern %s" % " ".join(args), files=PATTERN_TREE, args=["-q", "-d", "out"] + list(args) + ["t"],
         err=None, verify=lambda d, expected=expected: pages_are(d, expected))
    for args, expected in [
        (["--exclude", "*.c"], ["X11/z.h", "lib/x11/w.h", "sub/X11/v.h"]),
        (["--exclude", "a"], ["a.c", "sub/b.c", "sub/deep/c.c", "X11/z.h", "lib/x11/w.h", "sub/X11/v.h"]),
        (["--exclude", "a/"], ["a.c", "sub/b.c", "sub/deep/c.c", "X11/z.h", "lib/x11/w.h", "sub/X11/v.h"]),
        (["--exclude", "./a/**"], ["a.c", "sub/b.c", "sub/deep/c.c", "sub/a/y.c", "X11/z.h", "lib/x11/w.h",
                                   "sub/X11/v.h"]),
        (["--exclude", "/a/**"], ["a.c", "sub/b.c", "sub/deep/c.c", "sub/a/y.c", "X11/z.h", "lib/x11/w.h",
                                  "sub/X11/v.h"]),
        (["--exclude", "[Xx]11/**"], ["a.c", "sub/b.c", "sub/deep/c.c", "a/x.c", "sub/a/y.c", "lib/x11/w.h",
                                      "sub/X11/v.h"]),
        (["--exclude", "[Xx]11/"], ["a.c", "sub/b.c", "sub/deep/c.c", "a/x.c", "sub/a/y.c"]),
        (["--exclude", "sub/**/*.c"], ["a.c", "a/x.c", "X11/z.h", "lib/x11/w.h", "sub/X11/v.h"]),
        (["--include", "*.def", "--exclude", "**/*.[ch]"], ["defs/n.def", "sub/m.def"]),
    ]
] + [
    dict(name="braces in a pattern are a usage error that names it",
         files=PATTERN_TREE, args=["--exclude", "{X11,x11}/**", "t"], status=2, out=set(),
         err=usage("--exclude '{X11,x11}/**': braces do not expand in a pattern (give the option once for each name)"),
         absent=["t/a.c.html"]),
    dict(name="a pattern that matched nothing is named, and the run goes on",
         files=PATTERN_TREE, args=["-q", "--exclude", "nothing/", "--include", "*.cs", "--exclude", "*.h", "t"],
         status=0, out=set(), err=r"^chromark-convert: --include '\*\.cs' matched nothing\n"
                                  r"chromark-convert: --exclude 'nothing/' matched nothing\n$",
         pages={"t/a.c.html": "t/a.c"}, absent=["t/X11/z.h.html"]),
    dict(name="what was passed over is one line on standard error, off a terminal too",
         files=PATTERN_TREE, args=["--exclude", "*.h", "t"], status=0,
         err=r"^chromark-convert: 6 files passed over: 3 without a known extension, 3 excluded\n$"),
    dict(name="-q drops the line of what was passed over",
         files=PATTERN_TREE, args=["-q", "--exclude", "*.h", "t"], status=0, out=set(), err=""),
    dict(name="an excluded folder is counted, not entered",
         files=PATTERN_TREE, args=["-q", "-d", "out", "--exclude", "sub/", "t"], status=0, out=set(), err="",
         verify=lambda d: pages_are(d, ["a.c", "a/x.c", "X11/z.h", "lib/x11/w.h"])),
    dict(name="an empty folder is a warning",
         prepare=lambda d: os.mkdir(os.path.join(d, "empty")), args=["empty"], status=0, out=set(),
         err=r"^chromark-convert: no source file in 'empty'\n$"),
    dict(name="a file named twice is converted once",
         files=TREE, args=["src/a.c", "./src/a.c", "src"], status=0,
         out={"src/a.c.html", "./src/a.c.html", "src/sub/b.hpp.html", "src/sub/deep/c.cc.html"} - {"./src/a.c.html"},
         err=r"^chromark-convert: 4 files passed over: 2 without a known extension, 2 named twice\n$"),
] + [
    dict(name="a named file is converted whatever its name",
         files=TREE, args=["src/doc.txt"], out={"src/doc.txt.html"}, err="", pages={"src/doc.txt.html": "src/doc.txt"}),
    dict(name="a named page is refused, and the other sources converted",
         files={**TREE, "src/a.c.html": "<html>old</html>\n", "x.HTM": "y\n"}, args=["src/a.c.html", "x.HTM", "src/a.c"],
         status=1, out={"src/a.c.html"},
         err=r"^chromark-convert: not converting 'src/a\.c\.html': it is an HTML page \(--c or --java converts it "
             r"anyway\)\nchromark-convert: not converting 'x\.HTM': .*\n$",
         absent=["src/a.c.html.html", "x.HTM.html"]),
    dict(name="a named page is converted with --c",
         files={"a.c.html": "int a;\n"}, args=["--c", "a.c.html"], out={"a.c.html.html"},
         pages={"a.c.html.html": ("a.c.html", ["--c"])}),
    dict(name="the language comes from the file's own name",
         files={"lib.java-bridge/native.c": JAVA_TEXT, "lib/Foo.JAVA": JAVA_TEXT, "x.java/y.h": JAVA_TEXT},
         args=["-q", "lib.java-bridge/native.c", "lib", "x.java"], out=set(), err="",
         pages={"lib.java-bridge/native.c.html": ("lib.java-bridge/native.c", ["--c"]),
                "lib/Foo.JAVA.html": ("lib/Foo.JAVA", ["--java"]), "x.java/y.h.html": ("x.java/y.h", ["--c"])}),
    dict(name="a dangling link says so", posix=True,
         files=TREE, links=[("src/dead.c", "nowhere.c")], args=["-q", "src"], status=1, out=set(),
         err=r"^chromark-convert: cannot read 'src/dead\.c': a dangling link \(to 'nowhere\.c'\)\n$",
         pages={"src/a.c.html": "src/a.c"}),
    dict(name="a source name near the limit converts (the temporary name is short)",
         files={"n/" + "x" * 243 + ".c": "int x;\n"}, args=["-q", "n"], out=set(), err="",
         pages={"n/" + "x" * 243 + ".c.html": "n/" + "x" * 243 + ".c"}),
    dict(name="an error writing the page list is a failure", posix=True,
         files=TREE, args=["src"], stdout="/dev/full", status=1,
         err=r"^chromark-convert: cannot write standard output: No space left on device\n"
             r"chromark-convert: 2 files passed over: 2 without a known extension\n$",
         pages={"src/a.c.html": "src/a.c", "src/sub/deep/c.cc.html": "src/sub/deep/c.cc"}),
    dict(name="-o - into a full device is a failure", posix=True,
         files=TREE, args=["-o", "-", "src/a.c"], stdout="/dev/full", status=1,
         err=r"^chromark-convert: cannot write standard output: No space left on device\n$"),
    dict(name="standard input spools into TMPDIR and names it", posix=True,
         args=["-"], stdin=b"int x;\n" * 800000, env={"TMPDIR": "/nonexistent-tmp"}, status=1, out=set(),
         err=r"^chromark-convert: cannot spool standard input into '/nonexistent-tmp': No such file or directory\n$"),
    dict(name="a replaced page keeps its mode", posix=True,
         files={"a.c": "int a;\n", "a.c.html": "old\n"}, args=["-q", "a.c"], out=set(), err="",
         prepare=lambda d: os.chmod(os.path.join(d, "a.c.html"), 0o604),
         verify=lambda d: None if os.stat(os.path.join(d, "a.c.html")).st_mode & 0o7777 == 0o604
         else "mode %o" % os.stat(os.path.join(d, "a.c.html")).st_mode, pages={"a.c.html": "a.c"}),
    dict(name="a new page gets the mode of any new file", posix=True,
         files={"a.c": "int a;\n"}, args=["-q", "a.c"], umask=0o027, out=set(), err="",
         verify=lambda d: None if os.stat(os.path.join(d, "a.c.html")).st_mode & 0o7777 == 0o640
         else "mode %o" % os.stat(os.path.join(d, "a.c.html")).st_mode, pages={"a.c.html": "a.c"}),
    dict(name="a replaced page keeps its set-ID bits and a mode the mask would take away", posix=True,
         files={"a.c": "int a;\n", "a.c.html": "old\n"}, args=["-q", "a.c"], umask=0o077, out=set(), err="",
         prepare=lambda d: os.chmod(os.path.join(d, "a.c.html"), 0o2775),
         verify=lambda d: None if os.stat(os.path.join(d, "a.c.html")).st_mode & 0o7777 == 0o2775
         else "mode %o" % os.stat(os.path.join(d, "a.c.html")).st_mode, pages={"a.c.html": "a.c"}),
    dict(name="a replaced page keeps its owner where the process may give it away (as root)", posix=True,
         files={"a.c": "int a;\n", "a.c.html": "old\n"}, args=["-q", "a.c"], out=set(), err="",
         prepare=lambda d: os.geteuid() == 0 and os.chown(os.path.join(d, "a.c.html"), 65534, 65534),
         verify=lambda d: None if os.geteuid() != 0 or os.stat(os.path.join(d, "a.c.html")).st_uid == 65534
         else "owner %d" % os.stat(os.path.join(d, "a.c.html")).st_uid, pages={"a.c.html": "a.c"}),
    dict(name="a hard-linked page is replaced, the other name keeps the old page", posix=True,
         files={"a.c": "int a;\n", "a.c.html": "old\n"}, args=["-q", "a.c"], out=set(),
         prepare=lambda d: os.link(os.path.join(d, "a.c.html"), os.path.join(d, "other.html")),
         verify=lambda d: None if open(os.path.join(d, "other.html")).read() == "old\n" else "written through the link",
         pages={"a.c.html": "a.c"}),
    # Temporary pages are made only where nothing stands: a link planted at
    # a temporary page's name is never followed. When a link stands at every
    # name the converter tries, the page fails (which also shows that these
    # are its names); at the first name only, the next one is taken.
    dict(name="a link at every temporary name is not followed: the page fails, the link's file untouched", posix=True,
         files={"a.c": "int a;\n", "a.c.html": "old\n", "mine": "someone's file\n"}, args=["-q", "a.c"],
         plant=links_at_temporary_names("mine", 100), status=1, out=set(),
         err=r"^chromark-convert: cannot write 'a\.c\.html': File exists\n$",
         verify=lambda d: untouched("mine", "someone's file\n")(d) or untouched("a.c.html", "old\n")(d)),
    dict(name="a link to nothing at the first temporary name is passed by: the page is made, nothing at the link's end",
         posix=True, files={"a.c": "int a;\n"}, args=["-q", "a.c"], plant=links_at_temporary_names("made", 1),
         out=set(), err="", pages={"a.c.html": "a.c"}, verify=untouched("made", None)),
    dict(name="-j is lowered to what the open-file limit allows, with a word", posix=True, open_files=64,
         files={"many/%03d.c" % i: "int x%d;\n" % i for i in range(300)}, args=["-q", "-j", "1000", "-d", "out", "many"],
         out=set(), err=r"^chromark-convert: -j 1000 lowered to 18: the process may open 64 files at most\n$",
         pages={"out/%03d.c.html" % i: "many/%03d.c" % i for i in (0, 150, 299)}),
    dict(name="short options combine and -j takes every form",
         files=TREE, args=["-qj2", "src", "-j", "1", "--jobs", "2", "--jobs=3", "-j4"], out=set(), err="",
         pages={"src/sub/b.hpp.html": "src/sub/b.hpp"}),
    dict(name="-- ends the options",
         files={"-q.c": "int q;\n"}, args=["--", "-q.c"], out={"-q.c.html"}, pages={"-q.c.html": "-q.c"}),
    dict(name="-o naming a folder is a usage error that says so",
         files=TREE, args=["-o", "src/", "src/a.c"], status=2, out=set(),
         err=usage("'src/' is a folder: -o takes a file name"), absent=["src/a.c.html"]),
    dict(name="-d naming a file is a usage error that says so",
         files={**TREE, "afile": "x\n"}, args=["-d", "afile", "src"], status=2, out=set(),
         err=usage("-d: 'afile' is not a folder"), absent=["src/a.c.html"]),
    dict(name="a file named like an option gets a hint to put -- before it",
         files={"-dash.c": "int d;\n"}, args=["-dash.c"], status=2, out=set(),
         err=usage("no PATH given; for a file named '-dash.c', put -- before it"), absent=["ash.c"]),
    dict(name="an unknown option that looks like a source gets the hint too",
         args=["-x.java"], status=2, out=set(),
         err=usage("unknown option -x; for a file named '-x.java', put -- before it")),
    dict(name="a Hangul name converts under a Western code page", env={"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"},
         files={"한글 소스.c": "int a; // 소스\n", "dir/한.h": "int h;\n"}, args=["한글 소스.c", "dir"],
         out={"한글 소스.c.html", "dir/한.h.html"}, err="",
         pages={"한글 소스.c.html": "한글 소스.c", "dir/한.h.html": "dir/한.h"}),
    dict(name="an emoji name converts under the Korean code page",
         env={"LC_ALL": "ko_KR.UTF-8", "LANG": "ko_KR.UTF-8"},
         files={"😀.c": "int smile;\n", "dir/😀 b.h": "int b;\n"}, args=["-d", "out", "😀.c", "dir"],
         out={"out/😀.c.html", "out/😀 b.h.html"}, err="",
         pages={"out/😀.c.html": "😀.c", "out/😀 b.h.html": "dir/😀 b.h"}),
    dict(name="a name the code page cannot hold is not read as a look-alike", env={"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"},
         files={"ｍ.c": "int fullwidth;\n", "m.c": "int plain;\n"}, args=["ｍ.c"], out={"ｍ.c.html"}, err="",
         pages={"ｍ.c.html": "ｍ.c"}, absent=["m.c.html"]),
    dict(name="pages whose names differ only in case clash where names ignore case", windows=True,
         files={"a/Util.c": "int a;\n", "b/util.c": "int b;\n"}, args=["-d", "out", "a", "b"], status=1,
         out={"out/Util.c.html"},
         err=r"^chromark-convert: cannot write 'out/util\.c\.html': it is the page of 'a/Util\.c' already\n$",
         pages={"out/Util.c.html": "a/Util.c"}),
    dict(name="an unknown option is one line and a pointer to --help",
         files=TREE, args=["--colour", "src"], status=2, out=set(), err=usage("unknown option --colour"),
         absent=["src/a.c.html"]),
    dict(name="an unknown short option in a bundle",
         files=TREE, args=["-qx", "src"], status=2, out=set(), err=usage("unknown option -x")),
    dict(name="an option without its value",
         args=["-d"], status=2, out=set(), err=usage("option -d needs a folder")),
    dict(name="--version with anything else is a usage error",
         files=TREE, args=["--version", "src"], status=2, out=set(), err=usage("--version takes no other argument"),
         absent=["src/a.c.html"]),
    dict(name="--html5 writes the HTML5 page beside the source",
         files={"a.c": "int a;\n"}, args=["--html5", "a.c"], out={"a.c.html"}, err="",
         pages={"a.c.html": ("a.c", ["--html5"])},
         verify=lambda d: None if open(os.path.join(d, "a.c.html"), "rb").read().startswith(b"<!DOCTYPE html>\r\n")
         else "not an HTML5 page"),
    dict(name="--fragment with -o - writes only the code block to standard output",
         files={"a.c": "int a;\n"}, args=["--fragment", "-o", "-", "a.c"], err="",
         out_match=r"^<pre style=[^>]*><code><span style=\"color:#0000ff;font-weight:bold\">int</span> a;\n"
                   r"</code></pre>\n$"),
    dict(name="--fragment --line-numbers numbers the lines",
         args=["--fragment", "--line-numbers", "-"], stdin=b"a\nb\n", err="",
         out_match=r">   1 </span>a\n<span [^>]*>   2 </span>b\n</code>"),
    dict(name="the HTML5 page and the fragment have today's keywords",
         files={"a.c": "nullptr\n", "R.java": "record R\n"}, args=["--fragment", "-o", "-", "a.c"], err="",
         out_match=r'<span style="color:#0000ff;font-weight:bold">nullptr</span>'),
    dict(name="the classic page keeps the classic keywords",
         files={"a.c": "nullptr\n"}, args=["-o", "-", "a.c"], err="", out_match=r"<td[^>]*>\n\n<code>\nnullptr<br>"),
    dict(name="an HTML5 page of standard input is titled so",
         args=["--html5", "-"], stdin=b"x", err="", out_match=r"<title>standard input</title>"),
    dict(name="a Latin-1 source reads as windows-1252 in UTF-8, --encoding names another",
         files={"l.c": b"caf\xe9\n"}, args=["--fragment", "-o", "-", "l.c"], err="",
         out_match="caf\u00e9\n"),
    dict(name="--encoding overrides the rule",
         files={"l.c": b"\xc7\xd1\n"}, args=["--fragment", "--encoding", "ISO-8859-1", "-o", "-", "l.c"], err="",
         out_match="\u00c7\u00d1\n"),
    dict(name="--stylesheet links the stylesheet",
         files={"a.c": "x\n"}, args=["--html5", "--stylesheet", "s.css", "-o", "-", "a.c"], err="",
         out_match=r'<link rel="stylesheet" href="s\.css">'),
    dict(name="--write-stylesheet alone writes the stylesheet and converts nothing",
         files={"a.c": "x\n"}, args=["--write-stylesheet", "s.css"], status=0, out=set(), err="",
         absent=["a.c.html"],
         verify=lambda d: None if b"prefers-color-scheme: dark" in open(os.path.join(d, "s.css"), "rb").read()
         else "no stylesheet"),
    dict(name="--write-stylesheet into a folder that is not there fails",
         args=["--write-stylesheet", "no/s.css"], status=1, out=set(), err=r"^chromark-convert: cannot write 'no/s\.css'"),
    dict(name="--html5 and --fragment exclude each other",
         files=TREE, args=["--html5", "--fragment", "src"], status=2, out=set(),
         err=usage("--html5 and --fragment exclude each other"), absent=["src/a.c.html"]),
    dict(name="--fragment with --stylesheet is a usage error",
         files=TREE, args=["--fragment", "--stylesheet", "s.css", "src"], status=2, out=set(),
         err=usage("--fragment and --stylesheet exclude each other (a fragment carries its colours inline)")),
    dict(name="--line-numbers on the classic page is a usage error",
         files=TREE, args=["--line-numbers", "src"], status=2, out=set(),
         err=usage("--line-numbers needs --fragment (an --html5 page numbers its lines)")),
    dict(name="--stylesheet on the classic page is a usage error",
         files=TREE, args=["--stylesheet", "s.css", "src"], status=2, out=set(), err=usage("--stylesheet needs --html5")),
    dict(name="--encoding on the classic page is a usage error",
         files=TREE, args=["--encoding", "latin1", "src"], status=2, out=set(),
         err=usage("--encoding needs --html5 or --fragment (the classic page keeps its charset)")),
    dict(name="an unknown --encoding is a usage error",
         files=TREE, args=["--html5", "--encoding", "no-such-charset", "src"], status=2, out=set(),
         err=usage("unknown encoding 'no-such-charset'"), absent=["src/a.c.html"]),
    dict(name="--version alone",
         args=["--version"], status=0, err="", out_match=r"^chromark-convert \d+\.\d+\.\d+\n$"),
    dict(name="--help lists every option and form",
         args=["-h"], status=0, err="",
         out_match=r"(?s)^usage: chromark-convert .*-o, --output PATH.*-d, --output-dir DIR.*--include GLOB"
                   r".*--exclude GLOB.*--java.*--c .*--keywords FILE.*-j N, -jN, --jobs N, --jobs=N"
                   r".*-q, --quiet.*\n  -  .*\n  --  .*-h, --help.*--version.*-qj2.*Exit status"),
]


def check_case(case):
    failures = []
    if (case.get("posix") and not POSIX) or (case.get("windows") and POSIX):
        return None
    with tempfile.TemporaryDirectory() as folder:
        files = case.get("files", {})
        make(folder, files, case.get("links", ()))
        if "prepare" in case:
            case["prepare"](folder)
        env = dict(os.environ, **case.get("env", {}))
        stdout_target = subprocess.PIPE
        if "stdout" in case:
            stdout_target = open(os.path.join(folder, case["stdout"]), "wb")
        stdin = case.get("stdin", b"")
        if isinstance(stdin, str):
            stdin = open(stdin, "rb")
        for _ in range(case.get("repeat", 1)):
            plant = case.get("plant")
            status, out, err = run(folder, case["args"], stdin, env, stdout_target, case.get("file_limit", 64 << 20),
                                   case.get("umask", 0o022), case.get("open_files"),
                                   plant and (lambda pid: plant(folder, pid)))
        if stdout_target is not subprocess.PIPE:
            stdout_target.close()
        if not isinstance(stdin, bytes):
            stdin.close()
        if status != case.get("status", 0):
            failures.append("exit status %d, not %d" % (status, case.get("status", 0)))
        expected_out = case.get("out")
        if isinstance(expected_out, str) and expected_out.startswith("page:"):
            if out != plain_page(files, expected_out[5:]):
                failures.append("standard output is not the page of %s: %r" % (expected_out[5:], out[:80]))
        elif expected_out is not None and set(text(out).splitlines()) != expected_out:
            failures.append("standard output %r, not %r" % (sorted(set(text(out).splitlines())), sorted(expected_out)))
        if "out_match" in case and not re.search(case["out_match"], text(out)):
            failures.append("standard output %r" % text(out)[:300])
        if case.get("err") is not None:
            shown = text(err)
            if (case["err"] == "" and shown != "") or (case["err"] != "" and not re.search(case["err"], shown)):
                failures.append("standard error %r" % shown)
        for page, source in case.get("pages", {}).items():
            source, extra = (source, []) if isinstance(source, str) else source
            path = os.path.join(folder, page)
            if not os.path.isfile(path):
                failures.append("no page %s" % page)
            elif open(path, "rb").read() != plain_page(files, source, extra):
                failures.append("%s is not the page of %s" % (page, source))
        for path in case.get("absent", []):
            if os.path.lexists(os.path.join(folder, path)):
                failures.append("%s exists" % path)
        # A planted link is someone else's, and stays.
        for root, _, names in os.walk(folder):
            failures += ["left behind: %s" % name for name in names
                         if name.endswith(".tmp") and not os.path.islink(os.path.join(root, name))]
        if "verify" in case:
            problem = case["verify"](folder)
            if problem:
                failures.append(problem)
    return failures


def main():
    failed = 0
    ran = 0
    for case in CASES:
        try:
            failures = check_case(case)
        except Exception as error:  # one row's surprise must not hide the others
            failures = ["%s: %s" % (type(error).__name__, error)]
        if failures is None:
            continue
        ran += 1
        if failures:
            failed += 1
            print("FAIL: %s" % case["name"])
            for failure in failures:
                print("    " + failure)
    print("command-line cases: %d of %d passed%s" % (ran - failed, ran, "" if POSIX else " (under %s)" % EMULATOR[0]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
