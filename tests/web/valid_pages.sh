#!/usr/bin/env bash
# valid_pages.sh CONVERTER WORK_DIR: makes a page of each kind that the
# converter writes for today's browsers and has the Nu Html Checker look at
# them all at once (validate.sh: skipped when it is missing, failed under
# CI). The classic page is left out on purpose: it is the old format, kept
# byte for byte, and the checker finds its obsolete markup wrong.
set -euo pipefail
converter=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/tree/src/net" "$work/tree/odd names"
printf 'int main(void) { return 0; }\n' >"$work/tree/main.c"
printf '#include <stdio.h>\n/* a <comment> & "quotes" */\n' >"$work/tree/src/net/socket.c"
printf 'class Main {}\n' >"$work/tree/src/Main.java"
# Names the index has to escape, and one that is no UTF-8 at all.
printf 'int x;\n' >"$work/tree/odd names/a b#1?&<x>.c"
printf 'int y;\n' >"$work/tree/odd names/caf"$'\xc3\xa9'".c"
printf 'int z;\n' >"$work/tree/odd names/"$'\xff\x01'".c"

"$converter" -q --index -d "$work/out" "$work/tree"
# HTML5 pages of an --index run, each with its line that leads back.
"$converter" -q --html5 --index -d "$work/out5" "$work/tree"

# A page by itself: a Latin-1 source with control characters, and one that
# links its stylesheet instead of carrying it.
printf '/* caf\xe9 na\xefve */\nchar t = \x27\\t\x27;\x01\x7f\f\r\nint x;\n' >"$work/latin1.c"
"$converter" --html5 -o "$work/latin1.c.html" "$work/latin1.c"
printf '/* \xed\x95\x9c \xc2\x85 */ int x;\n' >"$work/c1.c"
"$converter" --html5 -o "$work/c1.c.html" "$work/c1.c"
"$converter" --html5 --stylesheet 'styles/code.css' -o "$work/linked.html" "$work/tree/src/Main.java"

# A fragment is only the code block: it is checked where it would be
# pasted, in a minimal page, with and without its line numbers.
fragment_page() {
  printf '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>fragment</title></head><body>\n'
  "$converter" --fragment "$@" -o - "$work/tree/src/net/socket.c"
  printf '</body></html>\n'
}
fragment_page >"$work/fragment.html"
fragment_page --line-numbers >"$work/fragment-numbered.html"

# A code browser: every page, names page and the index, of the fixture
# tree of three languages and of the tree whose names need escaping.
"$converter" -q --xref -d "$work/xref" -I "$here/../cli/fixtures/xref/include" "$here/../cli/fixtures/xref"
"$converter" -q --xref -d "$work/xref-odd" "$work/tree"
xref_pages=()
while IFS= read -r -d '' page; do xref_pages+=("$page"); done < <(find "$work/xref" "$work/xref-odd" -name '*.html' -print0 | sort -z)

exec "$here/validate.sh" "${xref_pages[@]}" "$work/out/index.html" "$work/out5/index.html" "$work/out5/main.c.html" \
  "$work/out5/src/net/socket.c.html" "$work/out5/src/Main.java.html" "$work/out5/odd names/a b#1?&<x>.c.html" \
  "$work/latin1.c.html" "$work/c1.c.html" "$work/linked.html" "$work/fragment.html" "$work/fragment-numbered.html"
