# Wine environment for running the Windows build: a prefix inside the build
# tree, a private X display, and a wineserver that stays up for the whole run.
# Source this file from bash, then:
#
#   wine_env_start [--use-display] BUILD_DIR   # exports WINEPREFIX, DISPLAY, ...
#   trap wine_env_stop EXIT                    # always tear down what was started
#
# By default a fresh Xvfb is started on the first free display from
# $WINE_ENV_DISPLAY_FROM (90) upward. --use-display keeps the caller's $DISPLAY
# when there is one (a person watching the program) and starts Xvfb otherwise.
#
# Why the wineserver is started by hand: a Wine process that finds no server
# starts one, together with Wine's background services, and those inherit the
# process's open pipes. Under ctest that means ctest waits for them forever.
# Started here once, detached from every pipe, they never hold ctest's output.

WINE_ENV_XVFB_PID=
WINE_ENV_STARTED_SERVER=
WINE_ENV_LOG=

# Every Wine program started from a script that sources this file, and every
# one that the emulator starts (wine-run.sh says why: without Wine's
# preloader, one start in a few thousand fails in silence otherwise), gets
# the same address layout each time, wherever the system lets a process ask
# for that. The programs that Wine itself starts inherit it.
if command -v wine >/dev/null && setarch -R true 2>/dev/null; then
  export CHROMARK_WINE_LAYOUT=fixed
  wine() { setarch -R wine "$@"; }
  wineboot() { setarch -R wineboot "$@"; }
else
  export CHROMARK_WINE_LAYOUT=random
fi

wine_env_say() { echo "wine-env: $*" >&2; }

# Starts Xvfb on the first display from $1 upward that nobody else holds. Two
# scripts may probe at the same moment, so a display only counts as ours once
# its lock file names our Xvfb and the server answers.
wine_env_start_xvfb() {
  local n=$1 last=$(($1 + 50)) pid i
  for ((; n < last; n++)); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp </dev/null >>"$WINE_ENV_LOG" 2>&1 &
    pid=$!
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X${n}-lock")" = "$pid" ] &&
         xdpyinfo -display ":${n}" >/dev/null 2>&1; then
        WINE_ENV_XVFB_PID=$pid
        export DISPLAY=":${n}"
        return 0
      fi
      sleep 0.1
    done
    # Lost the race for this display, or it never answered: try the next one.
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  wine_env_say "no free X display found from :$1 to :$((last - 1)) (see $WINE_ENV_LOG)"
  return 1
}

# Creates the prefix once; runs with our wineserver already up.
wine_env_make_prefix() {
  local stamp="$WINEPREFIX/.chromark-prefix-ready"
  [ -f "$stamp" ] && return 0
  wine_env_say "creating the Wine prefix $WINEPREFIX"
  # Gecko and Mono are switched off so that wineboot never offers to install
  # them; a dialog of Wine's own would hang an unattended run.
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    wineboot -i </dev/null >>"$WINE_ENV_LOG" 2>&1 || { wine_env_say "wineboot failed (see $WINE_ENV_LOG)"; return 1; }
  touch "$stamp"
}

# Wine's settings, written at every start so that a prefix made by an older
# checkout has them too. $1 is Y when a window manager may be present.
wine_env_settings() {
  # No crash dialog for a crashing test (it would wait for a click), and the
  # two installers stay off for good, not just during wineboot. Unmanaged
  # windows on the virtual display: with no window manager there, Wine would
  # wait about two seconds for one every time a window goes away, and leave
  # the title bars undrawn. 96 DPI, whatever a test run at another DPI that
  # was killed half-way left behind (tests/ui/run_at_dpi.cmake).
  cat >"$WINEPREFIX/drive_c/chromark-settings.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]
"mscoree"=""
"mshtml"=""
"winemenubuilder.exe"=""

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="$1"

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:00000060
EOF
  wine reg import 'C:\chromark-settings.reg' </dev/null >>"$WINE_ENV_LOG" 2>&1 ||
    { wine_env_say "could not write Wine's settings (see $WINE_ENV_LOG)"; return 1; }
  # A Western system with Korean added (the code page 1252 runs): there the
  # dialog's font comes out as Liberation Sans, which has no Hangul; linked to
  # a Korean font, as Windows links its own, the captions show as Hangul.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v 'Liberation Sans' \
    /t REG_MULTI_SZ /d 'NanumGothic.ttf,NanumGothic' /f </dev/null >>"$WINE_ENV_LOG" 2>&1 ||
    { wine_env_say "could not link a Korean font (see $WINE_ENV_LOG)"; return 1; }
}

