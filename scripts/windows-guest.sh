#!/usr/bin/env bash
# Runs the 32-bit Windows build's tests under Debian's 32-bit Wine, inside an
# emulated PC: a Debian 12 guest under qemu-system-x86_64 with software
# emulation, for machines whose kernel runs no 32-bit code (where Wine's
# 32-bit half cannot start, and qemu-user cannot host it either).
#
# Usage: scripts/windows-guest.sh [CTEST-ARGS...]
#   Runs `ctest --preset windows CTEST-ARGS...` on build/windows of this
#   source tree (built beforehand, with its tests) inside the guest, shows
#   ctest's output as it comes, and exits with ctest's status (1 when the
#   guest did not finish).
#        scripts/windows-guest.sh --image
#   Only makes the guest image.
#
# The guest image (Debian 12's kernel, 32-bit Wine, the test tools and a
# prepared 32-bit Wine prefix) is made once per machine, in
# $TARVELIN_GUEST_DIR (default /var/cache/tarvelin/windows-guest as root,
# ~/.cache/tarvelin/windows-guest otherwise), and made anew when its recipe
# below changes. Each run boots it with a throw-away overlay, so no run
# changes it. Needs root (debootstrap, chroot) only to make the image.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build_dir=$source_dir/build/windows

if [ "$(id -u)" -eq 0 ]; then
    guest_dir=${TARVELIN_GUEST_DIR:-/var/cache/tarvelin/windows-guest}
else
    guest_dir=${TARVELIN_GUEST_DIR:-$HOME/.cache/tarvelin/windows-guest}
fi
# A guest that runs longer than this is stopped and the run fails. Each test
# has a time-out of its own; this one stops a guest that hangs between them.
# The whole run takes about 17 minutes on an idle machine and took an hour
# beside two busy processes.
time_limit=${TARVELIN_GUEST_TIME_LIMIT:-4800}

# What the guest has: its kernel, 32-bit Wine with its fonts, and the tools
# the Windows tests use on their virtual display.
guest_packages=(
    linux-image-amd64 initramfs-tools zstd
    wine wine32:i386 wine64 fonts-wine fonts-liberation fonts-dejavu-core
    # What 32-bit Wine's X11 driver loads when it is there: without
    # Xinerama and RandR it sees one monitor, whatever the display has.
    libxcomposite1:i386 libxcursor1:i386 libxfixes3:i386 libxi6:i386 libxinerama1:i386
    libxrandr2:i386 libxrender1:i386 libxxf86vm1:i386
    cmake python3 xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick procps
)

# The guest's first process: mounts what a system needs, runs the job on the
# second disk with its output on the serial console, and powers off.
read -r -d '' guest_init <<'INIT' || true
#!/bin/sh
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
# The initramfs may have mounted these already.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
hostname tarvelin-guest
mkdir -p /io
if mount /dev/vdb /io && [ -f /io/job.sh ]; then
    sh /io/job.sh </dev/null >/dev/console 2>&1
    echo "$?" >/io/status
else
    echo "tarvelin-guest: no job on the second disk" >/dev/console
fi
umount /io
mount -o remount,ro /
sync
echo o >/proc/sysrq-trigger
sleep 60
INIT

# The Wine prefix of the tests, made once in the image: 32-bit, with Wine's
# fonts in its Fonts folder (its caption buttons need Marlett).
read -r -d '' prefix_job <<'JOB' || true
set -e
export WINEARCH=win32 WINEPREFIX=/root/wine-prefix
mkdir -p /tmp/src/scripts
cp /io/wine-run.sh /tmp/src/scripts/
sh -c 'Xvfb :9 -nolisten tcp -noreset >/dev/null 2>&1 &'
DISPLAY=:9 /tmp/src/scripts/wine-run.sh --prepare
echo "tarvelin-guest: prefix ready"
JOB

recipe=$(printf '%s\n' "${guest_packages[*]}" "$guest_init" "$prefix_job" \
         | cat - "$here/wine-run.sh" | sha256sum | cut -c1-16)

log() { echo "windows-guest: $*" >&2; }

boot() { # boot KERNEL-DIR DISK-IMAGE IO-IMAGE: runs the job on IO-IMAGE, returns its status
    local kernel=$1 status
    shift
    timeout --foreground -k 10 "$time_limit" \
        qemu-system-x86_64 -accel tcg,thread=multi,tb-size=1024 -cpu max,smap=off \
        -m 4096 -smp "$(nproc)" -nographic -no-reboot -nic none \
        -kernel "$kernel/vmlinuz" -initrd "$kernel/initrd.img" \
        -append "root=/dev/vda rw console=ttyS0 quiet loglevel=3 init=/sbin/tarvelin-init panic=1 mitigations=off" \
        -drive "file=$1,format=${1##*.},if=virtio" -drive "file=$2,format=raw,if=virtio" \
        </dev/null | sed -u 's/\r$//' || {
        status=$?
        [ "$status" -eq 124 ] && log "the guest ran longer than ${time_limit} s and was stopped"
    }
    status=$(debugfs -R "cat /status" "$2" 2>/dev/null | tr -dc 0-9)
    [ -n "$status" ] || { log "the guest did not finish its job"; return 1; }
    return "$status"
}

