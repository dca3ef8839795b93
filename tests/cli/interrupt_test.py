#!/usr/bin/env python3
"""chromark-convert stopped from outside leaves nothing behind.

Converts a large generated tree once into a folder of reference pages, then
runs over the tree again and again, each time stopped at another point:
SIGINT or SIGTERM once the first, the 200th or the 1,500th page is listed
on standard output (the converter cannot run far ahead of a reader that has
stopped reading, so each signal falls in the middle of the run), and a pipe
into `head -1`; and a run that waits for standard input, stopped by SIGINT. After each run: the exit status is 128 + the signal, no
temporary file is left anywhere, every page that exists is the reference
page byte for byte, every page listed exists, and the progress line on the
terminal was ended with a newline. Then one large page stopped in its
middle, and a run waiting for a named pipe's writer.

    interrupt_test.py CONVERTER
"""
import filecmp
import os
import pty
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

converter = sys.argv[1]
failures = []
FILES = 4000


def check(condition, what):
    if not condition:
        failures.append(what)


def make_tree(root):
    for i in range(FILES):
        folder = os.path.join(root, "d%02d" % (i % 40))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%04d.c" % i), "w") as f:
            for line in range(60 + i % 50):
                f.write("int f%d_%d(char *s) { return s[%d] == '\\n'; } /* %s */\n" % (i, line, line, "x" * (i % 30)))


def pages_and_leftovers(root):
    pages, leftovers = [], []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(".html"):
                pages.append(os.path.join(folder, name))
            elif name.endswith(".tmp"):
                leftovers.append(os.path.join(folder, name))
    return pages, leftovers


def default_signals():
    # Whatever the test runner ignores, the converter starts as a shell
    # would start it in the foreground.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(number, signal.SIG_DFL)


def drain(master, into):
    while True:
        try:
            block = os.read(master, 65536)
        except OSError:
            break
        if not block:
            break
        into.append(block)


def stopped_run(tree, number, after_lines):
    """Runs over tree with stderr on a terminal and sends signal number once
    after_lines pages are listed; returns (status, pages listed, terminal)."""
    master, slave = pty.openpty()
    process = subprocess.Popen([converter, "-j", "2", tree], stdout=subprocess.PIPE, stderr=slave,
                               stdin=subprocess.DEVNULL, preexec_fn=default_signals)
    os.close(slave)
    shown = []
    reader = threading.Thread(target=drain, args=(master, shown))
    reader.start()
    listed = []
    for line in process.stdout:
        listed.append(line.decode().rstrip("\n"))
        if len(listed) == after_lines:
            process.send_signal(number)
            break
    listed += [line.decode().rstrip("\n") for line in process.stdout]
    status = process.wait()
    reader.join()
    os.close(master)
    return status, listed, b"".join(shown)


def verify(tree, reference, listed, what):
    pages, leftovers = pages_and_leftovers(tree)
    check(not leftovers, "%s: left behind %s" % (what, leftovers[:3]))
    wrong = [page for page in pages
             if not filecmp.cmp(page, os.path.join(reference, os.path.relpath(page, tree)), shallow=False)]
    check(not wrong, "%s: pages not whole: %s" % (what, wrong[:3]))
    missing = [page for page in listed if page and not os.path.exists(page)]
    check(not missing, "%s: listed but missing: %s" % (what, missing[:3]))
    check(len(pages) < FILES, "%s: the run was not stopped before its end (%d pages)" % (what, len(pages)))
    for page in pages:
        os.remove(page)


