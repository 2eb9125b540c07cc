#!/bin/sh
# Prints the Debian mirror this machine's apt uses for its main archive
# (deb822 sources or the one-line format), or Debian's own when none is found.
uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
[ -n "$uri" ] || uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }' \
    /etc/apt/sources.list 2>/dev/null)
echo "${uri:-http://deb.debian.org/debian}"
