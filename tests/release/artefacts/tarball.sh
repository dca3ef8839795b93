#!/usr/bin/env bash
# The Linux tarball: its listing, and the converter in it runs, converts, and
# has a man page that renders.
source "$(dirname "$0")/common.sh"
name=chromark-convert-$version-linux-x86_64
tarball=$dist/$name.tar.gz

expect_equal "tarball listing" "$(tar -tzf "$tarball" | LC_ALL=C sort)" "$name/
$name/LICENSE
$name/bin/
$name/bin/chromark-convert
$name/share/
$name/share/man/
$name/share/man/man1/
$name/share/man/man1/chromark-convert.1"
expect_equal "owners" "$(tar -tvzf "$tarball" | awk '{ print $2 }' | sort -u)" "0/0"

tar -xzf "$tarball" -C "$scratch"
top=$scratch/$name
expect_equal "--version" "$("$top/bin/chromark-convert" --version)" "chromark-convert $version"
sample_source >"$scratch/sample.c"
expect_equal "conversion" "$("$top/bin/chromark-convert" "$scratch/sample.c")" "$scratch/sample.c.html"
check "the page has keyword markup" grep -qF '<font color=#0000ff><b>int</b></font>' "$scratch/sample.c.html"
check "LICENSE" cmp -s "$top/LICENSE" "$source/LICENSE"
check "man page renders" bash -c "[ -z \"\$(groff -ww -man -Tutf8 '$top/share/man/man1/chromark-convert.1' 2>&1 >/dev/null)\" ]"
finish
