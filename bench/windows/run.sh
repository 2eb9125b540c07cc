#!/usr/bin/env bash
# The Windows start-up benchmark: tarvelin.exe against a minimal Win32 window
# under Wine (see bench_wine.py). Not part of the tests.
#   bench/windows/run.sh [--runs N]
# Builds the paint watcher of the Linux benchmark (the release preset) and
# the windows-x64 preset (TARVELIN_BENCH_PRESET=windows where Wine runs
# 32-bit programs).
set -euo pipefail
cd "$(dirname "$0")/../.."

preset=${TARVELIN_BENCH_PRESET:-windows-x64}
scripts/install-windows-deps.sh
scripts/install-deps.sh
# The paint watcher's X extension headers.
dpkg -s libxdamage-dev libxtst-dev >/dev/null 2>&1 ||
    $([ "$(id -u)" -eq 0 ] || echo sudo) env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends libxdamage-dev libxtst-dev

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target paintwatch >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" --target tarvelin bare_window_win32 bare_window_styled_win32 >/dev/null
exec /usr/bin/python3 bench/windows/bench_wine.py build/release/bench/paintwatch "build/$preset" "$@"
