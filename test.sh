#!/usr/bin/env bash
# Builds everything and runs every test: the native build (engine, converter,
# their tests), the 32-bit Windows program (compiled for its layout checks
# only), the 64-bit Windows build with its tests under Wine on a private
# virtual display, and the release artefacts made from those builds,
# installed and run.
# Runs every suite even when one fails; exits non-zero if anything failed.
# The last line is always "N passed, N failed, N skipped" (tests of all
# suites, plus one failure for each build step that failed). A skipped test is
# not a pass: it says that something this machine lacks kept it from running.
#
# CHROMARK_BUILD_ROOT moves the build trees (default: build/ in the checkout).
set -uo pipefail
source "$(dirname "$0")/scripts/common.sh" test.sh
cd "$here"

source scripts/wine-env.sh
trap wine_env_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

summary=()
total_passed=0
total_failed=0
total_skipped=0
status=0

# Each summary line carries the seconds since the previous one.
mark=$SECONDS
note() { summary+=("$1 ($((SECONDS - mark)) s)"); mark=$SECONDS; }

step_failed() {
  note "$1: FAILED"
  total_failed=$((total_failed + 1))
  status=1
}

# configure PRESET: the preset's settings, in our build root.
configure() {
  echo "=== configure $1"
  cmake --preset "$1" -B "$build_root/$1" -Wno-dev >"$build_root/$1.configure.log" 2>&1 ||
    { cat "$build_root/$1.configure.log"; step_failed "$1 configure"; return 1; }
}

# build PRESET: keeps going past errors so that every test that can be built is.
build() {
  echo "=== build $1"
  local keep_going=()
  [ -f "$build_root/$1/Makefile" ] && keep_going=(-- -k)
  if cmake --build "$build_root/$1" -j"$jobs" "${keep_going[@]}" >"$build_root/$1.build.log" 2>&1; then
    note "$1 build: ok"
  else
    grep -E 'error:|undefined reference|Error [0-9]' "$build_root/$1.build.log" | head -40
    echo "(full build log: $build_root/$1.build.log)"
    step_failed "$1 build"
  fi
}

# run_tests PRESET CTEST-ARGS...: runs ctest, adds its counts to the totals.
run_tests() {
  local preset=$1 log="$build_root/$1.ctest.log"
  shift
  echo "=== test $preset"
  ctest --test-dir "$build_root/$preset" --output-on-failure "$@" </dev/null 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]} line failed total skipped
  line=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  elif grep -q 'No tests were found' "$log"; then
    failed=0 total=0
  else
    # ctest itself broke down (or was stopped): no count to trust.
    failed=1 total=1
  fi
  # ctest counts a skipped test among the passed ones; its progress line says
  # "***Skipped".
  skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
  total_passed=$((total_passed + total - failed - skipped))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  note "$preset tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
  if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ]; then status=1; fi
}

# The run is one block that bash reads whole before starting it, so editing
# this file while a run is going on cannot derail that run.
{
t0=$SECONDS
echo "=== dependencies"
if scripts/install-deps.sh; then note "dependencies: ok"; else step_failed "dependencies"; fi

if configure native; then
  build native
  run_tests native -j"$jobs" --timeout 300
fi

# --- Sanitizer build and fuzzing (reliability) ---
# The engine and converter tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target's seed corpus included; then
# every fuzz target for 20 s. A finding fails the run (scripts/fuzz.sh says
# where the input is kept).
if configure native-asan; then
  build native-asan
  run_tests native-asan -j"$jobs" --timeout 600
  echo "=== fuzz (20 s per target)"
  if CHROMARK_BUILD_ROOT="$build_root" CHROMARK_JOBS="$jobs" scripts/fuzz.sh 20; then
    note "fuzz smoke: ok"
  else
    step_failed "fuzz smoke"
  fi
fi
# --- end of sanitizer build and fuzzing ---

configure win32 && build win32

if configure win64; then
  build win64
  # Windows tests share one display and one pointer, so they run one at a time.
  if wine_env_start "$build_root/win64"; then
    note "win64 Wine environment: ok"
    run_tests win64 --timeout 120
  else
    step_failed "win64 Wine environment"
  fi
  wine_env_stop
fi

# --- Release artefacts ---
# release.sh packages the builds above (it builds nothing new) into our build
# root; tests/release/artefacts unpacks or installs each artefact and runs it,
# the Windows ones in a Wine prefix of their own.
echo "=== release"
if CHROMARK_BUILD_ROOT="$build_root" CHROMARK_DIST="$build_root/dist" ./release.sh >"$build_root/release.log" 2>&1; then
  note "release artefacts: ok"
  if cmake -S tests/release/artefacts -B "$build_root/release" -DCHROMARK_DIST="$build_root/dist" \
       -DCHROMARK_BUILD_ROOT="$build_root" >"$build_root/release.configure.log" 2>&1; then
    run_tests release --timeout 300
  else
    cat "$build_root/release.configure.log"
    step_failed "release checks configure"
  fi
else
  tail -n 40 "$build_root/release.log"
  step_failed "release artefacts"
fi
# --- end of release artefacts ---

echo
echo "=== summary ($((SECONDS - t0)) s)"
printf '%s\n' "${summary[@]}"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
exit "$status"
}
