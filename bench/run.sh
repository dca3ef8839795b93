#!/usr/bin/env bash
# The speed benchmark: chromark-convert against the floor of merely copying
# the bytes (reading the source, writing a file of the page's size), on one
# large C source, one large Java source and one of Javadoc-heavy java.util;
# on a real tree (a copy of this machine's C and C++ headers) with one and two
# workers, on the disk and on a tmpfs; against the converters people use
# instead (GNU source-highlight, highlight, Pygments); and its peak memory.
# One command, one table, the goals at its end:
#
#     bench/run.sh
#
# It installs what it lacks from Debian's packages (the peers, unzip, the
# compiler), builds the native release converter, rebuilds its inputs
# under bench/corpus/ (never committed) and prints the table, which it also
# keeps in bench/out/results.txt. Not part of the tests.
#
# Settings, from the environment:
#   CHROMARK_BENCH_BUILD   build folder (default: build/bench)
#   CHROMARK_BENCH_RUNS    runs per measurement of our converter and the floor (default 9)
#   CHROMARK_BENCH_PEER_RUNS  runs per peer measurement (default 3)
#   CHROMARK_BENCH_SLICE_KIB  size of the slice the peers convert (default 1024)
#   CHROMARK_BENCH_WIN_BUILD  build folder of the Windows benchmark (default: build/bench-win64)
#   CHROMARK_BENCH_DIALOG_ROWS  small files in the dialog's batch (default 200)
#   CHROMARK_BENCH_DIALOG_LARGE  copies of the C corpus in the dialog's second batch (default 4)
#   CHROMARK_BENCH_TMPFS   a tmpfs folder for the tree's second copy (default /dev/shm)
#   CHROMARK_BENCH_QUIET_LOAD  if set (say 0.5), wait up to CHROMARK_BENCH_QUIET_WAIT
#                          seconds (default 600) for the one-minute load average to
#                          fall below it before measuring: -j 2 needs both cores
#
# With --no-dialog it leaves out the dialog's batch under Wine (which needs
# the Windows cross-compiler and Wine from scripts/install-deps.sh).
set -euo pipefail

source "$(dirname "$0")/../scripts/common.sh" bench
ROOT=$here
BUILD=${CHROMARK_BENCH_BUILD:-$ROOT/build/bench}
CORPUS=$ROOT/bench/corpus
OUT=$ROOT/bench/out
RUNS=${CHROMARK_BENCH_RUNS:-9}
PEER_RUNS=${CHROMARK_BENCH_PEER_RUNS:-3}
SLICE_KIB=${CHROMARK_BENCH_SLICE_KIB:-1024}
WIN_BUILD=${CHROMARK_BENCH_WIN_BUILD:-$ROOT/build/bench-win64}
DIALOG_ROWS=${CHROMARK_BENCH_DIALOG_ROWS:-200}
DIALOG_LARGE=${CHROMARK_BENCH_DIALOG_LARGE:-4}
QUIET_LOAD=${CHROMARK_BENCH_QUIET_LOAD:-}
QUIET_WAIT=${CHROMARK_BENCH_QUIET_WAIT:-600}
TMPFS=${CHROMARK_BENCH_TMPFS:-/dev/shm}

MIB=1048576
C_CORPUS_MIB=20
JAVA_CORPUS_MIB=5
BIG_SOURCE_MIB=200
TREE_FILES=2000
JDK_SOURCE_PACKAGE=openjdk-17-source
# What bench/report.py reads of these.
export RUNS PEER_RUNS SLICE_KIB TREE_FILES JDK_SOURCE_PACKAGE QUIET_LOAD QUIET_WAIT

