#!/usr/bin/env bash
# The Windows artefacts under Wine, in a Wine prefix made afresh for this
# check (nothing of the test prefix, nothing of an earlier run):
# - the installer, silent: programs, Start menu shortcut and uninstall entry
#   are there with this version; the installed converter converts; the
#   silent uninstaller removes all of that and leaves the user's pages;
#   /D= installs elsewhere;
# - the zip: its listing and README, and its converter runs;
# - both programs of both carry the version resource.
source "$(dirname "$0")/common.sh"
setup=$dist/chromark-$version-win64-setup.exe
zip=$dist/chromark-$version-win64.zip
native=$build_root/native/bin/chromark-convert
resource_test=$build_root/win64/bin/version_resource_test.exe

export WINEPREFIX=$scratch/wineprefix WINEARCH=win64 WINEDEBUG=-all
export LC_ALL=ko_KR.UTF-8 LANG=ko_KR.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source "$source/scripts/wine-env.sh"
WINE_ENV_LOG=$scratch/wine.log
cleanup() {
  wineserver -k 2>/dev/null
  wine_env_stop
}
trap cleanup EXIT
wine_env_start_xvfb "${WINE_ENV_DISPLAY_FROM:-90}" || { echo "FAIL: no X display"; exit 1; }
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >>"$WINE_ENV_LOG" 2>&1 || { echo "FAIL: wineboot"; exit 1; }

drive_c=$WINEPREFIX/drive_c
programs=$drive_c/Program\ Files/Chromark
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Chromark.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Chromark'
installed_files="LICENSE.txt
README.txt
chromark-convert.exe
chromark.exe
licenses/mingw-w64-runtime.txt
licenses/winpthreads.txt
uninstall.exe"

# The value of one entry of the uninstall key, or nothing.
uninstall_value() {
  wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 \{1,\}REG_[A-Z_]* \{1,\}//p"
}
files_below() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
# check_readme WHICH FILE: the README.txt a user reads says where the program
# keeps its files (the keyword files' two places among them), what stays
# behind, and nothing of the old claim that pages lose their colours.
check_readme() {
  local which=$1 file=$2 readme needed
  readme=$(tr -d '\r' <"$file")
  for needed in "Chromark $version" '%TEMP%\pelkor0001.cpp' 'C:\pelkor.tok' 'C:\tumbrel.tok' \
    '%LOCALAPPDATA%\Chromark\' "Uninstalling" "GCC Runtime Library Exception" "파일에서" "직접입력"; do
    check "$which mentions $needed" grep -qF -- "$needed" <<<"$readme"
  done
  check "$which does not say pages lose their colours" test -z "$(grep -i 'without keyword' <<<"$readme")"
  check "$which has Windows line ends" test "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")"
}
# Runs a console program under Wine; its output without CRs.
run_wine() { wine "$@" </dev/null 2>>"$WINE_ENV_LOG" | tr -d '\r'; }

sample_source >"$scratch/sample.c"
"$native" -q "$scratch/sample.c"
reference_page=$scratch/sample.c.html

# --- The installer, default folder ---
wine "$setup" /S </dev/null >>"$WINE_ENV_LOG" 2>&1
check "setup exited with 0" test $? -eq 0
expect_equal "files in Program Files\\Chromark" "$(files_below "$programs" 2>/dev/null)" "$installed_files"
check "nothing in Program Files (x86)" test ! -e "$drive_c/Program Files (x86)/Chromark"
check "Start menu shortcut" test -f "$shortcut"
check "the shortcut starts chromark.exe" grep -qa 'chromark\.exe' "$shortcut"
expect_equal "DisplayName" "$(uninstall_value DisplayName)" "Chromark"
expect_equal "DisplayVersion" "$(uninstall_value DisplayVersion)" "$version"
expect_equal "Publisher" "$(uninstall_value Publisher)" "Chromark developers"
expect_equal "UninstallString" "$(uninstall_value UninstallString)" '"C:\Program Files\Chromark\uninstall.exe"'
expect_equal "DisplayIcon" "$(uninstall_value DisplayIcon)" 'C:\Program Files\Chromark\chromark.exe,0'
size=$(uninstall_value EstimatedSize)
disk=$(du -k -s "$programs" | cut -f1)
check "EstimatedSize $size KiB is about the $disk KiB installed" \
  test -n "$size" -a $((size)) -ge $((disk / 2)) -a $((size)) -le $((disk * 2))

