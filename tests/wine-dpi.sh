#!/usr/bin/env bash
# Runs a Windows program under Wine at a DPI of its own: in a prefix made for
# that DPI, set up as scripts/wine-run.sh sets up every prefix, with the
# user's LogPixels, from which Wine takes the screen's DPI when a program
# starts. The shared prefix of the other tests stays at 96 DPI.
#
# Usage: wine-dpi.sh PREFIX DPI PROGRAM.exe [ARGS...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
run=$here/../scripts/wine-run.sh
export WINEPREFIX=$1
dpi=$2
shift 2

# Made once, by one caller at a time.
if [ ! -f "$WINEPREFIX/.tarvelin-dpi" ]; then
    "$run" --prepare
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.tarvelin-dpi" ]; then
            "$run" "$WINEPREFIX/drive_c/windows/system32/reg.exe" add \
                'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
            wineserver -w # the registry is on disk
            echo "$dpi" >"$WINEPREFIX/.tarvelin-dpi"
        fi
    ) 9>"$WINEPREFIX.dpi.lock"
fi
[ "$(cat "$WINEPREFIX/.tarvelin-dpi")" = "$dpi" ] || {
    echo "$WINEPREFIX is made for $(cat "$WINEPREFIX/.tarvelin-dpi") DPI, not $dpi" >&2
    exit 2
}
exec "$run" "$@"
