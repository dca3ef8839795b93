# Shared by the release checks: sourced with the check's arguments
#   SOURCE_DIR DIST BUILD_ROOT SCRATCH
# Sets $source $dist $build_root $scratch (emptied) and $version (read from
# the top CMakeLists.txt, independently of the build), and gives check/fail.
set -uo pipefail
source=$1 dist=$2 build_root=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
version=$(sed -n 's/^project(chromark VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || { echo "FAIL: no version in $source/CMakeLists.txt"; exit 1; }
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: runs the command, a failure if it fails.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}
# expect_equal DESCRIPTION ACTUAL EXPECTED
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}
finish() {
  if [ "$failures" -eq 0 ]; then echo "$(basename "$0" .sh): ok"; exit 0; fi
  echo "$(basename "$0" .sh): $failures failed"
  exit 1
}
# A small source with a keyword, a class name, a comment and a string.
sample_source() {
  printf '#include <stdio.h>\n/* sample */\nint main(void) { printf("%%d\\n", 42); return 0; }\n'
}
