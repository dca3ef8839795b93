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

ROOT=$(cd "$(dirname "$0")/.." && pwd)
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

say() { printf '%s\n' "$*" >&2; }
die() { say "bench: $*"; exit 1; }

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
    say "bench: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCHROMARK_TESTS=OFF >/dev/null
    fi
    cmake --build "$BUILD" -j2 --target chromark-convert chromark-measure chromark-tree-floor >/dev/null
    CONVERT=$BUILD/bin/chromark-convert
    MEASURE=$BUILD/bin/chromark-measure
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
    HEADERS_FOLDERS=$(find "$CORPUS/headers" -type d | wc -l)
    HEADERS_MIB=$(du -sb --apparent-size "$CORPUS/headers" | awk '{ printf "%.1f", $1 / 1048576 }')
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
    TREE_MIB=$(du -sb --apparent-size "$CORPUS/tree" | awk '{ printf "%.1f", $1 / 1048576 }')
}

make_big_source() {
    local big=$CORPUS/big/source.h
    : >"$big"
    while [ "$(stat -c %s "$big")" -lt $((BIG_SOURCE_MIB * MIB)) ]; do
        cat "$CORPUS/c/headers.h" >>"$big"
    done
}

# --- Measuring -------------------------------------------------------------

# Other work on the machine slows every row, and takes the second core that
# -j 2 needs; with CHROMARK_BENCH_QUIET_LOAD set, wait for a quieter moment.
wait_for_quiet() {
    [ -n "$QUIET_LOAD" ] || return 0
    local waited=0
    while awk -v load="$(cut -d' ' -f1 /proc/loadavg)" -v limit="$QUIET_LOAD" 'BEGIN { exit !(load >= limit) }'; do
        if [ "$waited" -ge "$QUIET_WAIT" ]; then
            say "bench: the load average stayed at $(cut -d' ' -f1 /proc/loadavg); measuring anyway"
            return 0
        fi
        sleep 10
        waited=$((waited + 10))
    done
}

# measure "NAME..." RUNS COMMAND... [--then COMMAND...]...: wall seconds,
# processor seconds and peak KiB of each command into WALL[NAME], CPU[NAME],
# PEAK[NAME], one name for each command; several commands take turns run by
# run.
declare -A WALL CPU PEAK
measure() {
    local names=$1 runs=$2
    shift 2
    local figures name
    figures=$("$MEASURE" "$runs" "$@") || die "$names failed"
    for name in $names; do
        read -r WALL[$name] CPU[$name] PEAK[$name]
    done <<<"$figures"
}

