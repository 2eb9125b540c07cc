#!/bin/sh
# Writes the translation template from the texts marked in the sources
# listed in POTFILES: make-pot.sh SOURCE_DIR OUTPUT VERSION.
set -eu
source_dir=$1 output=$2 version=$3
cd "$source_dir"
code=$(grep -v -e '\.desktop$' -e '\.xml\.in$' po/POTFILES)
desktop=$(grep -e '\.desktop$' po/POTFILES)
metainfo=$(grep -e '\.xml\.in$' po/POTFILES)
set -- --from-code=UTF-8 --add-location=file --package-name=Tarvelin --package-version="$version" \
    --msgid-bugs-address=https://tarvelin.org --copyright-holder="The Tarvelin contributors"
rm -f "$output.new"
# The program's texts, then the menu entry's, then the software centres', then
# the Windows installer's (its English LangStrings).
# shellcheck disable=SC2086
xgettext "$@" --language=C++ --keyword=_ --keyword=N_ --add-comments=TRANSLATORS: \
    -o "$output.new" $code
sed -i 's/charset=CHARSET/charset=UTF-8/' "$output.new"
# shellcheck disable=SC2086
xgettext "$@" -j --language=Desktop --keyword= --keyword=GenericName --keyword=Comment \
    --keyword=Keywords -o "$output.new" $desktop
# shellcheck disable=SC2086
xgettext "$@" -j --its=/usr/share/gettext/its/metainfo.its -o "$output.new" $metainfo
python3 packaging/windows/nsis_strings.py pot packaging/windows/installer.nsi "$output.installer"
xgettext "$@" -j --language=PO -o "$output.new" "$output.installer"
rm -f "$output.installer"
mv "$output.new" "$output"
