#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, checks
# the installed program, menu entry and manual page, runs lintian on the
# package (failing on errors, showing the rest), and removes the package.
# Run as root on a machine where the package is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
rm -f build/package/tarvelin_*.deb
cpack --preset deb >/dev/null
deb=$(echo build/package/tarvelin_*.deb)
echo "Built $deb"

echo "-- lintian (errors fail; warnings and notes shown)"
status=0
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=120)
"${apt[@]}" install --no-install-recommends "./$deb" >/dev/null
trap '"${apt[@]}" purge tarvelin >/dev/null' EXIT

echo "-- installed"
[ "$(command -v tarvelin)" = /usr/bin/tarvelin ]
version=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tarvelin --version)
echo "$version"
[[ $version == "tarvelin "* ]]
desktop-file-validate /usr/share/applications/tarvelin.desktop
desktop-file-validate /usr/share/doc/tarvelin/tarvelin-autostart.desktop
[ ! -e /etc/xdg/autostart/tarvelin.desktop ]
[ "$(man -w tarvelin)" = /usr/share/man/man1/tarvelin.1.gz ]
appstreamcli validate --no-net /usr/share/metainfo/*tarvelin*.metainfo.xml >/dev/null

"${apt[@]}" purge tarvelin >/dev/null
trap - EXIT
[ ! -e /usr/bin/tarvelin ]
echo "Installed, checked and removed $deb"
