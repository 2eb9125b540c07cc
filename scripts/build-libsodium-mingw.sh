#!/usr/bin/env bash
# Builds a static libsodium for 32-bit Windows from Debian's own source
# package (the same version and patches as the Linux build's libsodium-dev),
# with the mingw-w64 cross compiler. scripts/install-windows-deps.sh sets up
# the source entry and the tools.
#
# Usage: build-libsodium-mingw.sh OUT_DIR [HOST]
#   Installs into OUT_DIR/{include,lib}; HOST defaults to i686-w64-mingw32.
#   Does nothing when OUT_DIR/lib/libsodium.a is already there.
set -euo pipefail

out=$(realpath -m "$1")
host=${2:-i686-w64-mingw32}
[ -f "$out/lib/libsodium.a" ] && exit 0

work="$out.src"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

echo "libsodium for $host: fetching Debian's source package"
apt-get source --download-only -qq libsodium 2>/dev/null ||
    { echo "apt-get source libsodium failed: run scripts/install-windows-deps.sh first" >&2; exit 1; }
dsc=$(ls libsodium_*.dsc | head -n1)
dpkg-source --no-check -x "$dsc" src >/dev/null

cd src
echo "libsodium for $host: building"
log="$work/build.log"
{
    autoreconf -fi &&
        ./configure --host="$host" --disable-shared --enable-static --enable-minimal \
            --disable-dependency-tracking --prefix="$out" \
            CC="$host-gcc-posix" AR="$host-ar" RANLIB="$host-ranlib" CFLAGS="-O2" &&
        make -j"$(nproc)" && make install
} >"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
cd /
rm -rf "$work"
echo "libsodium for $host: $out/lib/libsodium.a"
