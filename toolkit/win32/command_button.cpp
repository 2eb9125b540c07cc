// A command button: a push button; the window's default button is drawn as
// such and pressed by Enter, its cancel button by Escape.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

class CommandButtonImpl final : public ControlImpl<CommandButton> {
  public:
    CommandButtonImpl(WindowImpl& window, const ButtonDesign& design)
        : ControlImpl(window, WC_BUTTONW, design.caption,
                      WS_TABSTOP | (design.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                      design.place) {}
    void onClick(Handler handler) override { click_ = std::move(handler); }
    void command(WORD code) override {
        if (code == BN_CLICKED) {
            window_.core().dispatch(click_);
        }
    }

  private:
    Handler click_;
};

} // namespace

CommandButton& WindowImpl::addCommandButton(const ButtonDesign& design) {
    auto& button = adopt(std::make_unique<CommandButtonImpl>(*this, design), design.tabIndex);
    if (design.isDefault) {
        setDefaultButton(button.hwnd());
    }
    if (design.isCancel) {
        setCancelButton(button.hwnd());
    }
    return button;
}

} // namespace toolkit::win32
