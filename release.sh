#!/usr/bin/env bash
# Makes a release: writes dist/ with exactly these files, for the version in
# CMakeLists.txt's project():
#
#   chromark-VERSION-win64.zip                     both Windows programs, README, licences
#   chromark-VERSION-win64-setup.exe               their installer (NSIS)
#   chromark-convert_VERSION_amd64.deb             the Linux converter for Debian and Ubuntu
#   chromark-convert-VERSION-linux-x86_64.tar.gz   the same, to unpack anywhere
#   SHA256SUMS                                     sha256sum -c checks all of them
#
# Installs what is missing and builds what is needed first, like run.sh.
# CHROMARK_BUILD_ROOT moves the build trees (default: build/ in the checkout),
# CHROMARK_DIST the output folder (default: dist/ in the checkout).
set -euo pipefail

source "$(dirname "$0")/scripts/common.sh" release.sh
dist=${CHROMARK_DIST:-$here/dist}
packaging=$here/packaging

build() { build_preset release-build "$@"; }

# The version a build was configured with, from its CMake cache.
configured_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_root/$1/CMakeCache.txt"
}

# Archives and packages carry the time of the last commit, not of the build,
# so that the same commit makes the same files.
source_date_epoch() {
  git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s
}

# The Windows files, as the zip and the installer hold them, into $1.
stage_windows() {
  local stage=$1 bin=$build_root/win64/bin
  mkdir -p "$stage/licenses"
  for program in chromark chromark-convert; do
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$bin/$program.exe"
  done
  # Windows text: CR LF, and a byte order mark so that Notepad reads the
  # Korean captions in README.txt as UTF-8 on any Windows.
  { printf '\357\273\277'; sed "s/@VERSION@/$version/g; s/\$/\r/" "$packaging/README-windows.txt"; } >"$stage/README.txt"
  sed 's/$/\r/' "$here/LICENSE" >"$stage/LICENSE.txt"
  licence_notices "$stage/licenses"
}

# The notices of what is linked statically into the Windows programs, taken
# from the installed mingw-w64 package: its whole copyright record for the
# runtime, and winpthreads' paragraphs of it with the licences they name.
licence_notices() {
  local out=$1 record=/usr/share/doc/mingw-w64-x86-64-dev/copyright
  [ -f "$record" ] || die "$record is missing (package mingw-w64-x86-64-dev)"
  {
    echo "chromark.exe and chromark-convert.exe are linked statically with the"
    echo "mingw-w64 runtime (mingw-w64-crt, mingw-w64-headers) and its winpthreads"
    echo "library, as built by Debian. Their copyright and licence notices follow,"
    echo "as Debian's package records them."
    echo
    cat "$record"
  } | sed 's/$/\r/' >"$out/mingw-w64-runtime.txt"
  {
    echo "chromark.exe and chromark-convert.exe are linked statically with"
    echo "winpthreads, the POSIX threads library of the mingw-w64 project."
    echo "Its copyright and licence notices follow, from Debian's record of mingw-w64."
    echo
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /^Files:/ && /winpthreads\// && !/tests_pthread/ {
           print
           if (match($0, /\nLicense: [^\n]*/)) {
             name = substr($0, RSTART + 10, RLENGTH - 10)
             if ($0 !~ ("\nLicense: " name "\n ")) wanted[name] = 1
           }
           next
         }
         /^License: / { split($0, first, "\n"); license[substr(first[1], 10)] = $0 }
         END { for (name in wanted) if (name in license) print license[name] }' "$record"
  } | sed 's/$/\r/' >"$out/winpthreads.txt"
  grep -q 'Permission is hereby granted' "$out/winpthreads.txt" || die "winpthreads' licence text not found in $record"
}

make_zip() {
  local stage=$1 zip=$dist/chromark-$version-win64.zip
  (cd "$stage" && find . -exec touch -h -d "@$epoch" {} + &&
    find . -type f | LC_ALL=C sort | sed 's|^\./||' | zip -X -q -9 "$zip" -@)
}

make_installer() {
  local stage=$1 log=$work/makensis.log
  makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DICON="$here/resources/chromark.ico" \
    -DOUTFILE="$dist/chromark-$version-win64-setup.exe" "$packaging/chromark.nsi" >"$log" 2>&1 ||
    { cat "$log" >&2; die "makensis failed"; }
}

# cmake --install of the native build into $1 (a prefix), stripped.
install_native() {
  cmake --install "$build_root/native" --prefix "$1" --strip >/dev/null
}

make_tarball() {
  local name=chromark-convert-$version-linux-x86_64 top=$work/tarball
  install_native "$top/$name"
  cp "$here/LICENSE" "$top/$name/LICENSE"
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --mode='u+w,go-w,a+rX' \
    -C "$top" -cf - "$name" | gzip -9n >"$dist/$name.tar.gz"
}

make_deb() {
  local root=$work/deb doc
  install_native "$root/usr"
  doc=$root/usr/share/doc/chromark-convert
  mkdir -p "$doc" "$root/DEBIAN"
  gzip -9n "$root/usr/share/man/man1/chromark-convert.1"
  cp "$packaging/debian/copyright" "$doc/copyright"
  sed "s/@VERSION@/$version/g; s/@DATE@/$(date -u -R -d "@$epoch")/" "$packaging/debian/changelog.in" |
    gzip -9n >"$doc/changelog.gz"
  find "$root" -type d -exec chmod 0755 {} + && find "$root" -type f -exec chmod 0644 {} +
  chmod 0755 "$root/usr/bin/chromark-convert"

  # Depends: the libraries the converter links, as dpkg-shlibdeps finds them
  # (it wants a debian/control to read, so it runs in a scratch folder).
  local shlibs=$work/shlibdeps depends
  mkdir -p "$shlibs/debian"
  printf 'Source: chromark\n\nPackage: chromark-convert\nArchitecture: amd64\n' >"$shlibs/debian/control"
  depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$root/usr/bin/chromark-convert" 2>"$work/shlibdeps.log" |
            sed -n 's/^shlibs:Depends=//p') || true
  [ -n "$depends" ] || { cat "$work/shlibdeps.log" >&2; die "dpkg-shlibdeps found no dependencies"; }

  local size
  size=$(du -k -s --exclude=DEBIAN "$root" | cut -f1)
  sed "s/@VERSION@/$version/g; s/@INSTALLED_SIZE@/$size/; s/@DEPENDS@/$depends/" \
    "$packaging/debian/control.in" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  find "$root" -exec touch -h -d "@$epoch" {} +
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$root" \
    "$dist/chromark-convert_${version}_amd64.deb" >/dev/null
}

# Read whole before it runs, so that editing this file meanwhile is harmless.
{
  "$here/scripts/install-deps.sh" >&2 || die "could not install the dependencies"
  say "building"
  build native chromark-convert
  build win64 chromark chromark-convert
  version=$(configured_version native)
  [ -n "$version" ] && [ "$version" = "$(configured_version win64)" ] ||
    die "the native and win64 builds disagree on the version ('$version', '$(configured_version win64)')"
  epoch=$(source_date_epoch)

  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$dist" && dist=$(cd "$dist" && pwd)
  # Last time's files go, of this version and any other.
  rm -f "$dist"/chromark-* "$dist"/chromark-convert_* "$dist"/SHA256SUMS

  say "packaging $version"
  stage_windows "$work/windows"
  make_zip "$work/windows"
  make_installer "$work/windows"
  make_deb
  make_tarball
  (cd "$dist" && sha256sum -- * >SHA256SUMS)
  ls -l "$dist" | sed 1d | awk '{ printf "%10d  %s\n", $5, $9 }'
  exit 0
}
