// A label: a STATIC control with its own font (CreateFontIndirectW, its
// height from the points and the window's DPI) and colour (WM_CTLCOLORSTATIC).
// Without a font of its own it shows the message font.
#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <cmath>

namespace toolkit::win32 {

namespace {

DWORD alignmentStyle(Alignment alignment) {
    switch (alignment) {
    case Alignment::Right:
        return SS_RIGHT;
    case Alignment::Center:
        return SS_CENTER;
    case Alignment::Left:
    default:
        return SS_LEFT;
    }
}

class LabelImpl final : public LabelBase, public Child {
  public:
    LabelImpl(WindowImpl& window, const LabelDesign& design)
        : Child(window, WC_STATICW, design.caption, alignmentStyle(design.alignment) | SS_NOPREFIX,
                0, design.place),
          caption_(design.caption), own_(design.font.has_value()) {
        color_ = design.foreColor;
        if (own_) {
            requireFontSize(design.font->size);
            font_ = *design.font;
        }
    }
    ~LabelImpl() override {
        if (hfont_ != nullptr) {
            DeleteObject(hfont_);
        }
    }
    LabelImpl(const LabelImpl&) = delete;
    LabelImpl& operator=(const LabelImpl&) = delete;

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override {
        caption_ = text;
        SetWindowTextW(hwnd_, toUtf16(text).c_str());
    }
    HBRUSH color(HDC dc) override {
        SetTextColor(dc, toColorRef(color_));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }

    void applyFont(HFONT messageFont) override {
        if (!own_) {
            font_ = describe(messageFont);
            Child::applyFont(messageFont);
            return;
        }
        LOGFONTW lf{};
        lf.lfHeight = fontHeight(font_.size, window_.dpi());
        lf.lfWeight = font_.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = font_.italic ? TRUE : FALSE;
        lf.lfUnderline = font_.underline ? TRUE : FALSE;
        lf.lfStrikeOut = font_.strikethru ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = CLEARTYPE_QUALITY;
        const std::wstring face = toUtf16(font_.name).substr(0, LF_FACESIZE - 1);
        face.copy(lf.lfFaceName, face.size());
        HFONT old = hfont_;
        hfont_ = CreateFontIndirectW(&lf);
        Child::applyFont(hfont_);
        if (old != nullptr) {
            DeleteObject(old);
        }
    }

  private:
    // The message font in the toolkit's words.
    Font describe(HFONT hfont) const {
        LOGFONTW lf{};
        GetObjectW(hfont, sizeof lf, &lf);
        const double points = std::abs(lf.lfHeight) * 72.0 / window_.dpi();
        return Font{toUtf8(lf.lfFaceName),      static_cast<float>(std::round(points * 4) / 4),
                    lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0,
                    lf.lfUnderline != 0,        lf.lfStrikeOut != 0};
    }

    // A change of font makes it the label's own, from the values it had.
    void fontChanged() override {
        own_ = true;
        applyFont(nullptr);
    }
    void colorChanged() override { InvalidateRect(hwnd_, nullptr, TRUE); }

    std::string caption_;
    bool own_;
    HFONT hfont_ = nullptr;
};

} // namespace

Label& addLabel(WindowImpl& window, const LabelDesign& design) {
    return window.adopt(std::make_unique<LabelImpl>(window, design), design.tabIndex);
}

} // namespace toolkit::win32
