// A caption's extent: Qt's font metrics for the text, the style's box and
// gap for check boxes and option buttons, its margin and frame for command
// buttons, in twips at the primary screen's logical DPI. The style's own
// sizes are not used: they add a least width to buttons and room for the
// focus frame to the others, which the captions do not need.
#include "toolkit/qt/qt_toolkit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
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
    switch (control) {
    case Captioned::CheckBox:
        size.rwidth() += style->pixelMetric(QStyle::PM_IndicatorWidth) +
                         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        break;
    case Captioned::OptionButton:
        size.rwidth() += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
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
