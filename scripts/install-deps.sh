#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the Windows side need,
# and generates the Korean locale that gives Wine its ANSI code page 949.
# Quick when everything is already present.
set -euo pipefail

packages=(
  cmake g++ make googletest libgtest-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 fonts-wine xvfb xauth x11-utils xdotool locales fonts-nanum imagemagick
  chromium fonts-liberation python3 default-jre-headless
  clang libclang-rt-dev clang-format ccache
  nsis lintian dpkg-dev groff zip unzip fakeroot bsdutils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
  as_root sed -i 's/^# *ko_KR.UTF-8/ko_KR.UTF-8/' /etc/locale.gen
  grep -q '^ko_KR.UTF-8' /etc/locale.gen || echo 'ko_KR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

# The Nu Html Checker for the tests of the pages' validity: the npm package
# into a cache folder of ours (see scripts/vnu.sh), checked before it is kept.
source "$(dirname "$0")/vnu.sh"
if [ ! -f "$vnu_jar" ] || ! echo "$vnu_sha256  $vnu_jar" | sha256sum --quiet -c - 2>/dev/null; then
  command -v npm >/dev/null || { echo "install-deps.sh: npm is needed for vnu-jar" >&2; exit 1; }
  echo "installing: vnu-jar@$vnu_version"
  mkdir -p "$(dirname "$vnu_prefix")"
  staging=$(mktemp -d "$vnu_prefix.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  npm install --prefix "$staging" --ignore-scripts --no-save --no-package-lock --no-audit --no-fund \
    --loglevel=error "vnu-jar@$vnu_version" >/dev/null
  staged_jar=$staging/node_modules/vnu-jar/build/dist/vnu.jar
  if ! echo "$vnu_sha256  $staged_jar" | sha256sum --quiet -c -; then
    echo "install-deps.sh: vnu-jar@$vnu_version does not have the expected checksum" >&2
    exit 1
  fi
  rm -rf "$vnu_prefix"
  mv "$staging" "$vnu_prefix"
  trap - EXIT
fi