# Wine draws the title bar's buttons with the Marlett symbol font; without it
# they come out as the letters "0 1 r". Debian's fonts-wine carries the font,
# but Wine looks for it only among the prefix's own fonts (a prefix made
# before the package came never gets it), so it is put there at every start.
# Only Marlett: Wine's other fonts would change how every dialog is drawn.
wine_env_fonts() {
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -f "$marlett" ] || { wine_env_say "no $marlett: install fonts-wine (scripts/install-deps.sh)"; return 1; }
  mkdir -p "$fonts" && cmp -s "$marlett" "$fonts/marlett.ttf" || cp "$marlett" "$fonts/marlett.ttf"
}

wine_env_start() {
  local use_display=
  if [ "${1:-}" = --use-display ]; then use_display=1; shift; fi
  local build_dir=${1:?wine_env_start needs the build directory}
  mkdir -p "$build_dir" || return 1
  build_dir=$(cd "$build_dir" && pwd)

  export WINEPREFIX="$build_dir/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export LC_ALL=ko_KR.UTF-8 LANG=ko_KR.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  WINE_ENV_LOG="$build_dir/wine-env.log"
  : >"$WINE_ENV_LOG"

  if ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
    wine_env_say "the ko_KR.UTF-8 locale is missing; run scripts/install-deps.sh"
    return 1
  fi

  # A server still running in this prefix is left over from a run that was
  # killed; it would hand our programs to a display that no longer exists.
  if wineserver -k 2>/dev/null; then
    wine_env_say "stopped a wineserver left running in $WINEPREFIX"
    wineserver -w
  fi

  local managed=N
  if [ -n "$use_display" ] && [ -n "${DISPLAY:-}" ]; then
    wine_env_say "using the display $DISPLAY"
    managed=Y
  else
    [ -n "$use_display" ] && wine_env_say "no DISPLAY set: starting a virtual display (Xvfb)"
    wine_env_start_xvfb "${WINE_ENV_DISPLAY_FROM:-90}" || return 1
    [ -n "$use_display" ] && wine_env_say "the program runs on the virtual display $DISPLAY; nothing shows on screen"
  fi

  # A prefix without the stamp is the leftover of an interrupted set-up and is
  # made again from scratch (the server needs the folder to exist).
  if [ ! -f "$WINEPREFIX/.chromark-prefix-ready" ]; then
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX" || return 1
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  WINE_ENV_STARTED_SERVER=1
  wine_env_make_prefix || return 1
  wine_env_fonts || return 1
  wine_env_settings "$managed" || return 1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  # The desktop process, too, must not be started from inside a test: it would
  # hold the test runner's output open until it winds down, seconds after
  # every single window test. A hidden window of ours keeps it up all along.
  if [ -x "$build_dir/bin/wintool.exe" ]; then
    local ready="$build_dir/desktop-holder.ready" i
    rm -f "$ready"
    wine "$build_dir/bin/wintool.exe" hold-desktop "Z:$ready" </dev/null >/dev/null 2>&1 &
    disown
    for i in $(seq 100); do
      [ -e "$ready" ] && break
      sleep 0.1
    done
    [ -e "$ready" ] || wine_env_say "the desktop holder did not come up; window tests will be slow"
  fi

  local acp
  acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP </dev/null 2>/dev/null |
        tr -d '\r' | awk '$1 == "ACP" { print $3 }')
  if [ "$acp" != 949 ]; then
    wine_env_say "Wine's ANSI code page is '${acp:-unknown}', not 949: check LC_ALL=ko_KR.UTF-8 and the generated locale"
    return 1
  fi
}

# Safe to call more than once and when wine_env_start failed half-way; it
# stops only the server of our prefix and the Xvfb started above.
wine_env_stop() {
  if [ -n "$WINE_ENV_STARTED_SERVER" ] && [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    WINE_ENV_STARTED_SERVER=
  fi
  if [ -n "$WINE_ENV_XVFB_PID" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
  return 0
}
