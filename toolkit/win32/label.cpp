// A label: a STATIC control with its own font (CreateFontIndirectW, its
// height from the points and the window's DPI) and colour (WM_CTLCOLORSTATIC).
// Without a font of its own it shows the message font.
#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <cmath>
#include <vector>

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

// Where a text wraps in a width, as the control breaks it: at spaces, and at
// the line breaks it holds. The number of words on each line.
std::vector<std::size_t> lineBreaks(HDC dc, const std::wstring& text, int width) {
    std::vector<std::size_t> words;
    std::wstring line;
    std::size_t onLine = 0;
    auto fits = [&](const std::wstring& candidate) {
        SIZE size{};
        GetTextExtentPoint32W(dc, candidate.c_str(), static_cast<int>(candidate.size()), &size);
        return size.cx <= width;
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(L" \r\n", start);
        const std::wstring word = text.substr(start, end - start);
        const std::wstring longer = onLine == 0 ? word : line + L' ' + word;
        if (onLine > 0 && !fits(longer)) {
            words.push_back(onLine);
            line = word;
            onLine = 1;
        } else {
            line = longer;
            ++onLine;
        }
        if (end == std::wstring::npos) {
            break;
        }
        if (text[end] != L' ') {
            words.push_back(onLine);
            line.clear();
            onLine = 0;
        }
        start = end + 1;
    }
    words.push_back(onLine);
    return words;
}

class LabelImpl final : public LabelBase, public Child {
  public:
    LabelImpl(WindowImpl& window, const LabelDesign& design)
        : Child(window, WC_STATICW, design.caption, alignmentStyle(design.alignment) | SS_NOPREFIX,
                0, design.place),
          caption_(design.caption), own_(design.font.has_value()) {
        readIn(caption_);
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
        readIn(text);
        SetWindowTextW(hwnd_, toUtf16(text).c_str());
        if (own_) {
            applyFont(nullptr);
        }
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
        HFONT old = hfont_;
        hfont_ = fittedFont();
        Child::applyFont(hfont_);
        if (old != nullptr) {
            DeleteObject(old);
        }
    }

  private:
    // The label reads in its text's direction, laid out from its start: SS_LEFT
    // is the side the text starts from. Its place is its window's, mirrored or
    // not.
    void readIn(const std::string& text) {
        const bool fromRight = readsRightToLeft(text, window_.core().rightToLeft);
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
        const DWORD direction = WS_EX_LAYOUTRTL | WS_EX_RTLREADING;
        const DWORD wanted = fromRight ? exStyle | direction : exStyle & ~direction;
        if (wanted != exStyle) {
            SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }

    HFONT createFont(LONG height) const {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = font_.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = font_.italic ? TRUE : FALSE;
        lf.lfUnderline = font_.underline ? TRUE : FALSE;
        lf.lfStrikeOut = font_.strikethru ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = CLEARTYPE_QUALITY;
        const std::wstring face = toUtf16(font_.name).substr(0, LF_FACESIZE - 1);
        face.copy(lf.lfFaceName, face.size());
        return CreateFontIndirectW(&lf);
    }

    // The font at the window's DPI, its lines broken where they break at
    // 96 DPI. Its height is in whole pixels (29 for 14.25 points at 144 DPI,
    // 28.5 exactly), which can push a word onto a line of its own that the
    // exact size, and Qt's layout, keep: then a pixel or two less.
    HFONT fittedFont() const {
        const UINT dpi = window_.dpi();
        const LONG height = fontHeight(font_.size, dpi);
        if (dpi == USER_DEFAULT_SCREEN_DPI || caption_.empty()) {
            return createFont(height);
        }
        const std::wstring text = toUtf16(caption_);
        HDC dc = GetDC(hwnd_);
        auto breaks = [&](HFONT font, UINT at) {
            HGDIOBJ before = SelectObject(dc, font);
            auto found = lineBreaks(dc, text, toPixels(place_.width, at));
            SelectObject(dc, before);
            return found;
        };
        HFONT reference = createFont(fontHeight(font_.size, USER_DEFAULT_SCREEN_DPI));
        const auto wanted = breaks(reference, USER_DEFAULT_SCREEN_DPI);
        DeleteObject(reference);
        HFONT chosen = nullptr;
        for (LONG less = 0; less <= 2 && chosen == nullptr && height + less < 0; ++less) {
            HFONT candidate = createFont(height + less);
            if (breaks(candidate, dpi) == wanted) {
                chosen = candidate;
            } else {
                DeleteObject(candidate);
            }
        }
        ReleaseDC(hwnd_, dc);
        return chosen != nullptr ? chosen : createFont(height);
    }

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

Label& WindowImpl::addLabel(const LabelDesign& design) {
    auto label = std::make_unique<LabelImpl>(*this, design);
    labelCaption(label->hwnd(), design.caption);
    return adopt(std::move(label), design.tabIndex);
}

} // namespace toolkit::win32
