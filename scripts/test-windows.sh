#!/usr/bin/env bash
# Builds tarvelin.exe for 32-bit Windows and its installer and checks them
# (imports, manifest, icon, version), then builds the same sources for 64-bit
# Windows and runs every test under Wine: the settings store, the windows on
# the fake toolkit, the toolkit's contract on the fake and on real Win32
# controls, the real program on a virtual X display, and its installer and
# uninstaller. (The 32-bit build's own tests run too where Wine can run
# 32-bit programs; elsewhere they are skipped.)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh
for preset in windows windows-x64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)"
    ctest --preset "$preset"
done
