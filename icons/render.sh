#!/bin/sh
# Renders the PNG files beside tarvelin.svg in the sizes icons.cmake lists
# (needs rsvg-convert; the build does not). A size with its own
# tarvelin-<N>.svg, drawn on that pixel grid, is rendered from it.
set -eu
cd "$(dirname "$0")"
sizes=$(sed -n 's/^set(TARVELIN_ICON_SIZES \(.*\))$/\1/p' icons.cmake)
[ -n "$sizes" ] || { echo "no sizes in icons.cmake" >&2; exit 1; }
for size in $sizes; do
    source=tarvelin.svg
    [ ! -f "tarvelin-$size.svg" ] || source=tarvelin-$size.svg
    rsvg-convert -w "$size" -h "$size" "$source" -o "tarvelin-$size.png"
done
