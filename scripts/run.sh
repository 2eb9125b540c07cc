#!/usr/bin/env bash
# Builds Tarvelin and starts it on the user's display. Without a display it
# starts it on a virtual X display, waits for its welcome window, saves a
# screenshot of that window, ends the program and exits 0. It fails, saying
# why, when no window appears within a minute, when the program ends by
# itself, or when it does not end, or not as the system ends it, once ended.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
program=build/release/app/tarvelin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

# On the virtual display: the program's window, drawn, saved to $2, and the
# program ended.
show_window() {
    local program=$1 shot=$2
    # Generous: a first start on a busy machine loads fonts and caches.
    local patience=60
    local pid deadline window tmp status
    fail() {
        echo "run.sh: $*" >&2
        exit 1
    }
    ended_by_itself() {
        status=0
        wait "$pid" || status=$?
        fail "$program ended by itself, with status $status, before $1."
    }
    # Polls while the program runs and time is left.
    still_waiting_for() {
        kill -0 "$pid" 2>/dev/null || ended_by_itself "$1"
        if [ "$SECONDS" -ge "$deadline" ]; then
            kill "$pid" 2>/dev/null || true
            fail "$program was still not $1 after $patience seconds."
        fi
        sleep 0.1
    }

    "$program" &
    pid=$!
    deadline=$((SECONDS + patience))
    # A window of its own, mapped.
    until window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) &&
        [ -n "$window" ]; do
        still_waiting_for "showing its window"
    done
    # Mapped comes before drawn: a window of one colour has nothing drawn yet.
    tmp=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder of this run, named now
    trap "rm -rf '$tmp'" EXIT
    until import -window "$window" "$tmp/window.png" 2>/dev/null &&
        [ "$(identify -format %k "$tmp/window.png")" -gt 1 ]; do
        still_waiting_for "drawing its window"
    done

    # SIGTERM, which the program leaves to the system: 128 + 15.
    kill "$pid" 2>/dev/null || ended_by_itself "it was ended"
    deadline=$((SECONDS + patience))
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            kill -KILL "$pid" 2>/dev/null || true
            fail "$program was still running $patience seconds after SIGTERM."
        fi
        sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 143 ]; then
        fail "$program, ended by SIGTERM, exited with status $status where the system gives 143."
    fi
    mv "$tmp/window.png" "$shot"
    echo "Screenshot of the welcome window: $shot"
}

shot=${TARVELIN_SCREENSHOT:-$PWD/tarvelin-screenshot.png}
# A screenshot left from an earlier run would pass for this one's.
rm -f "$shot"
echo "No display: starting Tarvelin on a virtual X display."
# The function goes by its text: xvfb-run's shell drops exported functions.
xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -euo pipefail -c "$(declare -f show_window)"'; show_window "$@"' _ "$program" "$shot"
