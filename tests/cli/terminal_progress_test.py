#!/usr/bin/env python3
"""chromark-convert's progress line, on a real pseudo-terminal.

Runs the converter over a folder with standard error (and in one case
standard output too) on a pseudo-terminal, replays what reached the terminal
the way a terminal shows it (a carriage return goes back to the start of the
line), and checks what a person would see; then the same runs with standard
error not on a terminal, or quiet, where no progress may appear at all.

    terminal_progress_test.py CONVERTER
"""
import os
import re
import subprocess
import sys
import tempfile

converter = sys.argv[1]
failures = []

SUMMARY = re.compile(
    r"^chromark-convert: (\d+) files, \d+\.\d MiB in \d+\.\d\d s, \d+\.\d MiB/s(, (\d+) failed)?$")
# Terminal or not, after the summary when there is one.
PASSED_OVER = "chromark-convert: 2 files passed over: 2 without a known extension"
RUNNING = re.compile(r"chromark-convert: \d+ of (\d+) files, \d+\.\d of (\d+\.\d) MiB, \d+\.\d MiB/s")


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, stdout_on_terminal=False, stderr_on_terminal=True):
    """Runs the converter; returns (exit status, terminal bytes, stdout, stderr)."""
    master, slave = os.openpty()
    out = subprocess.PIPE if not stdout_on_terminal else slave
    err = slave if stderr_on_terminal else subprocess.PIPE
    process = subprocess.Popen([converter] + args, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    os.close(slave)
    shown = b""
    while True:
        try:
            block = os.read(master, 65536)
        except OSError:  # the last writer closed the terminal
            break
        if not block:
            break
        shown += block
    os.close(master)
    stdout = process.stdout.read() if process.stdout else b""
    stderr = process.stderr.read() if process.stderr else b""
    status = process.wait()
    return status, shown.decode(), stdout.decode(), stderr.decode()


def screen(raw):
    """The lines a terminal shows for raw output, trailing blanks dropped."""
    lines, line, column = [], [], 0
    for char in raw:
        if char == "\r":
            column = 0
        elif char == "\n":
            lines.append("".join(line).rstrip())
            line, column = [], 0
        else:
            if column < len(line):
                line[column] = char
            else:
                line.append(char)
            column += 1
    if line:
        lines.append("".join(line).rstrip())
    return lines


with tempfile.TemporaryDirectory() as scratch:
    tree = os.path.join(scratch, "src")
    os.makedirs(os.path.join(tree, "sub"))
    pages = set()
    for i in range(40):
        source = os.path.join(tree, "sub" if i % 2 else "", "f%02d.c" % i)
        with open(source, "w") as f:
            f.write("int f%d(void) { return %d; } /* %s */\n" % (i, i, "x" * 3000))
        pages.add(source + ".html")
    # A source that cannot be read: its error must stand on a line of its own.
    dead = os.path.join(tree, "dead.c")
    os.symlink("nowhere.c", dead)
    error = "chromark-convert: cannot read '%s': a dangling link (to 'nowhere.c')" % dead
    # Files that are no sources by name: the summary counts them, pages
    # apart.
    for name in ("notes.txt", "Makefile", os.path.join("sub", "old.c.html")):
        with open(os.path.join(tree, name), "w") as f:
            f.write("not a source\n")

    # Standard error on the terminal, the page list into a pipe (a script).
    status, shown, stdout, _ = run(["-j", "2", tree])
    lines = screen(shown)
    check(status == 1, "exit status %d, not 1" % status)
    check(set(stdout.splitlines()) == pages and len(stdout.splitlines()) == 40, "standard output is not the page list")
    check(len(lines) == 3 and error in lines and lines[-1] == PASSED_OVER, "terminal shows %r" % lines)
    final = SUMMARY.match(lines[-2]) if len(lines) > 1 else None
    check(final is not None and final.group(1) == "41" and final.group(3) == "1",
          "the line before the last is no summary: %r" % lines)
    running = RUNNING.findall(shown)
    check(len(running) >= 1 and all(total == "41" for total, _ in running), "no progress line while running")
    check(all(mib == "0.1" for _, mib in running), "total MiB is not that of the sources: %r" % running)
    check("\r" in shown, "the line is not rewritten in place")

    # Both streams on the terminal: every page path on a line of its own,
    # never run together with the progress line.
    status, shown, _, _ = run([tree], stdout_on_terminal=True)
    lines = screen(shown)
    check(set(lines[:-2]) == pages | {error} and len(lines) == 43, "mixed terminal shows %r" % lines[:5])
    check(len(lines) > 1 and SUMMARY.match(lines[-2]) is not None and lines[-1] == PASSED_OVER,
          "mixed terminal ends with %r" % lines[-2:])

    # Standard error not a terminal: no progress, but the error and what
    # was passed over.
    status, shown, stdout, stderr = run([tree], stderr_on_terminal=False)
    check(stderr == error + "\n" + PASSED_OVER + "\n", "standard error off a terminal holds %r" % stderr[:200])
    check(len(stdout.splitlines()) == 40, "pages not listed off a terminal")

    # Quiet: the error alone, even on a terminal; no page names, no count.
    status, shown, stdout, _ = run(["-q", tree])
    check(screen(shown) == [error], "quiet terminal shows %r" % screen(shown))
    check(stdout == "" and status == 1, "quiet run printed pages or exited %d" % status)

    # A single file has no progress to show.
    one = sorted(pages)[0][: -len(".html")]
    status, shown, stdout, _ = run([one])
    check(shown == "" and stdout == one + ".html\n" and status == 0, "single file shows %r" % shown)

for failure in failures:
    print("FAIL:", failure)
print("terminal progress: %s" % ("ok" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
