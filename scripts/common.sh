# The set-up every script of the checkout starts with, sourced:
#
#   source "$(dirname "$0")/scripts/common.sh" NAME    (from the top)
#   source "$(dirname "$0")/../scripts/common.sh" NAME (from scripts/, bench/)
#
# NAME is what the script's messages begin with. Afterwards:
#   here        the checkout, absolute
#   build_root  CHROMARK_BUILD_ROOT (default: build/ in the checkout), made and absolute
#   jobs        CHROMARK_JOBS, the builds' parallel jobs (default 2)
#   say, die    a message on standard error; die also exits 1
#   build_tree, build_preset   see below
# and compiles are cached by path relative to the checkout, so that another
# clone of the repository on this machine (CI's, a second work tree) reuses
# them.

script_name=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
build_root=${CHROMARK_BUILD_ROOT:-$here/build}
mkdir -p "$build_root" && build_root=$(cd "$build_root" && pwd)
jobs=${CHROMARK_JOBS:-2}

say() { printf '%s: %s\n' "$script_name" "$*" >&2; }
die() { say "$*"; exit 1; }

# build_tree LOG-NAME FOLDER CONFIGURE-ARGUMENT... -- TARGET...
# configures FOLDER (from the checkout) when it has not been, then builds the
# targets quietly into FOLDER.LOG-NAME.log; on failure it shows the log's end
# and dies. Once configured, a build notices changes of the CMake files itself.
build_tree() {
  local name=$1 folder=$2 configure=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local log="$folder.$name.log"
  if ! (
    cd "$here" || exit 1
    if [ ! -f "$folder/CMakeCache.txt" ]; then
      cmake "${configure[@]}" -B "$folder" -Wno-dev || exit 1
    fi
    cmake --build "$folder" -j"$jobs" --target "$@"
  ) >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "the build in $folder failed (full log: $log)"
  fi
}

# build_preset LOG-NAME PRESET TARGET...: the same in $build_root/PRESET.
build_preset() {
  local name=$1 preset=$2
  shift 2
  build_tree "$name" "$build_root/$preset" --preset "$preset" -- "$@"
}
