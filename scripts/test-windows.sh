#!/usr/bin/env bash
# Builds tarvelin.exe for 32-bit Windows and its installer and checks them
# (imports, manifest, icon, version), then builds the same sources for 64-bit
# Windows and runs every test under Wine: the settings store, the windows on
# the fake toolkit, the toolkit's contract on the fake and on real Win32
# controls, the real program on a virtual X display, and its installer and
# uninstaller. The 32-bit build's own tests are built and run only where
# Wine can run 32-bit programs; elsewhere its program and installer are
# checked as files.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target tarvelin installer
if scripts/wine-run.sh --check build/windows/app/tarvelin.exe; then
    cmake --build --preset windows -j"$(nproc)"
    ctest --preset windows
else
    ctest --preset windows -R '^(tarvelin_exe|installer)$'
fi

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j"$(nproc)"
ctest --preset windows-x64
