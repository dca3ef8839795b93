#!/usr/bin/env bash
# Runs Chromark.
#
#   ./run.sh FILE...        convert source files (or folders) into HTML pages
#                           beside them with chromark-convert; prints each page
#   ./run.sh --gui          start the Windows program under Wine on $DISPLAY
#                           (on a virtual display when there is none)
#   ./run.sh --gui --screenshot FILE.png [--click ID] [--hover ID]
#                           start it on a virtual display, optionally click one
#                           control and rest the pointer on another (by number),
#                           save a screenshot and close the program again
#   ./run.sh --gui [...] --dpi N
#                           the same with the system at N DPI (144 is 150 %)
#
# Installs what is missing and builds what is needed first. Options for the
# converter (--java, --c, --keywords FILE, -j N) pass through.
# CHROMARK_BUILD_ROOT moves the build trees (default: build/ in the checkout).
set -uo pipefail

source "$(dirname "$0")/scripts/common.sh" run.sh
title="Chromark"

usage() {
  sed -n '3,13s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

build() { build_preset run-build "$@"; }

deps() {
  "$here/scripts/install-deps.sh" >&2 || die "could not install the dependencies"
}

convert_files() {
  [ $# -gt 0 ] || usage
  deps
  build native chromark-convert
  exec "$build_root/native/bin/chromark-convert" "$@"
}

# Waits up to $2 seconds for process $1 to end; true when it did.
wait_for_exit() {
  local pid=$1 i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

run_gui() {
  local screenshot= hover= click= dpi=
  while [ $# -gt 0 ]; do
    case $1 in
      --screenshot) [ $# -ge 2 ] || usage; screenshot=$2; shift 2 ;;
      --hover) [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage; hover=$2; shift 2 ;;
      --click) [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage; click=$2; shift 2 ;;
      --dpi) [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] && [ "$2" -ge 96 ] || usage; dpi=$2; shift 2 ;;
      *) usage ;;
    esac
  done
  [ -z "$hover$click" ] || [ -n "$screenshot" ] || die "--hover and --click go with --screenshot"
  if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")" && screenshot="$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")" ||
      die "cannot write $screenshot"
  fi

  deps
  build win64 chromark wintool
  local bin="$build_root/win64/bin"

  source "$here/scripts/wine-env.sh"
  # Whatever way this ends, the program (when started) goes and so does the
  # Wine environment.
  program=
  trap stop_gui EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # Wine takes the DPI from the registry as a program starts; the next
  # wine_env_start sets 96 again, and so does the end of this run.
  set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1 ||
      die "could not set the DPI to $1"
  }

  if [ -z "$screenshot" ]; then
    wine_env_start --use-display "$build_root/win64" || die "the Wine environment did not start"
    [ -z "$dpi" ] || set_dpi "$dpi"
    wine "$bin/chromark.exe" </dev/null
    [ -z "$dpi" ] || set_dpi 96
    return
  fi

  # A screenshot is always taken on a display of our own, whatever $DISPLAY is.
  unset DISPLAY
  wine_env_start "$build_root/win64" || die "the Wine environment did not start"
  [ -z "$dpi" ] || set_dpi "$dpi"
  # Keep the pointer off the dialog, so that no help text shows unless asked for.
  xdotool mousemove 0 0 2>/dev/null

  local log="$build_root/win64/chromark-run.log"
  wine "$bin/chromark.exe" </dev/null >"$log" 2>&1 &
  program=$!
  wintool wait-window "$title" 30000 || die "the main dialog did not come up within 30 s (program output: $log)"
  if [ -n "$click" ]; then
    { wintool hover-control "$title" "$click" && xdotool click 1; } || die "no control $click in the main dialog"
    # Off the control again before its help text comes up.
    xdotool mousemove 0 0
  fi
  if [ -n "$hover" ]; then
    wintool hover-control "$title" "$hover" || die "no control $hover in the main dialog"
    # The help text shows after the tooltip's own delay, whatever it is.
    wintool wait-popup "$title" 10000 || die "no help text over control $hover within 10 s"
  fi
  sleep 0.5  # a window paints after it shows
  import -window root "$screenshot" || die "the screenshot failed"
  echo "$screenshot"

  wintool close "$title"
  wait_for_exit "$program" 10 || say "the program did not close within 10 s; stopping it"
  [ -z "$dpi" ] || set_dpi 96
  return 0
}

wintool() { wine "$build_root/win64/bin/wintool.exe" "$@" </dev/null; }

# The EXIT trap of --gui: the program, if it still runs, then Wine.
stop_gui() {
  if [ -n "${program:-}" ]; then
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
  fi
  wine_env_stop
}

# Read whole before it runs, so that editing this file meanwhile is harmless.
{
  case ${1:-} in
    "" | -h | --help) usage ;;
    --gui) shift; run_gui "$@" ;;
    *) convert_files "$@" ;;
  esac
  exit
}
