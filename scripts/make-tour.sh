#!/usr/bin/env bash
# Remakes the pictures of the README's tour in docs/:
#
#   docs/dialog-typed.png   the main dialog as it starts, in direct-input mode
#   docs/dialog-files.png   the same after a click on "파일에서" (file mode)
#   docs/dialog-help.png    the help text of the edit box, the pointer resting on it
#   docs/dialog-150.png     the help text again, on a display at 150 % (144 DPI)
#   docs/page.png           converted pages as Chromium draws them
#   docs/index.png          the index of a converted tree (scripts/web_pictures.py)
#   docs/html5.png          an HTML5 page in light and dark (scripts/web_pictures.py)
#   docs/xref.png           an --xref page and its name's uses (scripts/web_pictures.py)
#
# The dialog comes from run.sh's screenshot mode, the pages from the browser
# test's screenshot; each picture is cut down to what it shows. Installs and
# builds what is missing first. CHROMARK_BUILD_ROOT moves the build trees, as
# for run.sh.
set -euo pipefail

source "$(dirname "$0")/common.sh" make-tour.sh
docs=$here/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$docs"

# dialog NAME RUN.SH-OPTIONS...: the virtual display is black around the
# dialog, so trimming leaves the dialog with whatever help text it shows.
dialog() {
  local name=$1
  shift
  "$here/run.sh" --gui --screenshot "$work/$name.png" "$@" >/dev/null || die "no screenshot for $name"
  convert "$work/$name.png" -trim +repage -strip "$docs/$name.png"
  echo "$docs/$name.png"
}

dialog dialog-typed
dialog dialog-files --click 1006
dialog dialog-help --hover 1009
dialog dialog-150 --hover 1009 --dpi 144

# The pages: the browser test draws every fixture in a frame of its own and
# says where in frames.txt. The Java page and the two Korean ones (code page
# 949 and UTF-8 sources) go one above the other, each trimmed to its text with a margin.
"$here/scripts/install-deps.sh" >&2 || die "could not install the dependencies"
build_preset tour-build native chromark-convert
python3 "$here/tests/browser/browser_test.py" "$build_root/native/bin/chromark-convert" "$work/browser" >"$work/browser.log" ||
  { cat "$work/browser.log" >&2; die "the browser test failed, so its pictures are not shown"; }

frame() {
  local x y w h
  read -r _ x y w h < <(grep "^$1 " "$work/browser/frames.txt") || die "no frame for $1"
  convert "$work/browser/screenshot.png" -crop "${w}x${h}+${x}+${y}" +repage -trim +repage \
    -bordercolor white -border 10 "$2"
}
frame Shape.java.html "$work/java.png"
frame korean.c.html "$work/korean.png"
frame utf8.java.html "$work/utf8.png"
convert "$work/java.png" "$work/korean.png" "$work/utf8.png" -background white -append \
  -bordercolor '#b0b0b0' -border 1 -strip "$docs/page.png"
echo "$docs/page.png"

# The pages for today's browsers, drawn through the DevTools protocol.
python3 "$here/scripts/web_pictures.py" "$build_root/native/bin/chromark-convert" "$docs" ||
  die "the pictures of the pages for today's browsers failed"
