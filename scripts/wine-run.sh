#!/usr/bin/env bash
# Runs a Windows program under Wine: the test runner's emulator for the
# Windows build (CMAKE_CROSSCOMPILING_EMULATOR) and the start of the
# end-to-end tests.
#
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
#        wine-run.sh --prepare            (only makes the prefix)
#        wine-run.sh --check PROGRAM.exe  (exits 0 when it could run it)
#   The prefix is $WINEPREFIX, else build/wine-prefix of this source tree; it
#   is made on first use, set up for tests (keyboard focus without a window
#   manager, no crash dialog, Wine's own fonts); a 32-bit one when WINEARCH is
#   win32. Exits 77 when this machine cannot run the
#   program: a 32-bit program where Wine's 32-bit half cannot run (a kernel
#   without 32-bit emulation).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No downloads of Wine's own browser or .NET during the prefix's set-up.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

check=false
if [ "$1" = --check ]; then
    check=true
    shift
fi
program=$1
shift

loader64=$(command -v /usr/lib/wine/wine64 wine64 2>/dev/null | head -n1 || true)
loader32=$(command -v /usr/lib/wine/wine 2>/dev/null | head -n1 || true)
[ -n "$loader64" ] || { echo "Wine is not installed: scripts/install-windows-deps.sh" >&2; exit 2; }

# A new prefix, made once, by one caller at a time.
if [ ! -f "$WINEPREFIX/.tarvelin-ready" ]; then
    setup=$loader64
    [ "${WINEARCH:-}" = win32 ] && setup=$loader32
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.tarvelin-ready" ]; then
            "$setup" wineboot -i >/dev/null 2>&1
            "$setup" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
            "$setup" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
            # The faces the windows name, from the metric-compatible fonts.
            for face in "Times New Roman=Liberation Serif" "Arial=Liberation Sans" \
                "Courier New=Liberation Mono"; do
                "$setup" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
                    /v "${face%%=*}" /d "${face#*=}" /f >/dev/null 2>&1
            done
            # Wine finds its own fonts (Marlett draws the caption buttons)
            # only in the prefix's Fonts folder.
            cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
            "$setup" wineboot -s >/dev/null 2>&1
            wineserver -w # the registry is on disk
            touch "$WINEPREFIX/.tarvelin-ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
[ "$program" = --prepare ] && exit 0

# The machine a PE file is built for, from its COFF header.
machine() {
    local offset
    offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}

case $(machine "$program") in
8664) loader=$loader64 ;;
014c)
    loader=$loader32
    if [ -z "$loader" ] || ! "$loader" --version >/dev/null 2>&1; then
        echo "skipped: this machine cannot run 32-bit Windows programs under Wine" >&2
        exit 77
    fi
    ;;
*)
    echo "not a Windows program: $program" >&2
    exit 2
    ;;
esac
$check && exit 0
exec "$loader" "$program" "$@"
