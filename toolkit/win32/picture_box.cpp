// A picture box: one of the program's icons, 32 pixels at 96 DPI, centred in
// a STATIC control without a border.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

class PictureBoxImpl final : public PictureBox, public Child {
  public:
    PictureBoxImpl(WindowImpl& window, const PictureDesign& design)
        : Child(window, WC_STATICW, "", SS_ICON | SS_CENTERIMAGE, 0, design.place),
          picture_(design.picture) {}
    ~PictureBoxImpl() override {
        if (icon_ != nullptr) {
            DestroyIcon(icon_);
        }
    }
    PictureBoxImpl(const PictureBoxImpl&) = delete;
    PictureBoxImpl& operator=(const PictureBoxImpl&) = delete;

    // The icon's size follows the DPI as the font does.
    void applyFont(HFONT /*messageFont*/) override {
        HICON old = icon_;
        icon_ =
            loadIcon(window_.instance(), picture_, MulDiv(32, static_cast<int>(window_.dpi()), 96));
        SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_));
        if (old != nullptr) {
            DestroyIcon(old);
        }
    }

  private:
    std::string picture_;
    HICON icon_ = nullptr;
};

} // namespace

PictureBox& WindowImpl::addPictureBox(const PictureDesign& design) {
    return adopt(std::make_unique<PictureBoxImpl>(*this, design), design.tabIndex);
}

} // namespace toolkit::win32
