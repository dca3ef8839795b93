#!/usr/bin/env bash
# What --xref costs, side by side, no goal checked by a test:
#
#   a. /usr/include, all of it: --xref -j2 against --html5 --index -j2, paired
#      (the two take turns, run by run; goal: at most 3 times);
#   b. googletest's library sources (the include and src folders of googletest
#      and googlemock under /usr/src/googletest): --xref against GNU GLOBAL's
#      gtags + htags with htags's plain defaults (`gtags && htags -q`, in a
#      copy of the tree; goal: at least 20 times faster);
#   c. each tree's output against its sources' size (goal: at most 10 times);
#   d. the peak resident memory of the --xref run on /usr/include, and of runs
#      on two generated sources: a million distinct names, and one name used
#      a million times (it should follow the names and the uses, not the
#      size of the files).
#
#     bench/xref.sh
#
# Settings: CHROMARK_BENCH_BUILD (default build/bench), CHROMARK_BENCH_RUNS
# (default 5), CHROMARK_BENCH_SCRATCH (where the outputs go, default
# bench/out/xref; the /usr/include run writes about 1.3 GB there). GNU GLOBAL
# comes from Debian's package `global`, installed here when it is missing and
# apt-get may be run; without it row b is left out. Not part of the tests.
set -euo pipefail

source "$(dirname "$0")/../scripts/common.sh" bench
ROOT=$here
BUILD=${CHROMARK_BENCH_BUILD:-$ROOT/build/bench}
RUNS=${CHROMARK_BENCH_RUNS:-5}
SCRATCH=${CHROMARK_BENCH_SCRATCH:-$ROOT/bench/out/xref}
INCLUDE=/usr/include
GOOGLETEST=/usr/src/googletest

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target chromark-convert chromark-measure >/dev/null
convert=$BUILD/bin/chromark-convert
measure=$BUILD/bin/chromark-measure

# GNU GLOBAL only for row b; never at build time.
if ! command -v gtags >/dev/null || ! command -v htags >/dev/null; then
    if command -v apt-get >/dev/null; then
        if [ "$(id -u)" = 0 ]; then
            DEBIAN_FRONTEND=noninteractive apt-get install -y global >/dev/null 2>&1 || say "could not install global"
        elif sudo -n true 2>/dev/null; then
            sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y global >/dev/null 2>&1 ||
                say "could not install global"
        fi
    fi
fi

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

# The bytes of the files that -d takes from a folder (its default names).
source_bytes() {
    find "$@" -type f \( -iname '*.c' -o -iname '*.h' -o -iname '*.cpp' -o -iname '*.hpp' -o -iname '*.cc' \
        -o -iname '*.hh' -o -iname '*.cxx' -o -iname '*.hxx' -o -iname '*.c++' -o -iname '*.h++' \
        -o -iname '*.inl' -o -iname '*.ipp' -o -iname '*.tcc' -o -iname '*.java' \) -printf '%s\n' |
        awk '{ s += $1 } END { print s + 0 }'
}
tree_bytes() { du -sb --apparent-size "$@" | awk '{ s += $1 } END { print s + 0 }'; }
mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
printf 'chromark-convert --xref, %s, %s cores, load average %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" "$(nproc)" "$(load)"
printf 'seconds: medians of %s runs, taken in turns; peak: the largest resident set of any run\n\n' "$RUNS"
printf '%-44s %9s %9s %10s %10s %8s\n' run "wall s" "cpu s" "peak MiB" "out MiB" ratio

# a, c, d: /usr/include.
xref_out=$SCRATCH/include-xref
html5_out=$SCRATCH/include-html5
mapfile -t lines < <("$measure" "$RUNS" "$convert" --xref -j2 -q -d "$xref_out" "$INCLUDE" \
    --then "$convert" --html5 --index -j2 -q -d "$html5_out" "$INCLUDE")
read -r xref_wall xref_cpu xref_kib <<<"${lines[0]}"
read -r html5_wall html5_cpu html5_kib <<<"${lines[1]}"
include_source=$(source_bytes "$INCLUDE")
xref_bytes=$(tree_bytes "$xref_out")
names_bytes=$(tree_bytes "$xref_out/xref")
html5_bytes=$(tree_bytes "$html5_out")
printf '%-44s %9s %9s %10s\n' "/usr/include sources ($(mib "$include_source") MiB)" "" "" ""
printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "--html5 --index -j2" "$html5_wall" "$html5_cpu" \
    "$(awk -v k="$html5_kib" 'BEGIN { print k / 1024 }')" "$(mib "$html5_bytes")" "$(ratio "$html5_bytes" "$include_source")x src"
printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "--xref -j2" "$xref_wall" "$xref_cpu" \
    "$(awk -v k="$xref_kib" 'BEGIN { print k / 1024 }')" "$(mib "$xref_bytes")" "$(ratio "$xref_bytes" "$include_source")x src"
