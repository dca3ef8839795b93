#!/usr/bin/env python3
"""chromark-convert run by a user who may read a tree but not write to it.

An ordinary user runs the converter as they are, over a tree of their own
made read-only; root, who may write anywhere and read any folder, starts it
as nobody (setpriv). With -d into a folder of the user's own, every source
of the read-only tree gets its page and the tree stays as it was; without
-d, every page fails with its own message and the run exits 1; a folder of
the tree that the user cannot open is reported by name with the reason, and
the rest is still converted; the same folder excluded is not entered, and
the run succeeds.

    unprivileged_test.py CONVERTER      (exit 77: root without setpriv)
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

ROOT = os.geteuid() == 0
if ROOT and shutil.which("setpriv") is None:
    print("unprivileged: skipped (root, and no setpriv to become nobody)")
    sys.exit(77)


def check(condition, what):
    if not condition:
        failures.append(what)


def as_user(args, cwd):
    become = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] if ROOT else []
    return subprocess.run(become + [converter] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL)


def fresh_pages(pages):
    """An empty folder of the user's own for -d."""
    shutil.rmtree(pages, ignore_errors=True)
    os.mkdir(pages)
    if ROOT:
        os.chown(pages, NOBODY, NOBODY)


def set_modes(tree, folder_mode, file_mode):
    for root, folders, files in os.walk(tree):
        os.chmod(root, folder_mode)
        for name in files:
            os.chmod(os.path.join(root, name), file_mode)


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
    # The pages of a plain run, for comparison; then the tree is made
    # read-only to everyone, its owner too, as /usr/include is to all but
    # root (whom nothing stops).
    reference = os.path.join(scratch, "reference")
    check(subprocess.run([converter, "-q", "-d", reference, tree]).returncode == 0, "the reference run failed")
    set_modes(tree, 0o555, 0o444)
    before = listing(tree)
    pages = os.path.join(scratch, "pages")
    fresh_pages(pages)

    # -d: everything converted, nothing written into the tree.
    run = as_user(["-d", pages, tree], scratch)
    check(run.returncode == 0, "-d: exit status %d, %r" % (run.returncode, run.stderr))
    check(run.stderr == b"", "-d: standard error %r" % run.stderr)
    check(listing(pages) == listing(reference), "-d: pages %r" % listing(pages))
    for page in set(listing(reference)) & set(listing(pages)):
        with open(os.path.join(pages, page), "rb") as mine, open(os.path.join(reference, page), "rb") as theirs:
            check(mine.read() == theirs.read(), "-d: %s differs from root's page" % page)
    check(listing(tree) == before, "-d: the tree changed: %r" % listing(tree))

    # Beside the sources: one failure per source, exit 1, nothing left.
    run = as_user([tree], scratch)
    lines = run.stderr.decode().splitlines()
    expected = sorted("chromark-convert: cannot write '%s.html': Permission denied" % os.path.join(tree, source)
                      for source in SOURCES)
    check(run.returncode == 1, "beside: exit status %d" % run.returncode)
    check(sorted(lines) == expected, "beside: standard error %r" % lines)
    check(run.stdout == b"", "beside: standard output %r" % run.stdout)
    check(listing(tree) == before, "beside: the tree changed: %r" % listing(tree))

    # A folder nobody may open: named with the reason; the rest converted.
    locked = os.path.join(tree, "sub", "deep")
    os.chmod(locked, 0o000)
    fresh_pages(pages)
    run = as_user(["-q", "-d", pages, tree], scratch)
    check(run.returncode == 1, "locked folder: exit status %d" % run.returncode)
    check(run.stderr.decode() == "chromark-convert: cannot read folder '%s': Permission denied\n" % locked,
          "locked folder: standard error %r" % run.stderr)
    check(listing(pages) == [p for p in listing(reference) if not p.startswith("sub/deep/")],
          "locked folder: pages %r" % listing(pages))

    # The same folder excluded: never entered, so nothing fails.
    for pattern in ("sub/deep/**", "deep/"):
        fresh_pages(pages)
        run = as_user(["-q", "-d", pages, "--exclude", pattern, tree], scratch)
        check(run.returncode == 0 and run.stderr == b"",
              "--exclude %s: exit status %d, %r" % (pattern, run.returncode, run.stderr))
        check(listing(pages) == [p for p in listing(reference) if not p.startswith("sub/deep/")],
              "--exclude %s: pages %r" % (pattern, listing(pages)))

    # The owner may remove the tree again.
    os.chmod(locked, 0o755)
    set_modes(tree, 0o755, 0o644)

for failure in failures:
    print("FAIL:", failure)
print("unprivileged: %s" % ("ok" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
