// The font chooser: the system's ChooseFontW, starting from the current
// values, with strikeout, underline and colour when effects are asked for.
#include "toolkit/win32/window.h"

#include <commdlg.h>

namespace toolkit::win32 {

namespace {

std::optional<FontChoice> chooseFont(Core& core, const FontDialog& opening) {
    const Font& font = opening.font;
    const bool effects = (opening.flags & FontDialog::effects) != 0;
    // ChooseFontW turns heights into points with the screen's DPI.
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);

    LOGFONTW lf{};
    lf.lfHeight = fontHeight(font.size > 0 ? font.size : 8.0F, dpi);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfUnderline = font.underline ? TRUE : FALSE;
    lf.lfStrikeOut = font.strikethru ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::wstring face = toUtf16(font.name).substr(0, LF_FACESIZE - 1);
    face.copy(lf.lfFaceName, face.size());
    const LONG openingHeight = lf.lfHeight;

    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = core.dialogOwner();
    choose.lpLogFont = &lf;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL;
    if (effects) {
        choose.Flags |= CF_EFFECTS;
        choose.rgbColors = toColorRef(opening.color);
    }
    const BoxOnMainMonitor centred(core);
    if (!ChooseFontW(&choose)) {
        return std::nullopt;
    }
    FontChoice chosen{font, opening.color};
    chosen.font.name = toUtf8(lf.lfFaceName);
    // An unchanged height keeps the exact size it came from (14.25 is
    // shown as 14).
    if (lf.lfHeight != openingHeight || !(font.size > 0)) {
        chosen.font.size = static_cast<float>(choose.iPointSize) / 10.0F;
    }
    chosen.font.bold = lf.lfWeight >= FW_SEMIBOLD;
    chosen.font.italic = lf.lfItalic != 0;
    if (effects) {
        chosen.font.underline = lf.lfUnderline != 0;
        chosen.font.strikethru = lf.lfStrikeOut != 0;
        chosen.color = static_cast<Color>(choose.rgbColors);
    }
    return chosen;
}

} // namespace

std::unique_ptr<FontDialog> Win32Toolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(
        *core_, [core = core_](const FontDialog& opening) { return chooseFont(*core, opening); });
}

} // namespace toolkit::win32
