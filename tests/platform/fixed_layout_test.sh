#!/usr/bin/env bash
# fixed_layout_test.sh EMULATOR...: a program that the emulator starts runs
# without address randomisation (scripts/wine-run.sh says why), wherever the
# system allows it (exit 77, skipped, where it does not).
#
# The emulator hands its process on from one program to the next (exec) down
# to Wine's loader, so the process started here is the Windows program's; it
# waits on a pipe of ours while its personality is read.
set -u
[ "${CHROMARK_WINE_LAYOUT:-}" = fixed ] || { echo "skipped: this system keeps its randomisation"; exit 77; }
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/hold"
"$@" cmd.exe /c "set /p line=" <"$scratch/hold" >/dev/null 2>&1 &
program=$!
exec 3>"$scratch/hold"
# The hand-over ends at the loader, linked at a fixed address of its own.
for ((i = 0; i < 200; i++)); do
  grep -q '^7d000000-.*/wine64\(-preloader\)\?$' "/proc/$program/maps" 2>/dev/null && break
  sleep 0.05
done
personality=$(cat "/proc/$program/personality" 2>/dev/null)
exe=$(readlink "/proc/$program/exe")
echo >&3
exec 3>&-
wait "$program"
# ADDR_NO_RANDOMIZE of <sys/personality.h>
if [ -z "$personality" ] || (( (16#$personality & 0x0040000) == 0 )); then
  echo "FAIL: $exe started with personality ${personality:-unknown}: its addresses are randomised"
  exit 1
fi
echo "ok: $exe with personality $personality"