mib_of() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.3f", b / 1048576 }'; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }'; }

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
# system calls that took most of it, with their time per call.
syscall_summary() {
    strace -f -c -o "$OUT/strace.txt" "$CONVERT" -q --c -j 1 "$1" >/dev/null 2>&1 || return 0
    awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { printf "    %-12s %6d calls %8s us/call %6s%% of system-call time\n", $NF, $4, $3, $1 }' \
        "$OUT/strace.txt" | head -n 5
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

# Runs chromark-dialog-bench under Wine; its "name value" lines go into DIALOG.
declare -A DIALOG
measure_dialog() {
    if [ ! -f "$WIN_BUILD/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCHROMARK_TESTS=OFF >/dev/null
    fi
    cmake --build "$WIN_BUILD" -j2 --target chromark-dialog-bench >/dev/null
    # A header of a few KiB, the first of the tree.
    local first=("$CORPUS"/tree/00/0000-*)
    DIALOG_SMALL_SOURCE=${first[0]}
    local output
    output=$(
        # shellcheck source=../scripts/wine-env.sh
        source "$ROOT/scripts/wine-env.sh"
        wine_env_start "$WIN_BUILD" >&2 || exit 1
        trap wine_env_stop EXIT
        wine "$WIN_BUILD/bin/chromark-dialog-bench.exe" "$(winepath -w "$DIALOG_SMALL_SOURCE")" "$DIALOG_ROWS" \
            "$(winepath -w "$CORPUS/c/headers.h")" "$DIALOG_LARGE" </dev/null
    ) || die "the dialog's batch failed"
    local name value
    while read -r name value; do
        DIALOG[$name]=$value
    done <<<"$(tr -d '\r' <<<"$output")"
}

dialog_rows() {
    local small_kib large_per_file
    small_kib=$(awk -v b="$(stat -c %s "$DIALOG_SMALL_SOURCE")" 'BEGIN { printf "%.1f", b / 1024 }')
    large_per_file=$(div "${DIALOG[large.converter_s]}" "${DIALOG[large.rows]}")
    echo
    echo "The dialog's batch under Wine (win64 build), load average before it $load_dialog"
    row "" "rows" "batch s" "pauses s" "converter s" "batch/(pauses+converter)"
    row "small files ($small_kib KiB each)" "${DIALOG[small.rows]}" "${DIALOG[small.batch_s]}" \
        "${DIALOG[small.pauses_s]}" "${DIALOG[small.converter_s]}" "${DIALOG[small.overhead_ratio]}"
    row "C corpus copies ($(mib_of "$CORPUS/c/headers.h") MiB each)" "${DIALOG[large.rows]}" \
        "${DIALOG[large.batch_s]}" "${DIALOG[large.pauses_s]}" "${DIALOG[large.converter_s]}" \
        "${DIALOG[large.overhead_ratio]}"
    echo "  A 25 ms pause lasts ${DIALOG[sleep_25_ms.actual_ms]} ms here."
    echo "  Round trip of a message sent to the dialog from another thread:" \
        "idle p50 ${DIALOG[idle.round_trip_p50_ms]} ms, p99 ${DIALOG[idle.round_trip_p99_ms]} ms;"
    echo "  during the large batch (${DIALOG[busy.samples]} samples) p50 ${DIALOG[busy.round_trip_p50_ms]} ms," \
        "p99 ${DIALOG[busy.round_trip_p99_ms]} ms, max ${DIALOG[busy.round_trip_max_ms]} ms;" \
        "one large file converts in $(awk -v s="$large_per_file" 'BEGIN { printf "%.0f", s * 1000 }') ms."
    DIALOG_FILE_MS=$(awk -v s="$large_per_file" 'BEGIN { printf "%.1f", s * 1000 }')
}

# --- The table -------------------------------------------------------------

row() { printf '%-34s %9s %9s %9s %10s  %s\n' "$@"; }

corpus_rows() {
    local lang=$1 title=$2 mib=$3 slice_mib=$4
    local ours=$lang.ours floor=$lang.floor
    local ours_per=$(div "${WALL[$ours]}" "$mib") ours_cpu_per=$(div "${CPU[$ours]}" "$mib")
    echo
    echo "$title"
    row "" "MiB" "wall s" "cpu s" "wall s/MiB" "ratio"
    row "chromark-convert" "$mib" "${WALL[$ours]}" "${CPU[$ours]}" "$ours_per" ""
    row "floor (cat source; cat page-size)" "$mib" "${WALL[$floor]}" "${CPU[$floor]}" \
        "$(div "${WALL[$floor]}" "$mib")" \
        "ours/floor $(div "${WALL[$ours]}" "${WALL[$floor]}") (cpu $(div "${CPU[$ours]}" "${CPU[$floor]}"))"
    local peer fastest=""
    for peer in source-highlight highlight pygmentize; do
        local key=$lang.$peer
        local per=$(div "${WALL[$key]}" "$slice_mib") cpu_per=$(div "${CPU[$key]}" "$slice_mib")
        row "$peer (slice)" "$slice_mib" "${WALL[$key]}" "${CPU[$key]}" "$per" \
            "peer/ours $(div "$per" "$ours_per") (cpu $(div "$cpu_per" "$ours_cpu_per"))"
        if [ -z "$fastest" ] || awk -v a="$per" -v b="$(div "${WALL[$lang.$fastest]}" "$slice_mib")" 'BEGIN { exit !(a < b) }'; then
            fastest=$peer
        fi
    done
    FASTEST[$lang]=$fastest
    FASTEST_RATIO[$lang]=$(div "$(div "${WALL[$lang.$fastest]}" "$slice_mib")" "$ours_per")
    FLOOR_RATIO[$lang]=$(div "${WALL[$ours]}" "${WALL[$floor]}")
}

verdict() { awk -v v="$1" -v goal="$2" -v dir="$3" 'BEGIN { ok = dir == ">=" ? v >= goal : v <= goal; printf "%s", ok ? "met" : "NOT met" }'; }

declare -A FASTEST FASTEST_RATIO FLOOR_RATIO

main() {
    local with_dialog=1
    case "${1:-}" in
    --no-dialog) with_dialog= ;;
    "") ;;
    *) die "usage: bench/run.sh [--no-dialog]" ;;
    esac
    if [ -n "$with_dialog" ] && ! dialog_possible; then
        say "bench: no Windows cross-compiler or Wine (scripts/install-deps.sh installs them): the dialog's batch is left out"
        with_dialog=
    fi
    install_missing
    build
    mkdir -p "$CORPUS"/{c,java,util,big} "$OUT"
    TMPFS_TREE=
    if [ "$(stat -f -c %T "$TMPFS" 2>/dev/null)" = tmpfs ] && [ -w "$TMPFS" ]; then
        TMPFS_TREE=$TMPFS/chromark-bench-headers.$$
        trap 'rm -rf "$TMPFS_TREE"' EXIT
    else
        say "bench: $TMPFS is no writable tmpfs: the tree is measured on the disk only"
    fi
    say "bench: making the inputs"
    make_c_corpus
    make_java_corpus
    make_tree
    make_header_tree
    # The inputs just made (a few hundred MiB) are written out first, so that
    # the disk's writing of them does not fall into the first measurements.
    sync

    wait_for_quiet
    local load_before
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    say "bench: C corpus"
    measure_with_floor c --c "$CORPUS/c/headers.h"
    measure_peers c "$CORPUS/c/slice.h"
    say "bench: Java corpus"
    measure_with_floor java --java "$CORPUS/java/library.java"
    measure_peers java "$CORPUS/java/slice.java"
    say "bench: java.util"
    measure_with_floor util --java "$CORPUS/util/util.java"
    say "bench: tree of $TREE_FILES files"
    wait_for_quiet
    local load_tree
    load_tree=$(cut -d' ' -f1-3 /proc/loadavg)
    measure tree.j1 "$RUNS" "$CONVERT" --c -j 1 "$CORPUS/tree"
    measure tree.j2 "$RUNS" "$CONVERT" --c -j 2 "$CORPUS/tree"
    say "bench: the header tree ($HEADERS_FILES files)"
    wait_for_quiet
    local load_headers
    load_headers=$(cut -d' ' -f1-3 /proc/loadavg)
    local where trees=(disk)
    [ -n "$TMPFS_TREE" ] && trees+=(tmpfs)
    for where in "${trees[@]}"; do
        local tree=$CORPUS/headers
        [ "$where" = tmpfs ] && tree=$TMPFS_TREE
        # A first run makes the pages, so that every measured run replaces
        # pages that are there, as a run over a converted tree does.
        "$CONVERT" -q --c "$tree"
        measure_tree "$where" "$tree"
    done
    local syscalls=""
    command -v strace >/dev/null && syscalls=$(syscall_summary "$CORPUS/headers")
    [ -n "$TMPFS_TREE" ] && rm -rf "$TMPFS_TREE"
    say "bench: $BIG_SOURCE_MIB MiB source"
    make_big_source
    measure big.ours 1 "$CONVERT" --c "$CORPUS/big/source.h"
    local big_mib
    big_mib=$(mib_of "$CORPUS/big/source.h")
    rm -f "$CORPUS/big/source.h" "$CORPUS/big/source.h.html"
    local load_dialog
    load_dialog=$(cut -d' ' -f1-3 /proc/loadavg)
    if [ -n "$with_dialog" ]; then
        say "bench: the dialog's batch under Wine"
        measure_dialog
    fi
    local load_after
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)

    {
        echo "chromark-convert benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
            "load average before $load_before, after $load_after"
        echo "peers: $(source-highlight --version | head -n1 | tr -s ' ');" \
            "$(highlight --version | grep -m1 -i 'highlight version' | sed 's/^ *//');" \
            "$($PYGMENTIZE -V | sed 's/, (c).*//')"
        echo "Seconds are medians of $RUNS runs (peers: $PEER_RUNS); the converter and its floor take turns run by run;" \
            "the peers convert a ${SLICE_KIB} KiB slice from the start of each corpus and their time is scaled per MiB."
        corpus_rows c "C corpus: system headers" "$(mib_of "$CORPUS/c/headers.h")" "$(mib_of "$CORPUS/c/slice.h")"
        corpus_rows java "Java corpus: $JDK_SOURCE_PACKAGE, java.base" \
            "$(mib_of "$CORPUS/java/library.java")" "$(mib_of "$CORPUS/java/slice.java")"
        local util_mib
        util_mib=$(mib_of "$CORPUS/util/util.java")
        echo
        echo "Comment-heavy Java: java.util and its subpackages in one source"
        row "" "MiB" "wall s" "cpu s" "wall s/MiB" "ratio"
        row "chromark-convert" "$util_mib" "${WALL[util.ours]}" "${CPU[util.ours]}" "$(div "${WALL[util.ours]}" "$util_mib")" ""
        row "floor (cat source; cat page-size)" "$util_mib" "${WALL[util.floor]}" "${CPU[util.floor]}" \
            "$(div "${WALL[util.floor]}" "$util_mib")" \
            "ours/floor $(div "${WALL[util.ours]}" "${WALL[util.floor]}") (cpu $(div "${CPU[util.ours]}" "${CPU[util.floor]}"))"
        FLOOR_RATIO[util]=$(div "${WALL[util.ours]}" "${WALL[util.floor]}")
        echo
        echo "Tree of $TREE_FILES small headers ($TREE_MIB MiB), load average before it $load_tree"
        row "" "" "wall s" "cpu s" "" "ratio"
        row "chromark-convert -j 1" "" "${WALL[tree.j1]}" "${CPU[tree.j1]}" "" ""
        row "chromark-convert -j 2" "" "${WALL[tree.j2]}" "${CPU[tree.j2]}" "" \
            "j1/j2 $(div "${WALL[tree.j1]}" "${WALL[tree.j2]}")"
        echo
        echo "Header tree: $HEADERS_FILES files in $HEADERS_FOLDERS folders ($HEADERS_MIB MiB), every page replaced," \
            "load average before it $load_headers"
        row "" "" "wall s" "cpu s" "" "ratio"
        for where in "${trees[@]}"; do
            row "chromark-convert -j 1, $where" "" "${WALL[headers.$where.j1]}" "${CPU[headers.$where.j1]}" "" \
                "j1/floor $(div "${WALL[headers.$where.j1]}" "${WALL[headers.$where.floor]}")"
            row "chromark-convert -j 2, $where" "" "${WALL[headers.$where.j2]}" "${CPU[headers.$where.j2]}" "" \
                "j1/j2 $(div "${WALL[headers.$where.j1]}" "${WALL[headers.$where.j2]}")"
            row "floor (read; write page-size), $where" "" "${WALL[headers.$where.floor]}" \
                "${CPU[headers.$where.floor]}" "" ""
            row "chromark-convert -j 1 -d DIR, $where" "" "${WALL[headers.$where.d1]}" "${CPU[headers.$where.d1]}" "" \
                "d1/j1 $(div "${WALL[headers.$where.d1]}" "${WALL[headers.$where.j1]}")"
        done
        if [ -n "$syscalls" ]; then
            echo "  System calls of one -j 1 run on the disk (strace -c; strace slows each call):"
            echo "$syscalls"
        fi
        echo
        echo "Peak resident memory of chromark-convert"
        row "C corpus" "$(mib_of "$CORPUS/c/headers.h")" "" "" "" "$(div "${PEAK[c.ours]}" 1024) MiB"
        row "one big source" "$big_mib" "${WALL[big.ours]}" "${CPU[big.ours]}" "" "$(div "${PEAK[big.ours]}" 1024) MiB"
        [ -n "$with_dialog" ] && dialog_rows
        echo
        echo "Goals"
        local lang
        for lang in c java util; do
            echo "  $lang: ours over the floor ${FLOOR_RATIO[$lang]} (goal <= 1.5): $(verdict "${FLOOR_RATIO[$lang]}" 1.5 '<=')"
        done
        for where in "${trees[@]}"; do
            local over speedup
            over=$(div "${WALL[headers.$where.j1]}" "${WALL[headers.$where.floor]}")
            speedup=$(div "${WALL[headers.$where.j1]}" "${WALL[headers.$where.j2]}")
            echo "  header tree, $where: -j 1 over the floor $over (goal <= 1.5): $(verdict "$over" 1.5 '<=')"
            echo "  header tree, $where: -j 1 over -j 2 $speedup (goal >= 1.6): $(verdict "$speedup" 1.6 '>=')"
        done
        for lang in c java; do
            echo "  $lang (for reference): fastest peer ${FASTEST[$lang]} takes ${FASTEST_RATIO[$lang]} x our time per MiB"
        done
        local big_peak
        big_peak=$(div "${PEAK[big.ours]}" 1024)
        echo "  $big_mib MiB source in $big_peak MiB resident (goal < 16): $(verdict "$big_peak" 16 '<=')"
        if [ -n "$with_dialog" ]; then
            echo "  dialog: longest round trip during the batch ${DIALOG[busy.round_trip_max_ms]} ms against" \
                "$DIALOG_FILE_MS ms for one file (never behind a conversion):" \
                "$(verdict "${DIALOG[busy.round_trip_max_ms]}" "$DIALOG_FILE_MS" '<=')"
        fi
    } | tee "$OUT/results.txt"
}

main "$@"
