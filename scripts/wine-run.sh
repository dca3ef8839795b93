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
#
# Every program starts with the address space laid out the same each time.
# Debian's wine64 comes without Wine's preloader, which would reserve Wine's
# fixed addresses first; its loader is linked at 0x7d000000 and the kernel
# starts its heap anywhere in the GiB above. About one start in 2,500 the
# heap lies on 0x7ffe0000, where Wine maps the shared user data, and the
# program ends before its first line ("failed to map the shared user data:
# c0000018", exit status 1, not a word under WINEDEBUG=-all). Without address
# randomisation the heap follows the loader at once. Where the personality
# cannot be changed (a container may forbid it), wine runs as it is.
# wine-env.sh finds out which once (CHROMARK_WINE_LAYOUT: fixed or random);
# a run without it asks itself.
set -u

if [ -z "${CHROMARK_WINE_LAYOUT:-}" ]; then
  if setarch -R true 2>/dev/null; then CHROMARK_WINE_LAYOUT=fixed; else CHROMARK_WINE_LAYOUT=random; fi
fi
wine=(wine)
[ "$CHROMARK_WINE_LAYOUT" = fixed ] && wine=(setarch -R wine)

case "${1##*/}" in
  *_test.exe) ;;
  *) exec "${wine[@]}" "$@" ;;
esac

# This run's two files, made by the shell itself: a test program starts
# hundreds of times a run, and each program started costs it time.
said=${TMPDIR:-/tmp}/wine-run.$$.said
printed=${TMPDIR:-/tmp}/wine-run.$$.printed
set -C
if ! { : >"$said" && : >"$printed"; } 2>/dev/null; then
  rm -f "$said" "$printed"
  exec "${wine[@]}" "$@"
fi
set +C
trap 'rm -f "$said" "$printed"' EXIT

# "-all" first: Debian's wine wrapper then keeps its hint about a missing
# 32-bit Wine to itself.
export WINEDEBUG="${WINEDEBUG:--all},err+all"
# Wine's own lines: "0024:err:module:import_dll ..." (a thread, or a process
# and a thread, then the class; before the first thread exists, the class
# alone). Read as bytes: the program's lines are any.
wine_line='^\([0-9a-f]\{4,8\}:\)\{0,2\}\(err\|fixme\|warn\|trace\):'

# The program's standard output is copied aside to see whether it printed
# anything; its standard error goes on through the filter that takes Wine's
# lines out.
exec 3>&1
{
  "${wine[@]}" "$@" 3>&- | tee "$printed" >&3 3>&-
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
