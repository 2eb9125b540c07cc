#include "toolkit/qt/conversions.h"

#include "toolkit/qt/families.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace toolkit::qt {

namespace {

double logicalDpi(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // Without a primary screen, 96 dots per inch is assumed.
        return 96.0;
    }
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

int toPixels(Twips twips, double dpi) {
    // At 96 dpi, 1440 twips give 1440 * 96 / 1440 = 96 pixels and 15 twips give exactly 1; lround
    // rounds halves away from zero.
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / twipsPerInch));
}

// The character of a family that is not installed, from its name; what the
// name does not tell is taken for a serif (or decorative) face, never a sans.
QFont::StyleHint hintFor(const QString& family) {
    const QString name = family.toLower();
    const auto any = [&name](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&name](const char* word) {
            return name.contains(QLatin1String(word));
        });
    };
    // Monospace words are tested first, so "DejaVu Sans Mono", which also holds "sans", becomes
    // Monospace.
    if (any({"mono", "courier", "consol", "fixed", "terminal", "typewriter", "code", "fixedsys"})) {
        return QFont::Monospace;
    }
    if (any({"sans",      "arial",     "helvetica", "verdana",       "tahoma",  "segoe",
             "calibri",   "trebuchet", "geneva",    "gothic",        "grotesk", "frutiger",
             "univers",   "futura",    "franklin",  "lucida grande", "system",  "small fonts",
             "shell dlg", "ms dialog", "candara",   "corbel",        "ubuntu",  "cantarell"})) {
        return QFont::SansSerif;
    }
    // Tested after the sans words, so "Comic Sans MS" is SansSerif, not Cursive.
    if (any({"script", "hand", "comic", "chancery", "brush", "cursive", "kunstler", "vivaldi",
             "mistral"})) {
        return QFont::Cursive;
    }
    return QFont::Serif;
}

} // namespace

int twipsToPixelsX(Twips twips) {
    return toPixels(twips, logicalDpi(true));
}

int twipsToPixelsY(Twips twips) {
    return toPixels(twips, logicalDpi(false));
}

QFont toQFont(const Font& font, const QFont& base) {
    QFont result(base);
    // An empty name keeps the base font's family.
    if (!font.name.empty()) {
        const QString family = qstr(font.name);
        const QFont::StyleHint hint = hintFor(family);
        const QString drawn = drawnFamily(family, hint);
        result.setFamily(drawn);
        if (drawn != family) {
            result.setStyleHint(hint);
        }
    }
    // A non-finite or non-positive size keeps the base font's size.
    if (std::isfinite(font.size) && font.size > 0) {
        result.setPointSizeF(font.size);
    }
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikethru);
    return result;
}

QColor toQColor(Color color) {
    if (color < 0 || color > 0xFFFFFF) {
        return QGuiApplication::palette().color(QPalette::WindowText);
    }
    // The low byte is red: 0x0080FF gives red 0xFF, green 0x80 and blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace toolkit::qt
