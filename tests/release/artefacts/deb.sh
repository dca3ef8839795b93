#!/usr/bin/env bash
# The Debian package: its fields and contents, then unpacked into a scratch
# root (dpkg -x) the converter there runs and converts, and its man page and
# copyright file are what Debian expects.
source "$(dirname "$0")/common.sh"
deb=$dist/chromark-convert_${version}_amd64.deb

field() { dpkg-deb -f "$deb" "$1"; }
expect_equal "Package" "$(field Package)" chromark-convert
expect_equal "Version" "$(field Version)" "$version"
expect_equal "Architecture" "$(field Architecture)" amd64
# Computed from the binary: the C and C++ runtime libraries, with versions.
check "Depends names libc6 with a version: $(field Depends)" grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field Depends)"
check "Depends names libstdc++6: $(field Depends)" grep -qE '(^|, )libstdc\+\+6 \(>= [0-9.]+\)' <<<"$(field Depends)"
check "Installed-Size" grep -qE '^[1-9][0-9]*$' <<<"$(field Installed-Size)"
description=$(field Description)
check "Description has a synopsis and a long text" test "$(wc -l <<<"$description")" -ge 3
check "Maintainer" grep -qE '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)"

expect_equal "contents" "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | LC_ALL=C sort)" "./
./usr/
./usr/bin/
./usr/bin/chromark-convert
./usr/share/
./usr/share/doc/
./usr/share/doc/chromark-convert/
./usr/share/doc/chromark-convert/changelog.gz
./usr/share/doc/chromark-convert/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/chromark-convert.1.gz"
expect_equal "owners" "$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)" "root/root"
expect_equal "the program's mode" "$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/chromark-convert" { print $1 }')" "-rwxr-xr-x"

root=$scratch/root
dpkg -x "$deb" "$root"
expect_equal "--version" "$("$root/usr/bin/chromark-convert" --version)" "chromark-convert $version"
sample_source >"$scratch/sample.c"
expect_equal "conversion" "$("$root/usr/bin/chromark-convert" "$scratch/sample.c")" "$scratch/sample.c.html"
check "the page has keyword markup" grep -qF '<font color=#0000ff><b>int</b></font>' "$scratch/sample.c.html"
check "the installed man page is the one in the repository" \
  cmp -s <(zcat "$root/usr/share/man/man1/chromark-convert.1.gz") "$source/cli/chromark-convert.1"
copyright=$root/usr/share/doc/chromark-convert/copyright
expect_equal "machine-readable copyright" "$(head -n 1 "$copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "copyright names the licence" grep -qx 'License: Expat' "$copyright"
check "changelog names the version" bash -c "zcat '$root/usr/share/doc/chromark-convert/changelog.gz' | head -n 1 | grep -qF 'chromark-convert ($version)'"
finish
