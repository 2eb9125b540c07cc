// A menu command: an item straight on the window's menu bar; "&" marks its
// access key.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

class MenuCommandImpl final : public MenuCommand, public Part {
  public:
    MenuCommandImpl(WindowImpl& window, const std::string& caption) {
        window.addMenuItem(caption, [this, &window] { window.core().dispatch(click_); });
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }

  private:
    Handler click_;
};

} // namespace

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    return keep(std::make_unique<MenuCommandImpl>(*this, caption));
}

} // namespace toolkit::win32
