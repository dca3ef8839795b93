#!/usr/bin/env bash
# The Windows builds' emulator (CMAKE_CROSSCOMPILING_EMULATOR): runs a
# program under wine as `wine PROGRAM ARG...` would, in the environment that
# scripts/wine-env.sh set up.
#
#   wine-run.sh PROGRAM [ARG...]
#
# A test program (NAME_test.exe) that ends in failure before it printed a
# line has not started: no test of it ran. Wine is quiet about why
# (WINEDEBUG=-all), so for those runs its error channel is switched on and its
# words are kept aside, out of the program's own standard error, which tests
# read; when the program fails without a line on standard output, they are
# shown under a line that says so, so that a start that failed is never
# taken for a test that failed. Any other program, and the converter that the
# command-line cases run, goes to wine untouched.
set -u

case "${1##*/}" in
  *_test.exe) ;;
  *) exec wine "$@" ;;
esac

said=$(mktemp) || exec wine "$@"
printed=$(mktemp) || { rm -f "$said"; exec wine "$@"; }
trap 'rm -f "$said" "$printed"' EXIT

# "-all" first: Debian's wine wrapper then keeps its hint about a missing
# 32-bit Wine to itself.
export WINEDEBUG="${WINEDEBUG:--all},err+all"
# Wine's own lines: "0024:err:module:import_dll ..." (a thread, or a process
# and a thread, then the class). Read as bytes: the program's lines are any.
wine_line='^[0-9a-f]\{4,8\}:\([0-9a-f]\{4,8\}:\)\{0,1\}\(err\|fixme\|warn\|trace\):'

# The program's standard output is copied aside to see whether it printed
# anything; its standard error goes on through the filter that takes Wine's
# lines out.
exec 3>&1
{
  wine "$@" 3>&- | tee "$printed" >&3 3>&-
  exit "${PIPESTATUS[0]}"
} 2>&1 >/dev/null | LC_ALL=C sed -u -e "\\%$wine_line%{w $said" -e 'd;}' >&2
status=${PIPESTATUS[0]}
exec 3>&-

if [ "$status" -ne 0 ]; then
  if [ ! -s "$printed" ]; then
    echo "wine-run: $1 failed (exit status $status) before printing a line: it did not start, and no test of it ran." >&2
  fi
  if [ -s "$said" ]; then
    echo "wine-run: what Wine said:" >&2
    sed 's/^/  /' "$said" >&2
  elif [ ! -s "$printed" ]; then
    echo "wine-run: Wine said nothing on its error channel." >&2
  fi
fi
exit "$status"
