# Sourced by run.sh and release.sh, which set $here (the checkout) and
# $build_root and define die.
#
#   build_preset LOG-NAME PRESET TARGET...
#
# configures PRESET into $build_root and builds the targets quietly; on
# failure it shows the end of $build_root/PRESET.LOG-NAME.log and dies.
build_preset() {
  local name=$1 preset=$2 log="$build_root/$2.$1.log"
  shift 2
  { (cd "$here" && cmake --preset "$preset" -B "$build_root/$preset" -Wno-dev) &&
    cmake --build "$build_root/$preset" -j2 --target "$@"; } >"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; die "the $preset build failed (full log: $log)"; }
}
