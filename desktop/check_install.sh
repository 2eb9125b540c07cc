#!/bin/sh
# Installs a build into a temporary staging directory, first as a whole and then
# the autostart component, and checks what landed.
# usage: check_install.sh CMAKE BUILD_DIR CONFIG DATADIR AUTOSTART_DIR DESKTOP_FILE_VALIDATE ICON_DIR "SIZES"
set -eu
cmake=$1 build=$2 config=$3 datadir=$4 autostart_dir=$5 validate=$6 icon_dir=$7 sizes=$8
prefix=/usr

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Where an install directory ends up: relative ones go under the prefix,
# absolute ones (such as /etc) do not.
staged() {
    case $1 in
    /*) echo "$stage$1" ;;
    *) echo "$stage$prefix/$1" ;;
    esac
}

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

install_build() {
    DESTDIR=$stage "$cmake" --install "$build" --config "$config" --prefix "$prefix" "$@" >/dev/null
}

validate_entry() {
    if [ ! -f "$1" ]; then
        fail "missing $1"
        return
    fi
    complaints=$("$validate" "$1" 2>&1) || fail "desktop-file-validate rejects $1"
    [ -z "$complaints" ] || fail "desktop-file-validate complains: $complaints"
}

apps=$(staged "$datadir")/applications
icons=$(staged "$datadir")/icons/hicolor
autostart=$(staged "$autostart_dir")/tarvelin.desktop

install_build
validate_entry "$apps/tarvelin.desktop"
for size in $sizes; do
    cmp -s "$icon_dir/tarvelin-$size.png" "$icons/${size}x${size}/apps/tarvelin.png" ||
        fail "${size}x${size} icon missing or not tarvelin-$size.png"
done
cmp -s "$icon_dir/tarvelin.svg" "$icons/scalable/apps/tarvelin.svg" || fail "scalable icon missing"
for file in man/man1/tarvelin.1.gz metainfo/org.tarvelin.Tarvelin.metainfo.xml; do
    [ -f "$(staged "$datadir")/$file" ] || fail "missing $datadir/$file"
done
grep -q '^GenericName\[de\]=' "$apps/tarvelin.desktop" || fail "the menu entry is not translated"
grep -q 'xml:lang="de"' "$(staged "$datadir")/metainfo/org.tarvelin.Tarvelin.metainfo.xml" ||
    fail "the software centres' text is not translated"
# The installed program finds its catalogues where they were installed.
said=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 \
    "$stage$prefix/bin/tarvelin" --bogus 2>&1 | head -n 1) || true
case $said in
"tarvelin: Unbekannte Option 'bogus'.") ;;
*) fail "the installed program does not speak German: $said" ;;
esac
validate_entry "$(staged "$datadir")/doc/tarvelin/tarvelin-autostart.desktop"
[ ! -e "$autostart" ] || fail "autostart entry installed without asking for it"

install_build --component autostart
validate_entry "$autostart"

if [ "$failed" -eq 0 ]; then
    echo "desktop entry, icons, manual page, metadata, translations and autostart entry installed"
fi
exit "$failed"
