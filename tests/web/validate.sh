#!/usr/bin/env bash
# validate.sh FILE...: the Nu Html Checker on each page. Every message it
# gives is shown; an error (not a warning) fails.
#
# Exits 0 when no page has an error, 1 when one has, 77 (skipped) when the
# checker or Java is missing here; under CI (CI=true), which installs both
# through scripts/install-deps.sh, a missing one fails instead.
set -uo pipefail
source "$(dirname "$0")/../../scripts/vnu.sh"

[ $# -gt 0 ] || { echo "usage: validate.sh FILE..." >&2; exit 2; }

missing=
command -v java >/dev/null || missing="no Java"
[ -f "$vnu_jar" ] || missing="${missing:+$missing and }no $vnu_jar"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL - $missing under CI; scripts/install-deps.sh should have installed it"
    exit 1
  fi
  echo "SKIP - $missing here; scripts/install-deps.sh installs it"
  exit 77
fi

# The checker passes over a file that is not there without a word.
for page in "$@"; do
  [ -f "$page" ] && [ -s "$page" ] || { echo "FAIL - no page at $page"; exit 1; }
done

# It exits non-zero for errors only, and says "error:" (or "fatal:") on each.
report=$(java -Xss4m -jar "$vnu_jar" --format gnu "$@" 2>&1)
status=$?
[ -n "$report" ] && printf '%s\n' "$report"
if [ $status -eq 0 ] && ! grep -qE ': (error|fatal|non-document-error):' <<<"$report"; then
  echo "valid: $*"
  exit 0
fi
echo "FAIL - the checker found errors"
exit 1
