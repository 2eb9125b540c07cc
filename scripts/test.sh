#!/usr/bin/env bash
# Builds Tarvelin and runs every test: the settings store, the windows on the
# fake toolkit, the Qt backend on the offscreen platform, the desktop files,
# and the real program under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
ctest --preset default -j"$(nproc)"
