// A menu command: an item straight on the window's menu bar; "&" marks its
// access key.
#include "toolkit/qt/window.h"

#include <QAction>

namespace toolkit::qt {

namespace {

class MenuCommandImpl final : public MenuCommand, public Part {
  public:
    MenuCommandImpl(WindowImpl& window, const std::string& caption) {
        QObject::connect(window.addMenuAction(caption), &QAction::triggered, window.guard(),
                         [this, &window] { window.core().dispatch(click_); });
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }

  private:
    Handler click_;
};

} // namespace

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    return keep(std::make_unique<MenuCommandImpl>(*this, caption));
}

} // namespace toolkit::qt