check_readme "the installed README.txt" "$programs/README.txt"
expect_equal "installed --version" "$(run_wine "$programs/chromark-convert.exe" --version)" "chromark-convert $version"
# A page of the user's in a folder of their own, and one converted inside the
# program's folder: the uninstaller must leave both.
mkdir -p "$drive_c/work"
cp "$scratch/sample.c" "$drive_c/work/sample.c"
cp "$scratch/sample.c" "$programs/mine.c"
expect_equal "installed conversion" \
  "$(run_wine "$programs/chromark-convert.exe" -j 1 'C:\work\sample.c' 'C:\Program Files\Chromark\mine.c')" \
  'C:\work\sample.c.html
C:\Program Files\Chromark\mine.c.html'
check "the installed converter writes the page the Linux one writes" cmp -s "$drive_c/work/sample.c.html" "$reference_page"
CHROMARK_PROGRAM_DIR='C:\Program Files\Chromark' wine "$resource_test" </dev/null >"$scratch/installed-resources.log" 2>&1 ||
  { cat "$scratch/installed-resources.log"; fail "version resources of the installed programs"; }

wine "$programs/uninstall.exe" /S </dev/null >>"$WINE_ENV_LOG" 2>&1
# The uninstaller runs from a copy of itself and returns at once; the copy is
# done when Wine has no process left.
wineserver -w
expect_equal "left in Program Files\\Chromark after uninstalling" "$(files_below "$programs" 2>/dev/null)" "mine.c
mine.c.html"
check "the user's page stays" cmp -s "$drive_c/work/sample.c.html" "$reference_page"
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" test -z "$(uninstall_value DisplayName)"

# --- The installer, /D= ---
# As a user types it: /D= comes last and unquoted, spaces and all. Wine would
# quote an argument with a space, so the command line goes through cmd as is.
cp "$setup" "$drive_c/setup.exe"
wine cmd /c 'C:\setup.exe /S /D=C:\Tools\Chromark 1' </dev/null >>"$WINE_ENV_LOG" 2>&1
wineserver -w
elsewhere=$drive_c/Tools/Chromark\ 1
expect_equal "files with /D=" "$(files_below "$elsewhere" 2>/dev/null)" "$installed_files"
expect_equal "UninstallString with /D=" "$(uninstall_value UninstallString)" '"C:\Tools\Chromark 1\uninstall.exe"'
wine "$elsewhere/uninstall.exe" /S </dev/null >>"$WINE_ENV_LOG" 2>&1
wineserver -w
check "uninstalling removes a folder that holds nothing of the user's" test ! -e "$elsewhere"
check "the uninstall entry is gone again" test -z "$(uninstall_value DisplayName)"

# --- The zip ---
expect_equal "zip listing" "$(unzip -Z1 "$zip" | LC_ALL=C sort)" "LICENSE.txt
README.txt
chromark-convert.exe
chromark.exe
licenses/mingw-w64-runtime.txt
licenses/winpthreads.txt"
unpacked=$drive_c/unzipped
unzip -q "$zip" -d "$unpacked"
expect_equal "the zip's --version" "$(run_wine "$unpacked/chromark-convert.exe" --version)" "chromark-convert $version"
CHROMARK_PROGRAM_DIR='C:\unzipped' wine "$resource_test" </dev/null >"$scratch/zip-resources.log" 2>&1 ||
  { cat "$scratch/zip-resources.log"; fail "version resources of the zip's programs"; }
check_readme "the zip's README.txt" "$unpacked/README.txt"
check "LICENSE.txt is the licence" cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") "$source/LICENSE"
check "winpthreads' notice" grep -q 'Files: mingw-w64-libraries/winpthreads/\*' "$unpacked/licenses/winpthreads.txt"
check "the runtime's notice" grep -q 'Files: mingw-w64-crt/' "$unpacked/licenses/mingw-w64-runtime.txt"
finish