# --- What the benchmark needs ----------------------------------------------

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    command -v source-highlight >/dev/null || missing+=(source-highlight)
    command -v highlight >/dev/null || missing+=(highlight)
    [ -x /usr/bin/pygmentize ] || missing+=(python3-pygments)
    command -v unzip >/dev/null || missing+=(unzip)
    command -v cmake >/dev/null || missing+=(cmake)
    command -v g++ >/dev/null || missing+=(g++)
    command -v strace >/dev/null || missing+=(strace)
    [ ${#missing[@]} -eq 0 ] && return
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    build_tree bench-build "$BUILD" -S "$ROOT" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCHROMARK_TESTS=OFF -- \
        chromark-convert chromark-measure chromark-tree-floor
    CONVERT=$BUILD/bin/chromark-convert
    export MEASURE=$BUILD/bin/chromark-measure
    TREE_FLOOR=$BUILD/bin/chromark-tree-floor
}

# --- Inputs ----------------------------------------------------------------

# The files found under $1 with the name pattern $2, in name order,
# concatenated into $3 until it holds at least $4 MiB.
concatenate_until() {
    local folder=$1 pattern=$2 target=$3 limit=$(($4 * MIB))
    # awk reads the whole list (no early exit) so that nothing upstream dies
    # of a closed pipe.
    find "$folder" -type f -name "$pattern" -printf '%s\t%p\n' | LC_ALL=C sort -t $'\t' -k2 |
        awk -F'\t' -v limit="$limit" 'size < limit { print $2; size += $1 }' |
        tr '\n' '\0' | xargs -0 cat >"$target"
    [ "$(stat -c %s "$target")" -ge "$limit" ] || die "not enough text under $folder for $target"
}

# The first $3 KiB of $1 in $2, ending at a line end.
slice() {
    head -c $(($3 * 1024)) "$1" | head -n -1 >"$2"
}

make_c_corpus() {
    concatenate_until /usr/include '*.h' "$CORPUS/c/headers.h" "$C_CORPUS_MIB"
    slice "$CORPUS/c/headers.h" "$CORPUS/c/slice.h" "$SLICE_KIB"
}

# Real Java: the class library sources that Debian ships in
# openjdk-17-source, taken from the package file itself (apt-get download),
# so that no JDK has to be installed. The package holds src.zip as a file
# under /usr/lib/jvm/openjdk-17/lib/, while the JDK's own lib/src.zip is a
# link that may point nowhere (it names /usr/lib/jvm/openjdk-17/src.zip):
# the archive is found in the package's listing as a regular file, wherever
# it lies.
make_java_corpus() {
    local jdk=$CORPUS/jdk
    if [ ! -d "$jdk/src/java.base" ]; then
        mkdir -p "$jdk/src"
        if ! (cd "$jdk" && apt-get download "$JDK_SOURCE_PACKAGE" >/dev/null 2>&1); then
            # A fresh machine may not have read the package lists yet.
            as_root apt-get update -qq
            (cd "$jdk" && apt-get download "$JDK_SOURCE_PACKAGE" >/dev/null) ||
                die "cannot download $JDK_SOURCE_PACKAGE"
        fi
        local package member
        package=$(ls "$jdk"/${JDK_SOURCE_PACKAGE}_*.deb | tail -n1)
        member=$(dpkg-deb -c "$package" | awk '$1 ~ /^-/ && $NF ~ /\/src\.zip$/ { print $NF; exit }')
        [ -n "$member" ] || die "no src.zip file in $package"
        dpkg-deb --fsys-tarfile "$package" | tar -xO "$member" >"$jdk/src.zip"
        unzip -q -o "$jdk/src.zip" 'java.base/java/*' -d "$jdk/src"
        rm -f "$jdk/src.zip"
    fi
    concatenate_until "$jdk/src/java.base" '*.java' "$CORPUS/java/library.java" "$JAVA_CORPUS_MIB"
    slice "$CORPUS/java/library.java" "$CORPUS/java/slice.java" "$SLICE_KIB"
    # Comment-heavy Java: every source of java.util and its subpackages, in
    # one file; about half of it is Javadoc.
    find "$jdk/src/java.base/java/util" -type f -name '*.java' | LC_ALL=C sort | tr '\n' '\0' |
        xargs -0 cat >"$CORPUS/util/util.java"
}

# A real tree: a copy of this machine's C and C++ headers (every file with a
# source's name under /usr/include, about 7,000 in 800 folders), once on the
# disk of the checkout and once on a tmpfs, where no disk is involved.
make_header_tree() {
    local copy
    for copy in "$CORPUS/headers" ${TMPFS_TREE:+"$TMPFS_TREE"}; do
        rm -rf "$copy"
        mkdir -p "$copy"
        (cd /usr/include && find . -type f \( -name '*.h' -o -name '*.c' -o -name '*.cpp' -o -name '*.java' \) |
            LC_ALL=C sort | tar -cf - -T -) | tar -xf - -C "$copy"
    done
    HEADERS_FILES=$(find "$CORPUS/headers" -type f | wc -l)
    report note headers_files "$HEADERS_FILES"
    report note headers_folders "$(find "$CORPUS/headers" -type d | wc -l)"
    report note headers_mib "$(du -sb --apparent-size "$CORPUS/headers" | awk '{ printf "%.1f", $1 / 1048576 }')"
}

# 2,000 small headers (1 to 16 KiB), 100 to a folder.
make_tree() {
    rm -rf "$CORPUS/tree"
    local i=0 file folder number
    while IFS= read -r -d '' file; do
        printf -v folder '%s/tree/%02d' "$CORPUS" $((i / 100))
        printf -v number '%04d' "$i"
        [ -d "$folder" ] || mkdir -p "$folder"
        cp "$file" "$folder/$number-${file##*/}"
        i=$((i + 1))
    done < <(find /usr/include -type f -name '*.h' -size +1k -size -17k -print0 | LC_ALL=C sort -z |
        head -z -n "$TREE_FILES")
    [ "$i" -eq "$TREE_FILES" ] || die "only $i small headers found"
    report note tree_mib "$(du -sb --apparent-size "$CORPUS/tree" | awk '{ printf "%.1f", $1 / 1048576 }')"
}

make_big_source() {
    local big=$CORPUS/big/source.h
    : >"$big"
    while [ "$(stat -c %s "$big")" -lt $((BIG_SOURCE_MIB * MIB)) ]; do
        cat "$CORPUS/c/headers.h" >>"$big"
    done
}

# --- Measuring -------------------------------------------------------------

# report COMMAND...: bench/report.py over this run's figures, which measures
# (measure "NAME..." RUNS COMMAND... [--then COMMAND...]...: one name for each
# command, the commands taking turns run by run), waits for a quiet machine
# (quiet NAME, which keeps the load average under NAME), keeps what the table
# says of the inputs (note KEY VALUE) and prints the table (table).
report() { python3 "$ROOT/bench/report.py" "$OUT/figures.json" "$@"; }
measure() { report measure "$@" || exit 1; }

PYGMENTIZE=/usr/bin/pygmentize

# peers LANGUAGE SLICE: the three peers, HTML out, on the slice.
measure_peers() {
    local lang=$1 input=$2 out=$OUT/peer
    measure "$lang.source-highlight" "$PEER_RUNS" source-highlight -s "$lang" -f html -i "$input" -o "$out.sh.html"
    measure "$lang.highlight" "$PEER_RUNS" highlight -S "$lang" -O html -i "$input" -o "$out.hl.html"
    measure "$lang.pygmentize" "$PEER_RUNS" "$PYGMENTIZE" -l "$lang" -f html -o "$out.py.html" "$input"
}

# A tree with -j 1 and -j 2, and its floor: every source read and a
# page-sized file written beside it (the pages are there from a conversion
# before); and -j 1 with -d into a folder beside the tree on the same file
# system, whose pages are there from a run before too. The four take turns
# run by run, as the large sources do.
measure_tree() {
    local where=$1 tree=$2 pages=$2.pages
    "$CONVERT" -q --c -d "$pages" "$tree"
    measure "headers.$where.j1 headers.$where.j2 headers.$where.floor headers.$where.d1" "$RUNS" \
        "$CONVERT" -q --c -j 1 "$tree" --then "$CONVERT" -q --c -j 2 "$tree" --then "$TREE_FLOOR" "$tree" \
        --then "$CONVERT" -q --c -j 1 -d "$pages" "$tree"
    find "$tree" -name '*.floor' -delete
    rm -rf "$pages"
}

# Where the time of one -j 1 run over the tree goes in the kernel: the
# table shows the system calls that took most of it.
syscall_summary() {
    strace -f -c -o "$OUT/strace.txt" "$CONVERT" -q --c -j 1 "$1" >/dev/null 2>&1 || return 0
    report note strace "$OUT/strace.txt"
}

# Our converter on one source, and its floor: read the source and write a
# file the size of our page, with cat. The two take turns run by run, so that
# the state of the machine (other work, the page cache writing out) weighs on
# both alike; the page is there from a conversion before.
measure_with_floor() {
    local lang=$1 language=$2 source=$3
    "$CONVERT" -q "$language" "$source"
    measure "$lang.ours $lang.floor" "$RUNS" "$CONVERT" "$language" "$source" \
        --then sh -c 'cat "$1" >/dev/null && cat "$2" >"$3"' floor "$source" "$source.html" "$OUT/floor.html"
    rm -f "$OUT/floor.html"
}

# --- The dialog's batch under Wine ------------------------------------------

dialog_possible() {
    command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
        command -v Xvfb >/dev/null
}

# Runs chromark-dialog-bench under Wine; report.py keeps its "name value" lines.
measure_dialog() {
    build_tree bench-build "$WIN_BUILD" -S "$ROOT" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCHROMARK_TESTS=OFF -- chromark-dialog-bench
    # A header of a few KiB, the first of the tree.
    local first=("$CORPUS"/tree/00/0000-*)
    report note dialog_small_source "${first[0]}"
    (
        # shellcheck source=../scripts/wine-env.sh
        source "$ROOT/scripts/wine-env.sh"
        wine_env_start "$WIN_BUILD" >&2 || exit 1
        trap wine_env_stop EXIT
        wine "$WIN_BUILD/bin/chromark-dialog-bench.exe" "$(winepath -w "${first[0]}")" "$DIALOG_ROWS" \
            "$(winepath -w "$CORPUS/c/headers.h")" "$DIALOG_LARGE" </dev/null
    ) | report dialog || die "the dialog's batch failed"
}

main() {
    local with_dialog=1
    case "${1:-}" in
    --no-dialog) with_dialog= ;;
    "") ;;
    *) die "usage: bench/run.sh [--no-dialog]" ;;
    esac
    if [ -n "$with_dialog" ] && ! dialog_possible; then
        say "no Windows cross-compiler or Wine (scripts/install-deps.sh installs them): the dialog's batch is left out"
        with_dialog=
    fi
    install_missing
    build
    mkdir -p "$CORPUS"/{c,java,util,big} "$OUT"
    rm -f "$OUT/figures.json"
    TMPFS_TREE=
    if [ "$(stat -f -c %T "$TMPFS" 2>/dev/null)" = tmpfs ] && [ -w "$TMPFS" ]; then
        TMPFS_TREE=$TMPFS/chromark-bench-headers.$$
        trap 'rm -rf "$TMPFS_TREE"' EXIT
    else
        say "$TMPFS is no writable tmpfs: the tree is measured on the disk only"
    fi
    say "making the inputs"
    make_c_corpus
    make_java_corpus
    make_tree
    make_header_tree
    report note c_corpus "$CORPUS/c/headers.h"
    report note c_slice "$CORPUS/c/slice.h"
    report note java_corpus "$CORPUS/java/library.java"
    report note java_slice "$CORPUS/java/slice.java"
    report note util_corpus "$CORPUS/util/util.java"
    # The inputs just made (a few hundred MiB) are written out first, so that
    # the disk's writing of them does not fall into the first measurements.
    sync

    report quiet load_before
    say "C corpus"
    measure_with_floor c --c "$CORPUS/c/headers.h"
    measure_peers c "$CORPUS/c/slice.h"
    say "Java corpus"
    measure_with_floor java --java "$CORPUS/java/library.java"
    measure_peers java "$CORPUS/java/slice.java"
    say "java.util"
    measure_with_floor util --java "$CORPUS/util/util.java"
    say "tree of $TREE_FILES files"
    report quiet load_tree
    measure tree.j1 "$RUNS" "$CONVERT" --c -j 1 "$CORPUS/tree"
    measure tree.j2 "$RUNS" "$CONVERT" --c -j 2 "$CORPUS/tree"
    say "the header tree ($HEADERS_FILES files)"
    report quiet load_headers
    local where trees=(disk)
    [ -n "$TMPFS_TREE" ] && trees+=(tmpfs)
    report note trees "${trees[*]}"
    for where in "${trees[@]}"; do
        local tree=$CORPUS/headers
        [ "$where" = tmpfs ] && tree=$TMPFS_TREE
        # A first run makes the pages, so that every measured run replaces
        # pages that are there, as a run over a converted tree does.
        "$CONVERT" -q --c "$tree"
        measure_tree "$where" "$tree"
    done
    if command -v strace >/dev/null; then syscall_summary "$CORPUS/headers"; fi
    [ -n "$TMPFS_TREE" ] && rm -rf "$TMPFS_TREE"
    say "$BIG_SOURCE_MIB MiB source"
    make_big_source
    measure big.ours 1 "$CONVERT" --c "$CORPUS/big/source.h"
    report note big_bytes "$(stat -c %s "$CORPUS/big/source.h")"
    rm -f "$CORPUS/big/source.h" "$CORPUS/big/source.h.html"
    report note load_dialog "$(cut -d' ' -f1-3 /proc/loadavg)"
    if [ -n "$with_dialog" ]; then
        say "the dialog's batch under Wine"
        measure_dialog
    fi
    report note load_after "$(cut -d' ' -f1-3 /proc/loadavg)"

    report table | tee "$OUT/results.txt"
}

main "$@"
