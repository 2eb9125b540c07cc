#!/bin/sh
# Formats a manual page as lintian does and fails on any warning of groff or man.
# usage: check_manual.sh MAN PAGE
set -eu
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 "$1" --warnings -E UTF-8 -l -Tutf8 -Z "$2" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
echo "$2: no warnings"
