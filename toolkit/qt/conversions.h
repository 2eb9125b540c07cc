// The toolkit's words in Qt's: text (UTF-8 to QString), twips to pixels,
// the toolkit's font values and colours to QFont and QColor.
#pragma once

#include "toolkit/toolkit.h"

#include <QString>
#include <string>

class QColor;
class QFont;

namespace toolkit::qt {

inline QString qstr(const std::string& text) {
    return QString::fromStdString(text); // UTF-8
}

// Twips to device-independent pixels with the primary screen's logical DPI:
// round(twips * dpi / 1440).
int twipsToPixelsX(Twips twips);
int twipsToPixelsY(Twips twips);

// A QFont for the toolkit's font values, starting from `base`. A family that
// is not installed is replaced by its stand-in (drawnFamily), chosen with a
// style hint from its name (sans, mono, script, else serif) so that it has
// the right character; the toolkit's values keep the name as given.
QFont toQFont(const Font& font, const QFont& base);

// 0x00BBGGRR to a QColor; a value outside 0..0xFFFFFF (such as a system
// colour) gives the palette's text colour.
QColor toQColor(Color color);

} // namespace toolkit::qt
