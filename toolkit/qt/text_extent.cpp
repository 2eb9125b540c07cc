// A caption's extent: Qt's font metrics for the text, the style's box and
// gap for check boxes and option buttons, its margin and frame for command
// buttons (the style's least width of a button is not the caption's), in
// twips at the primary screen's logical DPI.
#include "toolkit/qt/qt_toolkit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <climits>
#include <cmath>

namespace toolkit::qt {

namespace {

Twips toTwips(int pixels, bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen == nullptr ? 96.0
                       : horizontal      ? screen->logicalDotsPerInchX()
                                         : screen->logicalDotsPerInchY();
    return static_cast<Twips>(std::ceil(pixels * twipsPerInch / dpi));
}

int toPixels(Twips twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen == nullptr ? 96.0 : screen->logicalDotsPerInchX();
    return static_cast<int>(std::floor(twips * dpi / twipsPerInch));
}

const char* className(Toolkit::Captioned control) {
    switch (control) {
    case Toolkit::Captioned::CommandButton:
        return "QPushButton";
    case Toolkit::Captioned::OptionButton:
        return "QRadioButton";
    case Toolkit::Captioned::CheckBox:
        return "QCheckBox";
    case Toolkit::Captioned::Label:
    default:
        return "QLabel";
    }
}

} // namespace

Toolkit::Extent QtToolkit::textExtent(Captioned control, const std::string& caption,
                                      const std::optional<Font>& font, Twips wrapWidth) const {
    const QFont base = QApplication::font(className(control));
    const QFontMetrics metrics(control == Captioned::Label && font ? toQFont(*font, base) : base);
    const QString text = qstr(caption);
    QSize size;
    if (control == Captioned::Label) {
        const bool wraps = wrapWidth > 0;
        size =
            metrics
                .boundingRect(QRect(0, 0, wraps ? toPixels(wrapWidth) : INT_MAX / 4, INT_MAX / 4),
                              wraps ? Qt::TextWordWrap : 0, text)
                .size();
    } else {
        size = metrics.size(Qt::TextShowMnemonic, text);
    }
    const int lines = size.height();
    const QStyle* style = QApplication::style();
    QStyleOptionButton option;
    option.text = text;
    option.fontMetrics = metrics;
    switch (control) {
    case Captioned::CheckBox:
        size = style->sizeFromContents(QStyle::CT_CheckBox, &option, size);
        break;
    case Captioned::OptionButton:
        size = style->sizeFromContents(QStyle::CT_RadioButton, &option, size);
        break;
    case Captioned::CommandButton:
        size.rwidth() += 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                              style->pixelMetric(QStyle::PM_DefaultFrameWidth));
        break;
    case Captioned::Label:
    default:
        break;
    }
    return {toTwips(size.width(), true), toTwips(lines, false)};
}

} // namespace toolkit::qt
