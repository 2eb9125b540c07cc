// The font as the settings keep it: the record's six font values as the
// toolkit's font, and back. The settings stay plain C++, so the conversion
// lives with the windows, which know both.
#pragma once

#include "settings/settings.h"
#include "toolkit/toolkit.h"

namespace forms {

inline toolkit::Font savedFont(const settings::Settings& s) {
    return {.name = s.fontName,
            .size = s.fontSize,
            .bold = s.fontBold,
            .italic = s.fontItalic,
            .underline = s.fontUnderline,
            .strikethru = s.fontStrikethru};
}

inline void saveFont(settings::Settings& s, const toolkit::Font& font) {
    s.fontName = font.name;
    s.fontSize = font.size;
    s.fontBold = font.bold;
    s.fontItalic = font.italic;
    s.fontUnderline = font.underline;
    s.fontStrikethru = font.strikethru;
}

} // namespace forms
