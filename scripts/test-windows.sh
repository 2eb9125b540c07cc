#!/usr/bin/env bash
# Builds tarvelin.exe for 32-bit and for 64-bit Windows, with their
# installers, and runs every test of both under Wine: the settings store, the
# windows on the fake toolkit, the toolkit's contract on the fake and on real
# Win32 controls, the real program on a virtual X display, the program as a
# file (imports, manifest, icon, version), its installer and uninstaller, and
# its MSI.
# The 64-bit build's tests run under this machine's wine64. The 32-bit
# build's run under 32-bit Wine: here when this machine can run it, else in
# an emulated PC (scripts/windows-guest.sh; the first run makes its image).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh

echo "-- 64-bit tarvelin.exe under wine64, beside the 32-bit build"
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j"$(nproc)"
# The 32-bit build compiles while the 64-bit tests wait on Wine; its output
# shows once they are done.
cmake --preset windows >/dev/null
build32_log=$(mktemp)
trap 'rm -f "$build32_log"' EXIT
cmake --build --preset windows -j"$(nproc)" >"$build32_log" 2>&1 &
build32=$!
tested64=0
ctest --preset windows-x64 || tested64=$?
built32=0
wait "$build32" || built32=$?

echo "-- 32-bit tarvelin.exe"
cat "$build32_log"
[ "$tested64" -eq 0 ] || { echo "The 64-bit tests failed (ctest status $tested64)." >&2; exit 1; }
[ "$built32" -eq 0 ] || { echo "The 32-bit build failed." >&2; exit 1; }
if scripts/wine-run.sh --check build/windows/app/tarvelin.exe; then
    ctest --preset windows
else
    # The program, its installer and its MSI as files here, their signatures
    # too (the guest has no objdump, osslsigncode nor msitools), everything
    # that runs them in the emulated PC, and the check that every Python test
    # file is registered. The language test needs a German locale, which the
    # guest does not have (the end-to-end cases that need one skip themselves
    # there); the 64-bit program runs them above.
    files='^(tarvelin_exe|installer\.InstallerFile|msi\.MsiFile|signing|language|python_tests\.registered)$'
    ctest --preset windows -R "$files"
    echo "This machine runs no 32-bit Windows programs: testing them in an emulated PC."
    scripts/windows-guest.sh -E "$files"
fi
