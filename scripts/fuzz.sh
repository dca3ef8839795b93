#!/usr/bin/env bash
# Fuzzes the conversion engine:
#
#     scripts/fuzz.sh [SECONDS [TARGET...]]
#
# runs each libFuzzer target in turn (or only the TARGETs named: convert,
# keywords) for SECONDS (default 60), in the sanitizer build (preset
# native-asan, built here if needed). Inputs that reach new code are kept in
# a working corpus in the build tree; the seed corpus in tests/fuzz/corpus is
# only read.
#
# A finding (a crash, a sanitizer report, a page that does not give its
# source back, an input that takes longer than 25 s) ends that target's run;
# the input is kept as a findings/ file in the build tree and the script
# exits 1. Once the fault is fixed, the input goes into the seed corpus.
#
# CHROMARK_BUILD_ROOT moves the build tree (default: build/ in the checkout),
# CHROMARK_JOBS sets the build's parallel jobs (default 2).
set -uo pipefail
source "$(dirname "$0")/common.sh" fuzz
cd "$here"
root=$here

seconds=${1:-60}
build=$build_root/native-asan
targets=(convert keywords)
if [ $# -gt 1 ]; then
  targets=("${@:2}")
fi
for target in "${targets[@]}"; do
  [ -f "tests/fuzz/$target.dict" ] || { echo "fuzz: no target $target (there are convert and keywords)"; exit 2; }
done

build_preset fuzz-build native-asan "${targets[@]/#/fuzz_}"

# The conversion target writes a page on every run: on a memory file system
# that costs no disk work.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# A small quarantine still catches a use after free within one run, without
# making every run pay for fresh pages.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=4}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
for target in "${targets[@]}"; do
  work=$build/fuzz/$target
  mkdir -p "$work/corpus" "$work/findings"
  log=$work/last-run.log
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$work/findings/" \
    "$work/corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} runs in ${took:-$seconds} s, no finding"
  else
    echo "fuzz_$target: FINDING after ${runs:-?} runs (exit $rc)"
    grep -E 'FINDING|ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20
    echo "(full log: $log)"
    status=1
  fi
done
exit $status
