#!/bin/sh
# The Windows converter must write the same page bytes as the native one.
#   cross_identity.sh NATIVE_CONVERTER WINDOWS_CONVERTER EMULATOR FIXTURES WORK_DIR
# Both convert a copy of the fixture folder, and each page is compared with cmp;
# then both convert every fixture from standard input to standard output.
# Skipped (77) without the native converter, except under CI (CI=true).
set -u

native=$1
windows=$2
emulator=$3
fixtures=$4
work=$5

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

if [ "$count" -eq 0 ]; then
    echo "no fixtures in $fixtures"
    status=1
fi
[ "$status" -eq 0 ] && echo "$count fixtures: native and Windows pages are identical"
exit "$status"
