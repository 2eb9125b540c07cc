#!/bin/sh
# Checks the translations: check.sh SOURCE_DIR VERSION LANGUAGE...
# The template must be what make-pot.sh writes from today's sources, and
# each catalogue must translate every one of its messages, none fuzzy, each
# with the same placeholders (msgfmt --check), and keep one access key in
# each text that has one, different from the others of its window
# (access_keys.py).
set -eu
source_dir=$1 version=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

sh "$source_dir/po/make-pot.sh" "$source_dir" "$work/tarvelin.pot" "$version"
if ! diff -u -I '^"POT-Creation-Date:' "$source_dir/po/tarvelin.pot" "$work/tarvelin.pot"; then
    echo "po/tarvelin.pot is out of date: run cmake --build <build> --target update-pot" >&2
    status=1
fi

for language in "$@"; do
    po=$source_dir/po/$language.po
    # Merged with the fresh template, so that a message missing from the
    # catalogue counts as untranslated.
    msgmerge --quiet --no-fuzzy-matching -o "$work/$language.po" "$po" "$work/tarvelin.pot"
    if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$work/$language.po" 2>&1); then
        echo "$language: $stats" >&2
        status=1
    elif printf '%s' "$stats" | grep -q -e untranslated -e fuzzy; then
        echo "$language: $stats" >&2
        status=1
    elif grep -q '^#~' "$po"; then
        echo "$language: obsolete messages left in $po" >&2
        status=1
    fi
    python3 "$source_dir/po/access_keys.py" "$po" || status=1
done
exit "$status"
