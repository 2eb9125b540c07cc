#!/usr/bin/env bash
# Builds the fuzz preset and runs the settings fuzzer for a while.
#   fuzz/run.sh [seconds]      (default 60)
# Runs on a copy of fuzz/corpus in a temporary directory (the seed corpus is
# left as it is); crashing inputs are kept in build/fuzz/artifacts/. Exits
# non-zero on any crash, leak, timeout, out-of-memory or sanitizer report.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"

fuzzer="$root/build/fuzz/fuzz/settings_fuzz"
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$root/fuzz/corpus" "$work/corpus"
log="$work/fuzz.log"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

status=0
"$fuzzer" "$work/corpus" \
    -dict="$root/fuzz/settings.dict" \
    -max_total_time="$seconds" \
    -rss_limit_mb=2048 \
    -timeout=30 \
    -detect_leaks=1 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" 2>&1 | tee "$log" || status=$?

# Belt and braces: a report that did not change the exit status still fails.
if grep -Eq 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)|settings_fuzz: ' "$log"; then
    [ "$status" -ne 0 ] || status=1
fi
if [ "$status" -ne 0 ]; then
    echo "fuzz/run.sh: the fuzzer found a problem (exit $status); inputs are in $artifacts" >&2
    exit "$status"
fi
echo "fuzz/run.sh: no problems in ${seconds}s"
