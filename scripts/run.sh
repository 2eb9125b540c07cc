#!/usr/bin/env bash
# Builds Tarvelin and starts it on the user's display. Without a display it
# starts it on a virtual X display, saves a screenshot of the welcome window,
# ends it and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
program=build/release/app/tarvelin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

shot=${TARVELIN_SCREENSHOT:-$PWD/tarvelin-screenshot.png}
echo "No display: starting Tarvelin on a virtual X display."
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & pid=$!
    for _ in $(seq 100); do
        win=$(xdotool search --pid "$pid" --onlyvisible --name . 2>/dev/null | head -n1) && [ -n "$win" ] && break
        sleep 0.1
    done
    sleep 0.5
    import -window root "$2"
    kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
echo "Screenshot of the welcome window: $shot"
