#!/usr/bin/env python3
"""chromark-convert run by a user who may read a tree but not write to it.

The tests run as root, who may write anywhere and read any folder, so the
converter is started as nobody (setpriv). With -d into a folder of the
user's own, every source of the read-only tree gets its page and the tree
stays as it was; without -d, every page fails with its own message and the
run exits 1; a folder of the tree that the user cannot open is reported by
name with the reason, and the rest is still converted; the same folder
excluded is not entered, and the run succeeds.

    unprivileged_test.py CONVERTER      (exit 77: not root, or no setpriv)
"""
import os
import shutil
import subprocess
import sys
import tempfile

converter = os.path.abspath(sys.argv[1])
NOBODY = 65534
SOURCES = ["a.c", "b.h", "sub/c.cpp", "sub/D.java", "sub/deep/e.hpp"]
failures = []

if os.geteuid() != 0 or shutil.which("setpriv") is None:
    print("unprivileged: skipped (needs root and setpriv)")
    sys.exit(77)


def check(condition, what):
    if not condition:
        failures.append(what)


def as_nobody(args, cwd):
    command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", converter] + args
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)


def listing(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


with tempfile.TemporaryDirectory() as scratch:
    os.chmod(scratch, 0o755)
    tree = os.path.join(scratch, "tree")
    for source in SOURCES:
        path = os.path.join(tree, source)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("int %s; /* %s */\n" % (source[0], source))
    # Root's own pages, for comparison; then the tree is made read-only to
    # everyone else, as /usr/include is.
    reference = os.path.join(scratch, "reference")
    check(subprocess.run([converter, "-q", "-d", reference, tree]).returncode == 0, "the reference run failed")
    for root, folders, files in os.walk(tree):
        os.chmod(root, 0o755)
        for name in files:
            os.chmod(os.path.join(root, name), 0o644)
    before = listing(tree)
    pages = os.path.join(scratch, "pages")
    os.mkdir(pages)
    os.chown(pages, NOBODY, NOBODY)

    # -d: everything converted, nothing written into the tree.
    run = as_nobody(["-d", pages, tree], scratch)
    check(run.returncode == 0, "-d: exit status %d, %r" % (run.returncode, run.stderr))
    check(run.stderr == b"", "-d: standard error %r" % run.stderr)
    check(listing(pages) == listing(reference), "-d: pages %r" % listing(pages))
    for page in set(listing(reference)) & set(listing(pages)):
        with open(os.path.join(pages, page), "rb") as mine, open(os.path.join(reference, page), "rb") as theirs:
            check(mine.read() == theirs.read(), "-d: %s differs from root's page" % page)
    check(listing(tree) == before, "-d: the tree changed: %r" % listing(tree))

    # Beside the sources: one failure per source, exit 1, nothing left.
    run = as_nobody([tree], scratch)
    lines = run.stderr.decode().splitlines()
    expected = sorted("chromark-convert: cannot write '%s.html': Permission denied" % os.path.join(tree, source)
                      for source in SOURCES)
    check(run.returncode == 1, "beside: exit status %d" % run.returncode)
    check(sorted(lines) == expected, "beside: standard error %r" % lines)
    check(run.stdout == b"", "beside: standard output %r" % run.stdout)
    check(listing(tree) == before, "beside: the tree changed: %r" % listing(tree))

    # A folder nobody may open: named with the reason; the rest converted.
    locked = os.path.join(tree, "sub", "deep")
    os.chmod(locked, 0o700)
    shutil.rmtree(pages)
    os.mkdir(pages)
    os.chown(pages, NOBODY, NOBODY)
    run = as_nobody(["-q", "-d", pages, tree], scratch)
    check(run.returncode == 1, "locked folder: exit status %d" % run.returncode)
    check(run.stderr.decode() == "chromark-convert: cannot read folder '%s': Permission denied\n" % locked,
          "locked folder: standard error %r" % run.stderr)
    check(listing(pages) == [p for p in listing(reference) if not p.startswith("sub/deep/")],
          "locked folder: pages %r" % listing(pages))

    # The same folder excluded: never entered, so nothing fails.
    for pattern in ("sub/deep/**", "deep/"):
        shutil.rmtree(pages)
        os.mkdir(pages)
        os.chown(pages, NOBODY, NOBODY)
        run = as_nobody(["-q", "-d", pages, "--exclude", pattern, tree], scratch)
        check(run.returncode == 0 and run.stderr == b"",
              "--exclude %s: exit status %d, %r" % (pattern, run.returncode, run.stderr))
        check(listing(pages) == [p for p in listing(reference) if not p.startswith("sub/deep/")],
              "--exclude %s: pages %r" % (pattern, listing(pages)))

for failure in failures:
    print("FAIL:", failure)
print("unprivileged: %s" % ("ok" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
