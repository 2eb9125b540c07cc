#!/usr/bin/env bash
# Installs what building tarvelin.exe for Windows and testing it under Wine
# need on Debian 12: the mingw-w64 cross compilers (i686 for the program,
# x86_64 for the tests), 64-bit Wine, NSIS for the installers, wixl and
# msitools for the MSI, osslsigncode and openssl to sign them and test their
# signatures, gettext for the translations inside the program and the
# installer (and a German locale, for the test of the program's language),
# GoogleTest's sources, the tools that build libsodium from
# Debian's source package, and a source entry for that package. Does nothing
# when everything is there.
#
# Wine's 32-bit half (wine32:i386) is left out: it cannot run where the kernel
# has no 32-bit emulation, as on this project's machines. The 32-bit build's
# tests run instead in an emulated PC that has it (scripts/windows-guest.sh),
# made with debootstrap and run by qemu-system-x86_64.
set -euo pipefail

packages=(
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 fonts-wine googletest
    autoconf automake libtool make dpkg-dev icoutils binutils-mingw-w64-i686
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3 nsis
    msitools wixl osslsigncode openssl gettext locales-all
    qemu-system-x86 qemu-utils debootstrap e2fsprogs
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Debian's own source of libsodium, from the suite and mirror the machine
# already uses.
src_list=/etc/apt/sources.list.d/tarvelin-deb-src.sources
need_update=false
if [ ! -e "$src_list" ]; then
    uri=$("$(dirname "$0")/debian-mirror.sh")
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    "${sudo[@]}" tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: ${uri}
Suites: ${suite}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=true
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || $need_update; then
    "${sudo[@]}" apt-get update -qq
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
