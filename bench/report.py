#!/usr/bin/env python3
"""The benchmark's measuring and its table, for bench/run.sh.

    report.py FIGURES measure "NAME..." RUNS COMMAND... [--then COMMAND...]...
    report.py FIGURES quiet NAME
    report.py FIGURES note KEY VALUE
    report.py FIGURES dialog < LINES
    report.py FIGURES table

run.sh decides what is measured and in which order; this program runs each
measurement through chromark-measure and keeps the figures in FIGURES (a
JSON file that run.sh starts afresh), and at the end prints the table with
the goals of GOALS below. Settings come from run.sh's environment.
"""

import json
import os
import subprocess
import sys
import time
from collections import namedtuple
from pathlib import Path

MIB = 1048576
PEERS = ("source-highlight", "highlight", "pygmentize")
PYGMENTIZE = "/usr/bin/pygmentize"

# What the table's end checks, in its order: the figure (as the table works
# it out), the goal and on which side of it the figure must stay, and the
# line that says so. Figures with {where} are checked for each tree measured
# (the disk, and a tmpfs where there is one), the two lines of one tree
# together; the fastest peers follow them, for reference only.
Goal = namedtuple("Goal", "figure direction goal text")
GOALS = (
    Goal("floor.c", "<=", 1.3, "c: ours over the floor {v} (goal <= {goal})"),
    Goal("floor.java", "<=", 1.3, "java: ours over the floor {v} (goal <= {goal})"),
    Goal("floor.util", "<=", 1.5, "util: ours over the floor {v} (goal <= {goal})"),
    Goal("tree_over_floor.{where}", "<=", 1.3, "header tree, {where}: -j 1 over the floor {v} (goal <= {goal})"),
    Goal("tree_speedup.{where}", ">=", 1.6, "header tree, {where}: -j 1 over -j 2 {v} (goal >= {goal})"),
    Goal("big_peak_mib", "<=", 16, "{big_mib} MiB source in {v} MiB resident (goal < {goal})"),
)


def div(a, b):
    """a / b as the table prints it; 0 when b is not above 0."""
    a, b = float(a), float(b)
    return "%.4f" % (a / b if b > 0 else 0)


def mib_of(path):
    return "%.3f" % (os.stat(path).st_size / MIB)


def row(*cells):
    print("%-34s %9s %9s %9s %10s  %s" % cells)


def verdict(value, goal, direction):
    """"met", or how far the figure is from its goal."""
    value, goal = float(value), float(goal)
    met = value >= goal if direction == ">=" else value <= goal
    if met:
        return "met"
    short = abs(value - goal)
    return "NOT met, %.2f %s it (%.0f %%)" % (short, "short of" if direction == ">=" else "over", 100 * short / goal)


class Figures:
    def __init__(self, path):
        self.path = Path(path)
        self.data = json.loads(self.path.read_text()) if self.path.exists() else {}
        self.data.setdefault("measured", {})
        self.data.setdefault("notes", {})
        self.data.setdefault("dialog", {})

    def save(self):
        self.path.write_text(json.dumps(self.data, indent=1, sort_keys=True) + "\n")

    def wall(self, name):
        return self.data["measured"][name][0]

    def cpu(self, name):
        return self.data["measured"][name][1]

    def peak(self, name):
        return self.data["measured"][name][2]

    def note(self, key, default=None):
        return self.data["notes"].get(key, default)


def fail(message):
    print("bench: " + message, file=sys.stderr)
    sys.exit(1)


def measure(figures, names, runs, command):
    """Wall seconds, processor seconds and peak KiB of each command, one
    name for each; several commands (joined by --then) take turns run by run."""
    names = names.split()
    done = subprocess.run([os.environ["MEASURE"], runs] + command, stdout=subprocess.PIPE, text=True)
    lines = done.stdout.splitlines()
    if done.returncode != 0 or len(lines) != len(names):
        fail(" ".join(names) + " failed")
    for name, line in zip(names, lines):
        figures.data["measured"][name] = line.split()


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()


def quiet(figures, name):
    """Other work on the machine slows every row, and takes the second core
    that -j 2 needs; with CHROMARK_BENCH_QUIET_LOAD set, wait for a quieter
    moment. The load average then goes into the table under NAME."""
    limit = os.environ.get("QUIET_LOAD", "")
    if limit:
        waited, most = 0, int(os.environ.get("QUIET_WAIT", "600"))
        while float(load_average()[0]) >= float(limit):
            if waited >= most:
                print("bench: the load average stayed at %s; measuring anyway" % load_average()[0], file=sys.stderr)
                break
            time.sleep(10)
            waited += 10
    figures.data["notes"][name] = " ".join(load_average()[:3])


def dialog(figures):
    """chromark-dialog-bench's "name value" lines."""
    for line in sys.stdin.read().replace("\r", "").splitlines():
        if line.strip():
            name, value = line.split(None, 1)
            figures.data["dialog"][name] = value.strip()


