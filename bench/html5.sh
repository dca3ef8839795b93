#!/usr/bin/env bash
# The HTML5 page against the classic page, paired: the same source, the two
# commands run in turns (chromark-measure --then), so that a change in the
# machine's load falls on both alike. Prints, for each source, the median wall
# and processor time and the peak resident memory of the classic page, the
# HTML5 page and the fragment, and the HTML5 page's time over the classic
# page's (the goal: at most 1.3).
#
#     bench/html5.sh
#
# The sources: the C corpus of bench/run.sh (20 MiB of this machine's
# headers, made here when missing), the same in ASCII only and, when
# bench/run.sh has unpacked it, its Java corpus. Settings: CHROMARK_BENCH_BUILD (default build/bench),
# CHROMARK_BENCH_RUNS (default 9). Not part of the tests.
set -euo pipefail

source "$(dirname "$0")/../scripts/common.sh" bench
ROOT=$here
BUILD=${CHROMARK_BENCH_BUILD:-$ROOT/build/bench}
CORPUS=$ROOT/bench/corpus
RUNS=${CHROMARK_BENCH_RUNS:-9}
C_CORPUS_MIB=20

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target chromark-convert chromark-measure >/dev/null
convert=$BUILD/bin/chromark-convert
measure=$BUILD/bin/chromark-measure

c_source=$CORPUS/c/headers.h
if [ ! -s "$c_source" ]; then
    mkdir -p "$CORPUS/c"
    limit=$((C_CORPUS_MIB * 1048576))
    find /usr/include -type f -name '*.h' -printf '%s\t%p\n' | LC_ALL=C sort -t $'\t' -k2 |
        awk -F'\t' -v limit="$limit" 'size < limit { print $2; size += $1 }' |
        tr '\n' '\0' | xargs -0 cat >"$c_source"
fi
# The headers hold a few Latin-1 bytes, so the HTML5 page reads them as
# windows-1252 through a decoder; the same text without its bytes beyond
# ASCII is UTF-8 and goes through as it is.
ascii_source=$CORPUS/c/headers-ascii.h
[ -s "$ascii_source" ] || LC_ALL=C tr -d '\200-\377' <"$c_source" >"$ascii_source"
sources=("$c_source" "$ascii_source")
java_source=$CORPUS/java/library.java
[ -s "$java_source" ] && sources+=("$java_source")

printf '%-18s %9s %9s %9s %10s %10s %10s %8s\n' source classic html5 fragment "classic KiB" "html5 KiB" \
    "frag. KiB" html5/cl
for source in "${sources[@]}"; do
    mapfile -t lines < <("$measure" "$RUNS" "$convert" -q -o /dev/null "$source" \
        --then "$convert" -q --html5 -o /dev/null "$source" \
        --then "$convert" -q --fragment -o /dev/null "$source")
    read -r classic_wall _ classic_kib <<<"${lines[0]}"
    read -r html5_wall _ html5_kib <<<"${lines[1]}"
    read -r fragment_wall _ fragment_kib <<<"${lines[2]}"
    ratio=$(awk -v a="$html5_wall" -v b="$classic_wall" 'BEGIN { printf "%.2f", a / b }')
    printf '%-18s %8.3fs %8.3fs %8.3fs %10s %10s %10s %8s\n' "$(basename "$source")" "$classic_wall" \
        "$html5_wall" "$fragment_wall" "$classic_kib" "$html5_kib" "$fragment_kib" "$ratio"
done