with tempfile.TemporaryDirectory() as scratch:
    tree = os.path.join(scratch, "tree")
    reference = os.path.join(scratch, "reference")
    make_tree(tree)
    status = subprocess.run([converter, "-q", "-d", reference, tree]).returncode
    check(status == 0, "the reference run exited %d" % status)

    for number, expected in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
        for after in (1, 200, 1500):
            what = "%s after %d pages" % (signal.Signals(number).name, after)
            status, listed, shown = stopped_run(tree, number, after)
            check(status == expected, "%s: exit status %d, not %d" % (what, status, expected))
            check(shown.endswith(b"\n") and b"chromark-convert: " in shown,
                  "%s: the progress line was not ended: %r" % (what, shown[-120:]))
            verify(tree, reference, listed, what)

    # A reader that goes away: the next page name meets a closed pipe.
    process = subprocess.run(["bash", "-c", 'set -o pipefail; "$0" -j 2 "$1" | head -1; exit "${PIPESTATUS[0]}"',
                              converter, tree], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=default_signals)
    listed = process.stdout.decode().splitlines()
    check(process.returncode == 128 + signal.SIGPIPE, "| head -1: exit status %d" % process.returncode)
    check(process.stderr == b"", "| head -1: standard error %r" % process.stderr[:200])
    check(len(listed) == 1, "| head -1 printed %r" % listed)
    verify(tree, reference, listed, "| head -1")

    # Standard input that never ends (a terminal nobody types at): the read
    # that waits is given up. The signal goes once the converter waits in
    # that read, as the kernel shows it.
    reader, writer = os.pipe()
    process = subprocess.Popen([converter, "-"], stdin=reader, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=default_signals)
    os.close(reader)
    os.write(writer, b"int x;\n")
    waiting = False
    for _ in range(100000):
        try:
            with open("/proc/%d/wchan" % process.pid) as f:
                waiting = "pipe" in f.read()
        except OSError:
            break
        if waiting:
            break
    check(waiting, "standard input: the converter never waited in its read")
    process.send_signal(signal.SIGINT)
    try:
        out, err = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    os.close(writer)
    check(process.returncode == 130, "standard input: exit status %d, not 130" % process.returncode)
    check(out == b"" and err == b"", "standard input: wrote %r and %r" % (out[:80], err[:200]))

    # One large page: the signal ends it where it is, not once it is
    # written. The source is sparse (2 GiB that take no room) and starts
    # with a byte that is no UTF-8, so the page is begun at once; the signal
    # goes once the temporary page has grown past 1 MiB. A converter that
    # finished the page first would run into the file-size limit instead.
    big = os.path.join(scratch, "big.c")
    with open(big, "wb") as f:
        f.write(b"\xff int x;\n")
    os.truncate(big, 2 << 30)
    with open(big + ".html", "w") as f:
        f.write("old page\n")

    def limited():
        default_signals()
        resource.setrlimit(resource.RLIMIT_FSIZE, (256 << 20, 256 << 20))

    process = subprocess.Popen([converter, big], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=limited)
    grown = False
    while not grown and process.poll() is None:
        grown = any(name.endswith(".tmp") and os.path.getsize(os.path.join(scratch, name)) > 1 << 20
                    for name in os.listdir(scratch))
    check(grown, "large page: no temporary page grew (exit status %s)" % process.returncode)
    signalled = time.monotonic()
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=120)
    took = time.monotonic() - signalled
    check(process.returncode == 130, "large page: exit status %d, not 130" % process.returncode)
    check(took < 10, "large page: %.1f s from the signal to the end" % took)
    check(out == b"" and err == b"", "large page: wrote %r and %r" % (out[:80], err[:200]))
    check(open(big + ".html").read() == "old page\n", "large page: the old page changed")
    check(not [name for name in os.listdir(scratch) if name.endswith(".tmp")], "large page: temporary left")
    os.remove(big)

    # A named pipe nobody writes to: the converter waits in its opening, and
    # a signal ends the wait without a word.
    fifo = os.path.join(scratch, "f.c")
    os.mkfifo(fifo)
    process = subprocess.Popen([converter, fifo], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=default_signals)
    waiting = False
    for _ in range(100000):
        try:
            with open("/proc/%d/wchan" % process.pid) as f:
                waiting = any(word in f.read() for word in ("partner", "fifo"))
        except OSError:
            break
        if waiting:
            break
    check(waiting, "named pipe: the converter never waited in its opening")
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=30)
    check(process.returncode == 130, "named pipe: exit status %d, not 130" % process.returncode)
    check(out == b"" and err == b"", "named pipe: wrote %r and %r" % (out[:80], err[:200]))

for failure in failures:
    print("FAIL:", failure)
print("interrupt: %s" % ("ok" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