def command_output(command):
    try:
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    except OSError:
        return ""


def peer_versions():
    source_highlight = " ".join(command_output(["source-highlight", "--version"]).splitlines()[0].split())
    highlight = next(
        (line.strip() for line in command_output(["highlight", "--version"]).splitlines()
         if "highlight version" in line.lower()), "")
    pygments = command_output([PYGMENTIZE, "-V"]).strip().split(", (c)")[0]
    return "%s; %s; %s" % (source_highlight, highlight, pygments)


def corpus_rows(figures, derived, lang, title, mib, slice_mib):
    ours, floor = lang + ".ours", lang + ".floor"
    ours_per, ours_cpu_per = div(figures.wall(ours), mib), div(figures.cpu(ours), mib)
    print()
    print(title)
    row("", "MiB", "wall s", "cpu s", "wall s/MiB", "ratio")
    row("chromark-convert", mib, figures.wall(ours), figures.cpu(ours), ours_per, "")
    derived["floor." + lang] = div(figures.wall(ours), figures.wall(floor))
    row("floor (cat source; cat page-size)", mib, figures.wall(floor), figures.cpu(floor),
        div(figures.wall(floor), mib),
        "ours/floor %s (cpu %s)" % (derived["floor." + lang], div(figures.cpu(ours), figures.cpu(floor))))
    if slice_mib is None:
        return
    fastest = None
    for peer in PEERS:
        key = lang + "." + peer
        per, cpu_per = div(figures.wall(key), slice_mib), div(figures.cpu(key), slice_mib)
        row(peer + " (slice)", slice_mib, figures.wall(key), figures.cpu(key), per,
            "peer/ours %s (cpu %s)" % (div(per, ours_per), div(cpu_per, ours_cpu_per)))
        if fastest is None or float(per) < float(fastest[1]):
            fastest = (peer, per)
    derived["fastest." + lang] = (fastest[0], div(fastest[1], ours_per))


def syscall_rows(path):
    """The system calls that took most of strace -c's time, with their time per call."""
    rows = []
    try:
        lines = Path(path).read_text().splitlines()
    except OSError:
        return rows
    for line in lines:
        fields = line.split()
        if len(fields) >= 5 and fields[0].replace(".", "", 1).isdigit():
            rows.append("    %-12s %6d calls %8s us/call %6s%% of system-call time"
                        % (fields[-1], int(fields[3]), fields[2], fields[0]))
    return rows[:5]


def dialog_rows(figures):
    d = figures.data["dialog"]
    small_kib = "%.1f" % (os.stat(figures.note("dialog_small_source")).st_size / 1024)
    large_per_file = div(d["large.converter_s"], d["large.rows"])
    print()
    print("The dialog's batch under Wine (win64 build), load average before it " + figures.note("load_dialog"))
    row("", "rows", "batch s", "pauses s", "converter s", "batch/(pauses+converter)")
    row("small files (%s KiB each)" % small_kib, d["small.rows"], d["small.batch_s"], d["small.pauses_s"],
        d["small.converter_s"], d["small.overhead_ratio"])
    row("C corpus copies (%s MiB each)" % mib_of(figures.note("c_corpus")), d["large.rows"], d["large.batch_s"],
        d["large.pauses_s"], d["large.converter_s"], d["large.overhead_ratio"])
    print("  A 25 ms pause lasts %s ms here." % d["sleep_25_ms.actual_ms"])
    print("  Round trip of a message sent to the dialog from another thread: idle p50 %s ms, p99 %s ms;"
          % (d["idle.round_trip_p50_ms"], d["idle.round_trip_p99_ms"]))
    print("  during the large batch (%s samples) p50 %s ms, p99 %s ms, max %s ms; one large file converts in %.0f ms."
          % (d["busy.samples"], d["busy.round_trip_p50_ms"], d["busy.round_trip_p99_ms"],
             d["busy.round_trip_max_ms"], float(large_per_file) * 1000))
    return "%.1f" % (float(large_per_file) * 1000)


