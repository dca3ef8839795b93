#!/usr/bin/env python3
"""chromark-convert --xref over sources no one writes by hand, each made
here: a million distinct names, one name used a million times, a
declaration cut off at the end, bytes that are no code, and a tree whose
links loop. Each run ends by itself with exit 0, says nothing, and every
link of what it wrote resolves (the small runs: the large ones' pages are
only looked at for their names). Every run is bounded by a limit on the
size of a file it may write.

    xref_bad_input_test.py CONVERTER WORK_DIR
"""

import os
import pathlib
import random
import resource
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xref_test  # noqa: E402

FILE_LIMIT = 1 << 30


def limited():
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))


def convert(converter, out, *paths):
    return subprocess.run([converter, "-q", "--xref", "-d", str(out), *map(str, paths)], capture_output=True,
                          timeout=120, preexec_fn=limited)


def million_names(folder):
    path = folder / "many.c"
    with open(path, "w") as f:
        f.writelines("int n%d;\n" % i for i in range(1000000))
    return path


def million_uses(folder):
    path = folder / "used.c"
    with open(path, "w") as f:
        f.write("int x;\nint f(void) { return 0\n")
        f.writelines("+x" * 1000 + "\n" for _ in range(1000))
        f.write(";}\n")
    return path


def main():
    converter, work = sys.argv[1], pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    small = work / "small"
    small.mkdir()
    (small / "cut.c").write_text("int whole;\nstruct cut {\n  int a;\n  void (*f)(int")
    (small / "cut.java").write_text("class Cut {\n  int a;\n  void m() {\n    \"open string")
    (small / "binary.c").write_bytes(random.Random(7).randbytes(64 * 1024))
    (small / "nul.h").write_bytes(b"int before;\0\0\0\xff\xfe#define\0struct {\n")
    loop = work / "loop"
    (loop / "a").mkdir(parents=True)
    (loop / "a" / "a.c").write_text("int in_loop;\nint g(void) { return in_loop; }\n")
    os.symlink("..", loop / "a" / "up")
    os.symlink("../../loop", loop / "a" / "again")

    for what, paths, out in [("a declaration cut off, bytes that are no code", [small], work / "small-out"),
                             ("a tree of looping links", [loop], work / "loop-out")]:
        result = convert(converter, out, *paths)
        xref_test.check(result.returncode == 0 and result.stderr == b"", what + ": exit 0, nothing said",
                        f"exit {result.returncode}, {result.stderr[:300]!r}")
        xref_test.check_links(out, at_least=5)
    cut = (work / "small-out" / "cut.c.html").read_text(encoding="utf-8")
    xref_test.check('href="xref/n0.html#cut"' in cut and 'href="xref/n0.html#whole"' in cut,
                    "what came before the cut is declared")
    looped = sorted(p.relative_to(work / "loop-out").as_posix() for p in (work / "loop-out").rglob("*.c.html"))
    xref_test.check(looped == ["a/a.c.html"], "a looping tree's source is converted once", repr(looped))

    big = work / "big"
    big.mkdir()
    million_names(big)
    out = work / "big-out"
    result = convert(converter, out, big)
    xref_test.check(result.returncode == 0 and result.stderr == b"", "a million names: exit 0, nothing said",
                    f"exit {result.returncode}, {result.stderr[:300]!r}")
    many = (out / "many.c.html").read_text(encoding="utf-8")
    xref_test.check('href="xref/' in many and many.count('<a id="L') == 1000000,
                    "the page of a million names has its lines and its links")
    holder = [p for p in (out / "xref").glob("n*.html") if '<section id="n999999">' in p.read_text(encoding="utf-8")]
    xref_test.check(len(holder) == 1, "the last of a million names has its section on one names page")
    shutil.rmtree(out)

    # A million uses of one name: its section and the pages it goes on to,
    # every link of them resolving (the source's own million links are the
    # same kind as the small runs').
    used = work / "used"
    used.mkdir()
    million_uses(used)
    out = work / "used-out"
    result = convert(converter, out, used)
    xref_test.check(result.returncode == 0 and result.stderr == b"", "a million uses: exit 0, nothing said",
                    f"exit {result.returncode}, {result.stderr[:300]!r}")
    xref_test.check_links(out, at_least=1000, under="xref/")
    shutil.rmtree(work)
    print(f"{xref_test.failures} failures")
    return 1 if xref_test.failures else 0


if __name__ == "__main__":
    sys.exit(main())
