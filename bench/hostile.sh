#!/usr/bin/env bash
# Linear time on hostile input: the native release converter against inputs
# built to hurt a lexer, each against ordinary source, in processor time per
# megabyte of source, and each against its own first eighth. A lexer that
# does a fixed amount of work per character costs the same per megabyte on
# the whole input as on its first eighth; anything that backtracks, rescans
# or grows a buffer per character costs more on the whole. That growth must
# stay under 1.5 for every input; the script exits 1 otherwise. The ratio to
# ordinary source is shown beside it: it says how dear a construct is, not
# whether the lexer is linear (ordinary source got cheaper when literals
# glued to words stopped derailing the lexer, which raised every ratio).
#
#     bench/hostile.sh [MIB]        # MIB megabytes per input, default 32
#
# The page goes to /dev/null through standard output, so that what is timed
# is the converter's own work and not the file system's: the pages of some
# of these inputs are many times larger per source byte than an ordinary
# page (every quote opens or closes a span), and storing them costs the
# kernel time in proportion to their size. The page size is shown beside.
#
# CHROMARK_BUILD_ROOT moves the build tree (default: build/ in the checkout);
# the converter is built there with the native preset when it is missing.
# CHROMARK_HOSTILE_RUNS sets the runs per input (default 5; the fastest counts,
# which is the run least disturbed by whatever else the machine does).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh" hostile
cd "$here"

mib=${1:-32}
runs=${CHROMARK_HOSTILE_RUNS:-5}
limit=1.5
build=$build_root/native
converter=$build/bin/chromark-convert
inputs=$build/hostile
bytes=$((mib * 1048576))

if [ ! -x "$converter" ]; then
  say "building the native release converter in $build"
  build_preset hostile-build native chromark-convert
fi

# --- The inputs ---------------------------------------------------------------

# The generators below end when head has read enough, so their pipelines end
# in a broken pipe on purpose; what counts is the size of what was written.
made() {
  [ "$(wc -c <"$1")" -eq "$bytes" ] || { echo "could not write $1" >&2; exit 1; }
}

# repeat TEXT FILE: TEXT over and over, cut at exactly $bytes bytes.
repeat() {
  yes -- "$1" | tr -d '\n' | head -c "$bytes" >"$2" || true
  made "$2"
}