printf '%-44s %9s %9s %10s %10s\n' "  of which the pages / xref/ (names, search)" "" "" "" \
    "$(mib $((xref_bytes - names_bytes)))/$(mib "$names_bytes")"
printf '%-44s %9s %9s %10s %10s %8s\n' "  --xref over --html5 --index (goal <= 3)" "$(ratio "$xref_wall" "$html5_wall")" \
    "$(ratio "$xref_cpu" "$html5_cpu")" "" "" ""
rm -rf "$xref_out" "$html5_out"

# b, c: googletest, in a copy of its library sources.
gt=$SCRATCH/googletest
mkdir -p "$gt/src"
for part in googletest googlemock; do
    mkdir -p "$gt/src/$part"
    cp -r "$GOOGLETEST/$part/include" "$GOOGLETEST/$part/src" "$gt/src/$part/"
done
gt_source=$(source_bytes "$gt/src")
gt_files=$(find "$gt/src" -type f \( -name '*.h' -o -name '*.cc' \) | wc -l)
printf '\n%-44s\n' "googletest + googlemock include/ src/ ($gt_files files, $(mib "$gt_source") MiB)"
if command -v gtags >/dev/null && command -v htags >/dev/null; then
    # htags writes HTML/ in the folder of GTAGS; each run starts from nothing.
    global_run="cd '$gt/src' && rm -rf GPATH GRTAGS GTAGS HTML && gtags && htags -q"
    mapfile -t lines < <("$measure" "$RUNS" "$convert" --xref -q -d "$gt/xref" "$gt/src" \
        --then sh -c "$global_run")
    read -r gx_wall gx_cpu gx_kib <<<"${lines[0]}"
    read -r gg_wall gg_cpu gg_kib <<<"${lines[1]}"
    gx_bytes=$(tree_bytes "$gt/xref")
    gg_bytes=$(tree_bytes "$gt/src/HTML" "$gt/src/GPATH" "$gt/src/GRTAGS" "$gt/src/GTAGS")
    printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "--xref (-j: the cores)" "$gx_wall" "$gx_cpu" \
        "$(awk -v k="$gx_kib" 'BEGIN { print k / 1024 }')" "$(mib "$gx_bytes")" "$(ratio "$gx_bytes" "$gt_source")x src"
    printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "gtags && htags -q ($(gtags --version | head -1 | awk '{ print $NF }'))" \
        "$gg_wall" "$gg_cpu" "$(awk -v k="$gg_kib" 'BEGIN { print k / 1024 }')" "$(mib "$gg_bytes")" \
        "$(ratio "$gg_bytes" "$gt_source")x src"
    printf '%-44s %9s %9s\n' "  GLOBAL over --xref (goal >= 20)" "$(ratio "$gg_wall" "$gx_wall")" "$(ratio "$gg_cpu" "$gx_cpu")"
else
    mapfile -t lines < <("$measure" "$RUNS" "$convert" --xref -q -d "$gt/xref" "$gt/src")
    read -r gx_wall gx_cpu gx_kib <<<"${lines[0]}"
    gx_bytes=$(tree_bytes "$gt/xref")
    printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "--xref (-j: the cores)" "$gx_wall" "$gx_cpu" \
        "$(awk -v k="$gx_kib" 'BEGIN { print k / 1024 }')" "$(mib "$gx_bytes")" "$(ratio "$gx_bytes" "$gt_source")x src"
    printf '  (no gtags/htags here: GNU GLOBAL left out)\n'
fi
rm -rf "$gt"

# d: memory on generated sources, each one file.
gen=$SCRATCH/generated
mkdir -p "$gen/names" "$gen/uses"
awk 'BEGIN { for (i = 0; i < 1000000; ++i) printf "int n%07d;\n", i }' >"$gen/names/names.c"
awk 'BEGIN { print "int x;"; for (i = 0; i < 1000000; ++i) print "x;" }' >"$gen/uses/uses.c"
printf '\n%-44s\n' "generated sources, --xref"
for what in names uses; do
    [ "$what" = names ] && label="a million distinct names" || label="one name used a million times"
    mapfile -t lines < <("$measure" 1 "$convert" --xref -q -d "$gen/$what-out" "$gen/$what")
    read -r g_wall g_cpu g_kib <<<"${lines[0]}"
    printf '%-44s %9.3f %9.3f %10.1f %10s %8s\n' "$label ($(mib "$(source_bytes "$gen/$what")") MiB)" \
        "$g_wall" "$g_cpu" "$(awk -v k="$g_kib" 'BEGIN { print k / 1024 }')" "$(mib "$(tree_bytes "$gen/$what-out")")" ""
    rm -rf "$gen/$what-out"
done
rm -rf "$gen"
