#!/usr/bin/env bash
# Builds Tarvelin with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test on that build: the settings store, the windows on the fake
# toolkit, the Qt backend on the offscreen platform, the desktop files, and
# the real program under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