def table(figures):
    env = os.environ
    note = figures.note
    trees = note("trees").split()
    derived = {}
    print("chromark-convert benchmark, %s, %d cores, load average before %s, after %s"
          % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), os.cpu_count(), note("load_before"),
             note("load_after")))
    print("peers: " + peer_versions())
    print("Seconds are medians of %s runs (peers: %s); the converter and its floor take turns run by run;"
          " the peers convert a %s KiB slice from the start of each corpus and their time is scaled per MiB."
          % (env["RUNS"], env["PEER_RUNS"], env["SLICE_KIB"]))
    corpus_rows(figures, derived, "c", "C corpus: system headers", mib_of(note("c_corpus")), mib_of(note("c_slice")))
    corpus_rows(figures, derived, "java", "Java corpus: %s, java.base" % env["JDK_SOURCE_PACKAGE"],
                mib_of(note("java_corpus")), mib_of(note("java_slice")))
    corpus_rows(figures, derived, "util", "Comment-heavy Java: java.util and its subpackages in one source",
                mib_of(note("util_corpus")), None)
    print()
    print("Tree of %s small headers (%s MiB), load average before it %s"
          % (env["TREE_FILES"], note("tree_mib"), note("load_tree")))
    row("", "", "wall s", "cpu s", "", "ratio")
    row("chromark-convert -j 1", "", figures.wall("tree.j1"), figures.cpu("tree.j1"), "", "")
    row("chromark-convert -j 2", "", figures.wall("tree.j2"), figures.cpu("tree.j2"), "",
        "j1/j2 " + div(figures.wall("tree.j1"), figures.wall("tree.j2")))
    print()
    print("Header tree: %s files in %s folders (%s MiB), every page replaced, load average before it %s"
          % (note("headers_files"), note("headers_folders"), note("headers_mib"), note("load_headers")))
    row("", "", "wall s", "cpu s", "", "ratio")
    for where in trees:
        j1, j2, floor = ("headers.%s.%s" % (where, kind) for kind in ("j1", "j2", "floor"))
        derived["tree_over_floor." + where] = div(figures.wall(j1), figures.wall(floor))
        derived["tree_speedup." + where] = div(figures.wall(j1), figures.wall(j2))
        row("chromark-convert -j 1, " + where, "", figures.wall(j1), figures.cpu(j1), "",
            "j1/floor " + derived["tree_over_floor." + where])
        row("chromark-convert -j 2, " + where, "", figures.wall(j2), figures.cpu(j2), "",
            "j1/j2 " + derived["tree_speedup." + where])
        row("floor (read; write page-size), " + where, "", figures.wall(floor), figures.cpu(floor), "", "")
        d1 = "headers.%s.d1" % where
        row("chromark-convert -j 1 -d DIR, " + where, "", figures.wall(d1), figures.cpu(d1), "",
            "d1/j1 " + div(figures.wall(d1), figures.wall(j1)))
    syscalls = syscall_rows(note("strace", ""))
    if syscalls:
        print("  System calls of one -j 1 run on the disk (strace -c; strace slows each call):")
        print("\n".join(syscalls))
    print()
    print("Peak resident memory of chromark-convert")
    derived["big_peak_mib"] = div(figures.peak("big.ours"), 1024)
    big_mib = "%.3f" % (int(note("big_bytes")) / MIB)
    row("C corpus", mib_of(note("c_corpus")), "", "", "", div(figures.peak("c.ours"), 1024) + " MiB")
    row("one big source", big_mib, figures.wall("big.ours"), figures.cpu("big.ours"), "",
        derived["big_peak_mib"] + " MiB")
    dialog_file_ms = dialog_rows(figures) if figures.data["dialog"] else None
    print()
    print("Goals")
    def check(goal, where=None):
        value = derived[goal.figure.format(where=where)]
        text = goal.text.format(v=value, goal=goal.goal, where=where, big_mib=big_mib)
        print("  %s: %s" % (text, verdict(value, goal.goal, goal.direction)))

    per_tree = [goal for goal in GOALS if "{where}" in goal.figure]
    for goal in GOALS:
        if goal not in per_tree:
            check(goal)
        elif goal is per_tree[0]:
            for where in trees:
                for tree_goal in per_tree:
                    check(tree_goal, where)
            for lang in ("c", "java"):
                peer, ratio = derived["fastest." + lang]
                print("  %s (for reference): fastest peer %s takes %s x our time per MiB" % (lang, peer, ratio))
    if dialog_file_ms is not None:
        longest = figures.data["dialog"]["busy.round_trip_max_ms"]
        print("  dialog: longest round trip during the batch %s ms against %s ms for one file"
              " (never behind a conversion): %s" % (longest, dialog_file_ms, verdict(longest, dialog_file_ms, "<=")))


def main(argv):
    if len(argv) < 3:
        fail("usage: report.py FIGURES measure|quiet|note|dialog|table ...")
    figures = Figures(argv[1])
    command, args = argv[2], argv[3:]
    if command == "measure" and len(args) >= 3:
        measure(figures, args[0], args[1], args[2:])
    elif command == "quiet" and len(args) == 1:
        quiet(figures, args[0])
    elif command == "note" and len(args) == 2:
        figures.data["notes"][args[0]] = args[1]
    elif command == "dialog" and not args:
        dialog(figures)
    elif command == "table" and not args:
        table(figures)
        return
    else:
        fail("report.py: unknown command " + " ".join(argv[2:]))
    figures.save()


if __name__ == "__main__":
    main(sys.argv)
