#!/usr/bin/env python3
"""chromark-convert with one call failing, for every call of a small tree's
conversion in turn.

fault_shim.so (preloaded) makes the N-th read, write, open, rename or close
fail with a given errno, or sends a signal just before the N-th call; each
row of FAULTS is run, in each of RUNS (a tree, and standard input), for
N = 1, 2, ... until N passes the last such call of the run. After each run:

  - a failure (ENOSPC, EIO): exit status 1, one message that names the
    source or page and the failure;
  - an interruption (EINTR) that no signal caused: the call is made again,
    so the run succeeds as if nothing happened;
  - a signal: exit status 128 + the signal and nothing on standard error;

and always: no temporary file left, and every page either the old page,
untouched (its bytes and its mode), or the whole new page.

Then each row of LARGE_PAGE meets its fault once, in the middle of a large
page, and the shim counts the calls the converter made after it: a signal,
or a write that failed, ends the page where it is, so at most the block in
progress is read and written after it (and one message written).

    fault_injection_test.py SHIM CONVERTER [ROW-PATTERN]

ROW-PATTERN (a regular expression over "RUN CALL WHAT") runs only the rows it
finds.
"""
import errno
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

SHIM, CONVERTER = sys.argv[1], sys.argv[2]
ROWS = re.compile(sys.argv[3] if len(sys.argv) > 3 else "")

# A source of several read blocks (64 KiB) whose page is several write
# blocks (256 KiB), a small one, and one whose old page is there.
TREE = {
    "src/a.c": "int a; /* one */\n",
    "src/sub/big.c": "".join("int f%d(char *s) { return s[%d] == '\\n'; } // %s\n" % (i, i, "x" * (i % 40))
                             for i in range(2500)),
    "src/z.java": "class Z { String s; }\n",
}
OLD_PAGES = {"src/z.java.html": ("old page\n", 0o640), "src/sub/big.c.html": ("old big page\n", 0o604),
             "in.html": ("old page of standard input\n", 0o600)}

# Each fault is met in each of these runs: the tree, and the large source
# read from standard input (through the spool) into a page that is there.
RUNS = {
    "tree": dict(args=["-q", "-j", "1", "src"], pages=[source + ".html" for source in TREE]),
    "standard input": dict(args=["-q", "-o", "in.html", "-"], stdin="src/sub/big.c", pages=["in.html"]),
    # A code browser of the two small sources: pages, names pages, search
    # shards and the index all go through a temporary; the files are those
    # the plain run writes. Only stops and failed writes: cheap, and what
    # can cut a file short.
    "xref": dict(args=["-q", "-j", "1", "--xref", "-d", "out", "src/a.c", "src/z.java"], tree="out",
                 faults=[("write", "ENOSPC"), ("rename", "EIO"), ("write", "SIGTERM"), ("open", "SIGTERM")]),
}

# call, what: one row each. The converter never calls fsync (pages are
# made again from their sources; see replaceFile), so fsync has no row. A
# failed close of a source that was read whole loses nothing, so a close row
# may also end in a run that wrote every page.
FAULTS = [
    ("read", "EIO"), ("read", "EINTR"),
    ("write", "ENOSPC"), ("write", "EIO"), ("write", "EINTR"),
    ("open", "ENOSPC"), ("open", "EIO"), ("open", "EINTR"),
    ("rename", "EIO"), ("rename", "ENOSPC"),
    ("close", "EIO"), ("close", "ENOSPC"),
    ("write", "SIGINT"), ("write", "SIGTERM"), ("write", "SIGHUP"), ("write", "SIGPIPE"),
    ("read", "SIGINT"), ("open", "SIGTERM"),
]


