"""Makes many small font families, for timing programs on a desktop with a
long font list: one TrueType file per family, whose Latin-1 characters are
all boxes.

    python3 make_fonts.py DIR [COUNT]
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

CHARACTERS = list(range(0x21, 0x7F)) + list(range(0xA1, 0x100))


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def make_font(path, family):
    names = [".notdef", "space"] + [f"uni{c:04X}" for c in CHARACTERS]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x20: "space", 0xA0: "space",
                               **{c: f"uni{c:04X}" for c in CHARACTERS}})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: (empty if name == "space" else box()) for name in names})
    builder.setupHorizontalMetrics({name: (500, 50) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(path)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        make_font(os.path.join(folder, f"face{i:04d}.ttf"), f"Bench Face {i:04d}")


if __name__ == "__main__":
    main()
