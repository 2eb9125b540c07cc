// An option button: a radio button. The user's choice (click, Space or an
// arrow key) raises Click and clears the window's other option buttons;
// value(true) from the program clears them too but raises nothing.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

class OptionButtonImpl final : public ControlImpl<OptionButton> {
  public:
    OptionButtonImpl(WindowImpl& window, const OptionDesign& design)
        : ControlImpl(window, WC_BUTTONW, design.caption, BS_AUTORADIOBUTTON, 0, design.place) {}

    bool value() const override { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void setValue(bool chosen) override {
        if (chosen) {
            window_.chooseOption(hwnd_);
        } else {
            SendMessageW(hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    int leastHeight() const override { return lineHeight(hwnd_); }
    void onClick(Handler handler) override { click_ = std::move(handler); }
    void command(WORD code) override {
        if (code == BN_CLICKED) {
            window_.chooseOption(hwnd_);
            window_.core().dispatch(click_);
        }
    }

  private:
    Handler click_;
};

} // namespace

OptionButton& WindowImpl::addOptionButton(const OptionDesign& design) {
    auto option = std::make_unique<OptionButtonImpl>(*this, design);
    addOption(option->hwnd());
    if (!design.accessibleName.empty() && design.accessibleName != design.caption) {
        nameForScreenReaders(option->hwnd(), design.accessibleName);
    }
    auto& made = adopt(std::move(option), design.tabIndex);
    if (design.value) {
        made.setValue(true);
    }
    return made;
}

} // namespace toolkit::win32
