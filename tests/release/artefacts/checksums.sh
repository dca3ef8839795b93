#!/usr/bin/env bash
# dist/ holds exactly the four artefacts of this version and their checksums,
# and sha256sum -c passes there.
source "$(dirname "$0")/common.sh"

expected="SHA256SUMS
chromark-$version-win64-setup.exe
chromark-$version-win64.zip
chromark-convert-$version-linux-x86_64.tar.gz
chromark-convert_${version}_amd64.deb"
expect_equal "files in dist" "$(ls -1 "$dist" | LC_ALL=C sort)" "$(LC_ALL=C sort <<<"$expected")"
expect_equal "files in SHA256SUMS" "$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort)" \
  "$(grep -v SHA256SUMS <<<"$expected" | LC_ALL=C sort)"
check "sha256sum -c" bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"
finish