make_inputs() {
  mkdir -p "$inputs"
  local stamp="$inputs/.made-$bytes-with-literals"
  [ -f "$stamp" ] && return
  rm -f "$inputs"/*.c "$inputs"/.made-*
  # Ordinary source: this program's own C++ and the Java test files, again
  # and again.
  local sources
  sources=$(find engine cli framework jobs ui tooltip tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.java' \) | sort)
  [ -n "$sources" ] || { echo "no sources found for the ordinary input" >&2; exit 1; }
  while :; do
    # shellcheck disable=SC2086
    cat $sources || break
  done 2>/dev/null | head -c "$bytes" >"$inputs/ordinary.c" || true
  made "$inputs/ordinary.c"
  # A string that never ends, made of backslashes: every other one escapes
  # the next.
  { printf '"'; yes -- '\' | tr -d '\n' | head -c $((bytes - 1)); } >"$inputs/backslashes.c" || true
  made "$inputs/backslashes.c"
  repeat '/*' "$inputs/comment-starts.c"
  repeat '#\' "$inputs/hash-backslash.c"
  repeat '0.1.2.34.' "$inputs/digits-and-dots.c"
  # One word: cut into words of 512 letters, each looked up.
  repeat 'a' "$inputs/one-word.c"
  repeat '"' "$inputs/quotes.c"
  # Raw strings: every R" looks ahead for a delimiter that never qualifies
  # (the 17th character is the quote that closes an ordinary string).
  repeat ' R"0123456789abcdef"' "$inputs/raw-delimiter-search.c"
  repeat 'R"' "$inputs/raw-prefixes.c"
  # A raw string that never closes: every ")" is followed by the whole
  # delimiter, and then by ")" instead of the quote.
  { printf 'R"abcdefghijklmnop('; yes -- ')abcdefghijklmnop' | tr -d '\n' | head -c $((bytes - 19)); } \
    >"$inputs/raw-never-closed.c" || true
  made "$inputs/raw-never-closed.c"
  # Numbers that end at a letter: one run of them, whose digit separators
  # are looked for once, and runs of hex letters just short of the 512
  # characters the look goes on for.
  repeat '1a' "$inputs/number-letter-run.c"
  repeat "0x7$(printf 'F%.0s' $(seq 500)) " "$inputs/long-hex-runs.c"
  # Java: three quotes again and again, and three quotes with the most
  # blanks the look-ahead takes, then no line break.
  repeat '"""' "$inputs/java-three-quotes.c"
  repeat "\"\"\"$(printf '%256s' '')x" "$inputs/java-blanks-after-quotes.c"
  touch "$stamp"
}

# --- Timing -------------------------------------------------------------------

# cpu_seconds FILE LANGUAGE: the fastest processor time (user + system) of
# the converter over $runs runs.
cpu_seconds() {
  local best= t user system
  for ((i = 0; i < runs; i++)); do
    t=$( { TIMEFORMAT='%3U %3S'; time "$converter" "$2" - <"$1" >/dev/null 2>&1; } 2>&1 )
    read -r user system <<<"$t"
    best=$(awk -v a="$user" -v b="$system" -v best="$best" \
      'BEGIN { s = a + b; if (best == "" || s < best) print s; else print best }')
  done
  echo "$best"
}

make_inputs
"$converter" --c - </dev/null >/dev/null || { echo "the converter does not run" >&2; exit 1; }

printf '%-24s %6s %9s %9s %9s %9s %7s\n' input MiB "page MiB" "cpu s" "s/MiB" "ordinary" growth
ordinary=
status=0
for name in ordinary backslashes comment-starts hash-backslash digits-and-dots one-word quotes \
  raw-delimiter-search raw-prefixes raw-never-closed java-three-quotes java-blanks-after-quotes; do
  file=$inputs/$name.c
  language=--c
  [ "${name#java-}" = "$name" ] || language=--java
  page_bytes=$("$converter" "$language" - <"$file" | wc -c)
  seconds=$(cpu_seconds "$file" "$language")
  per_mib=$(awk -v s="$seconds" -v m="$mib" 'BEGIN { printf "%.5f", s / m }')
  # The same input cut to its first eighth: a lexer that is linear costs the
  # same per MiB there (start-up only makes the small one dearer).
  head -c $((bytes / 8)) "$file" >"$inputs/eighth.c"
  eighth_seconds=$(cpu_seconds "$inputs/eighth.c" "$language")
  eighth_per_mib=$(awk -v s="$eighth_seconds" -v m="$mib" 'BEGIN { printf "%.5f", s * 8 / m }')
  [ -n "$ordinary" ] || ordinary=$per_mib
  ratio=$(awk -v p="$per_mib" -v o="$ordinary" 'BEGIN { printf "%.2f", (o > 0 ? p / o : 0) }')
  growth=$(awk -v p="$per_mib" -v e="$eighth_per_mib" 'BEGIN { printf "%.2f", (e > 0 ? p / e : 0) }')
  verdict=
  if awk -v r="$growth" -v l="$limit" 'BEGIN { exit !(r >= l) }'; then
    verdict="  NOT LINEAR"
    status=1
  fi
  printf '%-24s %6d %9.1f %9.3f %9.5f %9s %7s%s\n' "$name" "$mib" "$(awk -v b="$page_bytes" 'BEGIN { print b / 1048576 }')" \
    "$seconds" "$per_mib" "$ratio" "$growth" "$verdict"
done
if [ $status -eq 0 ]; then
  echo "every input costs under $limit times per MiB what its first eighth costs"
else
  echo "some input costs $limit times or more per MiB what its first eighth costs"
fi
exit $status
