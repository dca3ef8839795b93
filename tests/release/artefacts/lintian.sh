#!/usr/bin/env bash
# lintian finds no error in the Debian package (warnings are shown).
source "$(dirname "$0")/common.sh"
deb=$dist/chromark-convert_${version}_amd64.deb
report=$scratch/lintian.txt
lintian --no-cfg --fail-on error "$deb" >"$report" 2>&1
status=$?
cat "$report"
[ "$status" -eq 0 ] || fail "lintian exited with $status"
grep -q '^E: ' "$report" && fail "lintian reports errors"
finish
