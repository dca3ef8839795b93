#!/usr/bin/env bash
# The batch under stress, under Wine: open the files, check them all, convert,
# and close the dialog while the batch runs, round after round (see
# tests/stress/batch_stress_test.cpp for what each round checks).
#
#     scripts/stress.sh [ROUNDS] [PROCESSES]
#
# First one process runs ROUNDS rounds (default 200); then PROCESSES processes
# (default 200) run one round each, every one closing at another moment. A
# round that fails, a crash, or a round that does not end within a minute
# (the test's own watchdog ends the process) fails the run: the script exits
# 1 and names the process. `./test.sh` runs the short form through ctest.
#
# CHROMARK_BUILD_ROOT moves the build tree (default: build/ in the checkout);
# the win64 build there is configured and the stress test built if needed.
set -uo pipefail
source "$(dirname "$0")/common.sh" stress
cd "$here"

rounds=${1:-200}
processes=${2:-200}
build=$build_root/win64
program=$build/bin/batch_stress_test.exe
log_dir=$build/stress
mkdir -p "$log_dir"

build_preset stress-build win64 batch_stress_test

source scripts/wine-env.sh
trap wine_env_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wine_env_start "$build" || { echo "stress: no Wine environment"; exit 1; }

status=0

# run LOG ROUNDS FIRST LIMIT: one process; false when it failed or hung.
run() {
  CHROMARK_STRESS_ROUNDS=$2 CHROMARK_STRESS_FIRST_ROUND=$3 \
    timeout "$4" wine "$program" </dev/null >"$1" 2>&1
}

start=$SECONDS
if run "$log_dir/one-process.log" "$rounds" 0 $((rounds * 10 + 120)); then
  echo "one process: $rounds rounds, no failure ($((SECONDS - start)) s)"
else
  echo "one process: FAILED after $((SECONDS - start)) s"
  grep -E 'HANG|Failure|round [0-9]+:|Which is|Actual|Expected' "$log_dir/one-process.log" | head -30
  echo "(full log: $log_dir/one-process.log)"
  status=1
fi

start=$SECONDS
failed=0
for ((i = 0; i < processes; i++)); do
  log=$log_dir/process-$i.log
  if run "$log" 1 "$i" 120; then
    rm -f "$log"
  else
    failed=$((failed + 1))
    echo "process $i: FAILED"
    grep -E 'HANG|Failure|round [0-9]+:|Which is|Actual|Expected' "$log" | head -20
    echo "(full log: $log)"
  fi
done
if [ $failed -eq 0 ]; then
  echo "$processes processes: one round each, no failure ($((SECONDS - start)) s)"
else
  echo "$processes processes: $failed FAILED"
  status=1
fi
exit $status
