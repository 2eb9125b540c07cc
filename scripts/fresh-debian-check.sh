#!/usr/bin/env bash
# Proves the README on a fresh Debian 12 machine: makes a new minimal Debian 12
# root with debootstrap, adds only what a new user adds before cloning (git
# and ca-certificates), clones this repository into it and runs there, in a
# chroot, the README's first command (scripts/run.sh), then two lanes side
# by side: the README's second (scripts/test.sh), the Debian package check
# and a minute of fuzzing; and the Windows tests, the 32-bit program's in an
# emulated PC. Whatever a test needs and no script of
# the project installs is missing there, and fails.
#
# Usage: sudo scripts/fresh-debian-check.sh
#   Runs as root. Clones the repository's committed HEAD, not the work tree.
#   Keeps between runs only downloaded packages and the emulated PC's image
#   (/var/cache/tarvelin); the root itself is removed afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)

[ "$(id -u)" -eq 0 ] || { echo "fresh-debian-check.sh: run it as root" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

cache=/var/cache/tarvelin
mkdir -p "$cache/debs" "$cache/windows-guest"
root=$(mktemp -d /var/tmp/tarvelin-fresh-root.XXXXXX)
mounts=()
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
    # Never through a mount that is still there: the caches and the
    # repository are bound into the root.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "fresh-debian-check.sh: $root still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
bind() { # bind FROM TO-INSIDE-THE-ROOT [OPTIONS]
    mkdir -p "$root$2"
    mount --bind "$1" "$root$2"
    mount --make-private "$root$2" # nothing mounted inside reaches the host
    [ -z "${3:-}" ] || mount -o "remount,bind,$3" "$root$2"
    mounts+=("$root$2")
}

echo "== A fresh Debian 12 root in $root"
start=$SECONDS
debootstrap --variant=minbase --cache-dir="$cache/debs" bookworm "$root" "$("$here/debian-mirror.sh")" \
    >"$root.debootstrap.log" 2>&1 || { tail -n 30 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for m in proc sys dev dev/pts; do bind "/$m" "/$m"; done
mount -t tmpfs tmpfs "$root/dev/shm" && mounts+=("$root/dev/shm")
# Kept between runs: the packages downloaded, and the emulated PC.
bind "$cache/debs" /var/cache/apt/archives
bind "$cache/windows-guest" /var/cache/tarvelin/windows-guest
bind "$source_dir" /mnt/origin ro
echo "   made in $((SECONDS - start)) s"

# As a new user would: only git and ca-certificates, then the README.
in_root() {
    chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        CI="${CI:-}" bash -euo pipefail -c "$1"
}
in_root 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null
         git config --global --add safe.directory /mnt/origin
         git clone -q /mnt/origin /root/tarvelin'
# A step in the root, timed; its lines marked with its lane when it has one.
step() { # step LANE COMMAND
    local lane=$1 command=$2 start=$SECONDS mark=""
    [ -z "$lane" ] || mark="[$lane] "
    echo "${mark}== $command (in the fresh root)"
    if in_root "cd /root/tarvelin && $command" 2>&1 | sed -u "s/^/$mark/"; then
        echo "${mark}   $command: $((SECONDS - start)) s"
    else
        echo "${mark}   $command FAILED after $((SECONDS - start)) s"
        return 1
    fi
}
# A lane: its steps one after another, until one fails.
lane() { # lane NAME COMMAND...
    local name=$1 command
    shift
    for command in "$@"; do
        step "$name" "$command" || return 1
    done
}

# The README's first command alone, as a new user starts: it installs what
# the program needs. Then the Windows tools, so that no two lanes use apt at
# once.
step "" scripts/run.sh
step "" scripts/install-windows-deps.sh
# Two lanes side by side, which share nothing but the processors: each of
# them waits on windows and Wine for much of its time, the other's builds and
# emulated PC fill it.
start=$SECONDS
lane linux scripts/test.sh scripts/check-package.sh "fuzz/run.sh 60" &
linux=$!
lane windows scripts/test-windows.sh &
windows=$!
failed=()
wait "$linux" || failed+=(linux)
wait "$windows" || failed+=(windows)
echo "== Both lanes ended in $((SECONDS - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "== Failed in the fresh root: the lane ${failed[*]}" >&2
    exit 1
fi
echo "== The fresh root passed everything"