# A fault met in the middle of a page of 150 MiB of source: page kind,
# call, N, what. Each block is 64 KiB of source read and 256 KiB of page
# written, so each fault comes a few MiB into the page. The run finishes at
# once (the rest of the page is never made), so that its size costs nothing.
LARGE_PAGE = [
    ("classic", "read", 40, "SIGTERM"), ("classic", "write", 10, "SIGINT"), ("classic", "write", 3, "ENOSPC"),
    ("html5", "read", 40, "SIGHUP"), ("html5", "write", 10, "SIGTERM"), ("html5", "write", 3, "EIO"),
]
LARGE_SIZE = 150 << 20
# After the call that met the fault: the other side's block in progress, and
# a failure's one message.
READS_AFTER, WRITES_AFTER = 1, 2


def make_large(path):
    """150 MiB of source: 4 MiB of C, where every fault is met, then a
    sparse rest (NUL bytes) that takes no room and is read only by a
    converter that goes on. Its first byte is no UTF-8, so that no page
    looks at the whole text first to decide its charset: every block is read
    as the page needs it."""
    with open(path, "wb") as f:
        f.write(b"\xff\n")
        line = b"int f(char *s) { return s[1] == '\\n'; } /* a comment */ // and one more\n"
        f.write(line * ((4 << 20) // len(line)))
    os.truncate(path, LARGE_SIZE)


def make(folder):
    for path, text in TREE.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    for path, (text, mode) in OLD_PAGES.items():
        full = os.path.join(folder, path)
        with open(full, "w") as f:
            f.write(text)
        os.chmod(full, mode)


def default_signals():
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(number, signal.SIG_DFL)
    # No row may fill the disk, whatever the converter does.
    resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 20, 64 << 20))


def calls_after(log):
    """{call: count} from the shim's line of the calls made after the fault."""
    with open(log) as f:
        words = [line.split()[1:] for line in f if line.startswith("after ")]
    if not words:
        return None
    return {words[0][i]: int(words[0][i + 1]) for i in range(0, len(words[0]), 2)}


def check_large_page(scratch, kind, call, n, what):
    """The problems of one LARGE_PAGE row."""
    folder = os.path.join(scratch, "large")
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "big.c")
    if not os.path.exists(source):
        make_large(source)
    log = os.path.join(scratch, "log")
    if os.path.exists(log):
        os.remove(log)
    args = ["-q", "big.c"] + (["--html5"] if kind == "html5" else [])
    status, err = run(folder, dict(args=args), "%s %d %s" % (call, n, what), log)
    if not os.path.exists(log):
        return ["the fault was never met (exit status %d, %r)" % (status, err)]
    problems = []
    expected = 128 + getattr(signal, what) if what.startswith("SIG") else 1
    if status != expected:
        problems.append("exit status %d, not %d (%r)" % (status, expected, err))
    after = calls_after(log)
    if after is None:
        problems.append("the shim counted nothing after the fault")
    elif after["read"] > READS_AFTER or after["write"] > WRITES_AFTER:
        problems.append("%d reads and %d writes after the fault (at most %d and %d)"
                        % (after["read"], after["write"], READS_AFTER, WRITES_AFTER))
    if os.path.exists(source + ".html"):
        problems.append("a page was put in place")
    problems += ["left behind: %s" % name for name in os.listdir(folder) if name.endswith(".tmp")]
    return problems


