// A command button; the window's default one is pressed by Enter, its cancel
// one by Escape.
#include "toolkit/qt/window.h"

#include <QPushButton>

namespace toolkit::qt {

namespace {

class CommandButtonImpl final : public ControlImpl<CommandButton> {
  public:
    CommandButtonImpl(WindowImpl& window, const ButtonDesign& design)
        : ControlImpl(window, new QPushButton(qstr(design.caption), window.client())) {
        button()->setAutoDefault(true); // Enter and Space press the focused button
        button()->setDefault(design.isDefault);
        clickOn(button());
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }
    QPushButton* button() const { return static_cast<QPushButton*>(widget_); }
};

} // namespace

CommandButton& WindowImpl::addCommandButton(const ButtonDesign& design) {
    auto& made =
        adopt(std::make_unique<CommandButtonImpl>(*this, design), design.place, design.tabIndex);
    if (design.isDefault) {
        setDefaultButton(made.button());
    }
    if (design.isCancel) {
        setCancelButton(made.button());
    }
    return made;
}

} // namespace toolkit::qt
