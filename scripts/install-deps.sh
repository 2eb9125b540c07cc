#!/usr/bin/env bash
# Installs what building, running and testing Tarvelin need on Debian 12.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
    cmake g++ make pkg-config qt6-base-dev libxcb1-dev libfontconfig-dev libsodium-dev libgtest-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3
    fonts-liberation fonts-dejavu-core desktop-file-utils
    dbus dbus-x11 at-spi2-core python3-pyatspi orca man-db groff-base appstream
    dpkg-dev lintian gettext locales-all qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
