#!/bin/sh
# The program, as built and as installed, looks for its shared libraries only
# in absolute directories or beside itself ($ORIGIN): an empty or relative
# RUNPATH entry means the directory it is started from, where a library
# planted by someone else would be loaded.
# usage: runpath_test.sh CMAKE BUILD_DIR CONFIG PROGRAM BINDIR
set -eu
cmake=$1 build=$2 config=$3 program=$4 bindir=$5

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "$cmake" --install "$build" --config "$config" --prefix /usr >/dev/null

failed=0
for file in "$program" "$stage/usr/$bindir/$(basename "$program")"; do
    if [ ! -f "$file" ]; then
        echo "FAIL: missing $file"
        failed=1
        continue
    fi
    # Lines such as "0x1d (RUNPATH) Library runpath: [a:b]"; an empty entry
    # is an empty field.
    bad=$(readelf -d "$file" | sed -n 's/.*Library r[a-z]*path: \[\(.*\)\]$/\1/p' |
        awk -F: '{ if (NF == 0) print "(empty)"
                   for (i = 1; i <= NF; i++) if ($i !~ /^(\/|\$ORIGIN)/) print "\"" $i "\"" }')
    if [ -n "$bad" ]; then
        echo "FAIL: $file searches for libraries in relative directories:" $bad
        failed=1
    fi
done
[ "$failed" -ne 0 ] || echo "built and installed program: no relative library directories"
exit "$failed"
