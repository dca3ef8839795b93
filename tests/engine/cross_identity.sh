#!/bin/sh
# The Windows converter must write the same page bytes as the native one.
#   cross_identity.sh NATIVE_CONVERTER WINDOWS_CONVERTER EMULATOR FIXTURES WORK_DIR [XREF_TREE]
# Both convert a copy of the fixture folder, and each page is compared with cmp;
# then both convert every fixture from standard input to standard output;
# then both make a code browser (--xref) of XREF_TREE, compared file for file.
# Skipped (77) without the native converter, except under CI (CI=true).
set -u

native=$1
windows=$2
emulator=$3
fixtures=$4
work=$5
xref_tree=${6:-}

if [ ! -x "$native" ]; then
    # test.sh, which CI runs, builds the native converter before this one.
    if [ "${CI:-}" = true ]; then
        echo "no native converter at $native under CI"
        exit 1
    fi
    echo "no native converter at $native"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/native" "$work/windows" "$work/stdin"
for file in "$fixtures"/*; do
    cp "$file" "$work/native/"
    cp "$file" "$work/windows/"
done

status=0
cd "$work" || exit 1
"$native" -j 2 native > native.list || { echo "native converter failed"; status=1; }
"$emulator" "$windows" -j 2 windows > windows.list || { echo "Windows converter failed"; status=1; }

count=0
for source in "$fixtures"/*; do
    name=$(basename "$source")
    case "$name" in
        *.c|*.cpp|*.h|*.java) ;;
        *) continue ;;
    esac
    count=$((count + 1))
    if [ ! -f "native/$name.html" ] || [ ! -f "windows/$name.html" ]; then
        echo "missing page for $name"
        status=1
        continue
    fi
    cmp "native/$name.html" "windows/$name.html" || status=1

    "$native" - < "$source" > "stdin/$name.native.html" || status=1
    "$emulator" "$windows" - < "$source" > "stdin/$name.windows.html" || status=1
    cmp "stdin/$name.native.html" "stdin/$name.windows.html" || status=1
    # A page from standard input is the page of the file, read as C/C++.
    case "$name" in
        *.java) ;;
        *) cmp "stdin/$name.native.html" "native/$name.html" || status=1 ;;
    esac
done

if [ -n "$xref_tree" ]; then
    # The same relative names on both sides: the pages show them.
    for side in native windows; do
        mkdir -p "$work/xref-$side"
        cp -R "$xref_tree" "$work/xref-$side/tree"
    done
    (cd "$work/xref-native" && "$native" -q -j 2 --xref -d out -I tree/include tree) || { echo "native --xref failed"; status=1; }
    (cd "$work/xref-windows" && "$emulator" "$windows" -q -j 2 --xref -d out -I tree/include tree) || { echo "Windows --xref failed"; status=1; }
    (cd "$work/xref-native/out" && find . -type f | sort) > xref-native.list
    (cd "$work/xref-windows/out" && find . -type f | sort) > xref-windows.list
    cmp xref-native.list xref-windows.list || { echo "--xref wrote other files"; status=1; }
    xref_files=0
    while IFS= read -r file; do
        xref_files=$((xref_files + 1))
        cmp "$work/xref-native/out/$file" "$work/xref-windows/out/$file" || status=1
    done < xref-native.list
    [ "$xref_files" -gt 10 ] || { echo "--xref wrote only $xref_files files"; status=1; }
fi

if [ "$count" -eq 0 ]; then
    echo "no fixtures in $fixtures"
    status=1
fi
[ "$status" -eq 0 ] && echo "$count fixtures: native and Windows pages are identical"
exit "$status"