def run(folder, how, fault=None, log=None):
    env = dict(os.environ)
    if fault:
        env.update(LD_PRELOAD=SHIM, CHROMARK_FAULT=fault, CHROMARK_FAULT_LOG=log,
                   ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    with open(os.path.join(folder, how["stdin"]) if "stdin" in how else os.devnull, "rb") as stdin:
        done = subprocess.run([CONVERTER] + how["args"], cwd=folder, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, stdin=stdin, timeout=60, preexec_fn=default_signals)
    return done.returncode, done.stderr.decode("latin-1")


def reference_pages(how):
    with tempfile.TemporaryDirectory() as folder:
        make(folder)
        status, err = run(folder, how)
        if status != 0:
            sys.exit("the plain run failed: %s" % err)
        pages = {}
        listed = how.get("pages") or [os.path.relpath(os.path.join(root, name), folder)
                                       for root, _, names in os.walk(os.path.join(folder, how["tree"]))
                                       for name in names]
        for page in listed:
            with open(os.path.join(folder, page), "rb") as f:
                pages[page] = f.read()
        return pages


def all_new(folder, new_pages):
    for page, new in new_pages.items():
        path = os.path.join(folder, page)
        if not os.path.exists(path) or open(path, "rb").read() != new:
            return False
    return True


def ends_whole(content, new):
    """A file of the run ends as its plain run's does: the index of a run
    that lost a page lists fewer files, but is whole."""
    tail = new[new.rstrip(b"\n").rfind(b"\n") + 1:]
    return content.endswith(tail) and content[:64] == new[:64]


def check_run(folder, call, what, status, err, new_pages, other_runs_whole=False):
    problems = []
    if call == "close" and status == 0 and err == "" and all_new(folder, new_pages):
        return problems
    if what.startswith("SIG"):
        expected_status, message = 128 + getattr(signal, what), None
    elif what == "EINTR":
        expected_status, message = 0, None
    else:
        reason = re.escape(os.strerror(getattr(errno, what)))
        expected_status = 1
        message = r"^chromark-convert: cannot (read|write) ('[^']+'|standard input): " + reason + r"\n$"
    if status != expected_status:
        problems.append("exit status %d, not %d" % (status, expected_status))
    if message is None and err != "":
        problems.append("standard error %r" % err)
    if message is not None and not re.match(message, err):
        problems.append("standard error %r" % err)
    for root, _, names in os.walk(folder):
        problems += ["left behind: %s" % name for name in names if name.endswith(".tmp")]
    for page, new in new_pages.items():
        path = os.path.join(folder, page)
        if not os.path.exists(path):
            if page in OLD_PAGES or what == "EINTR":
                problems.append("%s is gone" % page)
            continue
        with open(path, "rb") as f:
            content = f.read()
        if content == new or (other_runs_whole and status != 0 and ends_whole(content, new)):
            continue
        if page in OLD_PAGES and what != "EINTR":
            text, mode = OLD_PAGES[page]
            if content != text.encode():
                problems.append("%s is neither the old page nor the new one (%d bytes)" % (page, len(content)))
            elif os.stat(path).st_mode & 0o7777 != mode:
                problems.append("%s lost its mode" % page)
            continue
        problems.append("%s is not the whole new page (%d bytes of %d)" % (page, len(content), len(new)))
    return problems


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, how in RUNS.items():
            new_pages = reference_pages(how)
            for call, what in how.get("faults", FAULTS):
                row = "%s %s %s" % (name, call, what)
                if not ROWS.search(row):
                    continue
                hits = 0
                for n in range(1, 1000):
                    folder = os.path.join(scratch, "%s-%d" % (row.replace(" ", "-"), n))
                    make(folder)
                    log = os.path.join(scratch, "log")
                    if os.path.exists(log):
                        os.remove(log)
                    status, err = run(folder, how, "%s %d %s" % (call, n, what), log)
                    if not os.path.exists(log):
                        break
                    hits += 1
                    for problem in check_run(folder, call, what, status, err, new_pages, "tree" in how):
                        failures.append("%s at call %d: %s" % (row, n, problem))
                    shutil.rmtree(folder)
                if hits == 0:
                    failures.append("%s: the run makes no such call" % row)
                print("%-30s %2d calls failed in turn" % (row, hits))
        for kind, call, n, what in LARGE_PAGE:
            row = "large %s page %s %d %s" % (kind, call, n, what)
            if not ROWS.search(row):
                continue
            problems = check_large_page(scratch, kind, call, n, what)
            failures += ["%s: %s" % (row, problem) for problem in problems]
            print("%-30s %s" % (row, "ended where it was" if not problems else "went on"))
    for failure in failures:
        print("FAIL: " + failure)
    print("fault injection: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
