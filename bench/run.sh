#!/usr/bin/env bash
# The start-up benchmark: builds the release preset with the benchmark's own
# programs and prints a table of medians and ratios (see bench/bench.py).
#   bench/run.sh [--runs N] [--families N]
# Takes a few minutes. Installs what it needs beyond the build's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
missing=()
for p in libxdamage-dev libxtst-dev python3-fonttools fontconfig; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
# Debian's python3, which has the packages installed above.
exec /usr/bin/python3 bench/bench.py build/release "$@"
