// A menu command: an item straight on the window's menu bar; "&" marks its
// access key.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    auto& command = keep(std::make_unique<MenuCommandImpl>(core()));
    addMenuItem(caption, [&command] { command.chosen(); });
    return command;
}

} // namespace toolkit::win32