make_image() {
    [ "$(id -u)" -eq 0 ] || { log "making the guest image needs root"; exit 2; }
    log "making the guest image in $guest_dir (once per machine)"
    local work root
    mkdir -p "$guest_dir"
    work=$(mktemp -d "$guest_dir/make.XXXXXX")
    root=$work/root
    trap 'for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done; rm -rf "$work"' EXIT
    mkdir -p "$guest_dir/debs"
    debootstrap --variant=minbase --cache-dir="$guest_dir/debs" bookworm "$root" \
        "$("$here/debian-mirror.sh")" >"$work/debootstrap.log" 2>&1 \
        || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
    for m in proc sys dev dev/pts; do mount --bind "/$m" "$root/$m" && mount --make-private "$root/$m"; done
    mkdir -p "$root/var/cache/apt/archives"
    mount --bind "$guest_dir/debs" "$root/var/cache/apt/archives"
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh -c "
        dpkg --add-architecture i386 && apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends ${guest_packages[*]} >/dev/null" \
        || { umount "$root/var/cache/apt/archives"; exit 1; }
    umount "$root/var/cache/apt/archives"
    for m in dev/pts dev sys proc; do umount "$root/$m"; done
    printf '%s\n' "$guest_init" >"$root/sbin/tarvelin-init"
    chmod 755 "$root/sbin/tarvelin-init"
    rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/*.bin
    cp "$(readlink -f "$root/vmlinuz")" "$work/vmlinuz"
    cp "$(readlink -f "$root/initrd.img")" "$work/initrd.img"
    mkfs.ext4 -q -F -L tarvelin-guest -d "$root" "$work/root.raw" 8G
    rm -rf "$root"

    log "making the 32-bit Wine prefix in the guest"
    mkdir "$work/io"
    printf '%s\n' "$prefix_job" >"$work/io/job.sh"
    cp "$here/wine-run.sh" "$work/io/"
    mkfs.ext4 -q -F -d "$work/io" "$work/io.img" 64M
    boot "$work" "$work/root.raw" "$work/io.img" || { log "the prefix could not be made"; exit 1; }
    mv "$work/vmlinuz" "$work/initrd.img" "$work/root.raw" "$guest_dir/"
    echo "$recipe" >"$guest_dir/recipe"
    rm -rf "$work"
    trap - EXIT
    log "guest image ready"
}

if [ "$(cat "$guest_dir/recipe" 2>/dev/null)" != "$recipe" ]; then
    make_image
fi
[ "${1:-}" = --image ] && exit 0

[ -f "$build_dir/CTestTestfile.cmake" ] || {
    log "no 32-bit build with tests: cmake --preset windows && cmake --build --preset windows"
    exit 2
}

# The run's second disk: this source tree with the build (without other
# builds, the repository or a prefix of the host's), mounted in the guest
# where it is here, so the tests' paths hold there.
run=$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-guest.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/io/tree"
tar -C "$source_dir" --exclude=./.git --exclude=./build -cf - . | tar -C "$run/io/tree" -xf -
mkdir -p "$run/io/tree/build"
tar -C "$source_dir/build" --exclude=./windows/libsodium/src -cf - windows | tar -C "$run/io/tree/build" -xf -
{
    echo 'set -e'
    echo "mkdir -p '$source_dir' && mount --bind /io/tree '$source_dir' && cd '$source_dir'"
    echo 'export WINEARCH=win32 WINEPREFIX=/root/wine-prefix'
    # Software emulation runs Wine several times slower than a real PC.
    echo "export TARVELIN_TEST_PATIENCE=${TARVELIN_TEST_PATIENCE:-4}"
    # The tests' interpreter where the build found it, as the guest's own.
    echo 'python=$(sed -n "s/^_*Python3_EXECUTABLE:[A-Z]*=//p" build/windows/CMakeCache.txt | head -n1)'
    echo '[ -z "$python" ] || [ -e "$python" ] || { mkdir -p "${python%/*}" && ln -s /usr/bin/python3 "$python"; }'
    # Through a pipe, so that ctest writes no colours to the console.
    # set -e would end the group at a failing ctest before its status is kept.
    printf '{ status=0; ctest --preset windows'
    printf " '%s'" "$@"
    echo ' || status=$?; echo "$status" >/tmp/ctest-status; } 2>&1 | cat'
    echo 'exit "$(cat /tmp/ctest-status)"'
} >"$run/io/job.sh"
size=$(du -sm "$run/io" | cut -f1)
mkfs.ext4 -q -F -d "$run/io" "$run/io.img" "$((size * 3 / 2 + 512))M"
rm -rf "$run/io"
qemu-img create -q -f qcow2 -b "$guest_dir/root.raw" -F raw "$run/root.qcow2"

log "booting the guest (software emulation; minutes, not seconds)"
status=0
boot "$guest_dir" "$run/root.qcow2" "$run/io.img" || status=$?
log "ctest in the guest exited with status $status"
exit "$status"
