// A caption's extent: the text as DrawText lays it out in the message font
// (or a label's own font), the box and a character's gap of check boxes and
// option buttons, the edges and a character's margin each side of command
// buttons, in twips at the primary monitor's DPI.
#include "toolkit/win32/window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace toolkit::win32 {

namespace {

UINT primaryDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

Twips toTwips(LONG pixels, UINT dpi) {
    return static_cast<Twips>(std::ceil(static_cast<double>(pixels) * twipsPerInch / dpi));
}

HFONT createFont(const std::optional<Font>& own, UINT dpi) {
    std::optional<LOGFONTW> lf = messageFont(dpi);
    if (!lf) {
        return nullptr;
    }
    if (own) {
        lf->lfHeight = fontHeight(own->size, dpi);
        lf->lfWeight = own->bold ? FW_BOLD : FW_NORMAL;
        lf->lfItalic = own->italic ? TRUE : FALSE;
        lf->lfCharSet = DEFAULT_CHARSET;
        const std::wstring face = toUtf16(own->name).substr(0, LF_FACESIZE - 1);
        std::fill(std::begin(lf->lfFaceName), std::end(lf->lfFaceName), L'\0');
        face.copy(lf->lfFaceName, face.size());
    }
    return CreateFontIndirectW(&*lf);
}

} // namespace

Toolkit::Extent Win32Toolkit::textExtent(Captioned control, const std::string& caption,
                                         const std::optional<Font>& font, Twips wrapWidth) const {
    const UINT dpi = primaryDpi();
    HDC dc = GetDC(nullptr);
    HFONT hfont = createFont(control == Captioned::Label ? font : std::nullopt, dpi);
    HGDIOBJ before = SelectObject(dc, hfont != nullptr ? hfont : GetStockObject(DEFAULT_GUI_FONT));
    const bool label = control == Captioned::Label;
    const bool wraps = label && wrapWidth > 0;
    RECT bounds{0, 0, wraps ? toPixels(wrapWidth, dpi) : 0, 0};
    const std::wstring text = toUtf16(caption);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_EXPANDTABS | (label ? DT_NOPREFIX : 0U) |
                  (wraps ? DT_WORDBREAK : 0U));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    if (hfont != nullptr) {
        DeleteObject(hfont);
    }
    ReleaseDC(nullptr, dc);
    LONG width = bounds.right - bounds.left;
    switch (control) {
    case Captioned::CheckBox:
    case Captioned::OptionButton:
        width += GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth;
        break;
    case Captioned::CommandButton:
        width += 2 * (GetSystemMetrics(SM_CXEDGE) + metrics.tmAveCharWidth);
        break;
    case Captioned::Label:
    default:
        break;
    }
    return {toTwips(width, dpi), toTwips(bounds.bottom - bounds.top, dpi)};
}

} // namespace toolkit::win32
