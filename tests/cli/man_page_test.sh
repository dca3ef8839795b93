#!/usr/bin/env bash
# The man page renders without a single groff warning, and documents every
# option that --help lists, the three exit statuses and an example.
#   man_page_test.sh PAGE CONVERTER
set -uo pipefail
page=$1 converter=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(MANWIDTH=80 groff -ww -man -Tutf8 -P -cbou "$page" 2>/dev/null)

options=$(section() { awk -v s="$1" '$0 == s { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text"; }; section OPTIONS)
[ -n "$options" ] || fail "no OPTIONS section"
# Every option of the usage text: the words that start its indented lines.
for option in $("$converter" --help | grep -oE '^  (-[-a-zA-Z0-9]*)(, -[-a-zA-Z0-9]+)?' | tr -d ',' ); do
  grep -qE -- "^ {7}(.*[ ,])?${option}([ ,]|$)" <<<"$options" || fail "option $option is not described"
done
for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
  grep -qx "$heading" <<<"$text" || fail "no $heading section"
done
for status in 0 1 2; do
  awk '/^EXIT STATUS/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text" | grep -qE "^ {7}$status " ||
    fail "exit status $status is not described"
done
[ "$failed" = 0 ] && echo "man page: ok"
exit "$failed"
