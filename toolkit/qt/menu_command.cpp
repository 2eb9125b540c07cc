// A menu command: an item straight on the window's menu bar; "&" marks its
// access key.
#include "toolkit/qt/window.h"

#include <QAction>

namespace toolkit::qt {

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    auto& command = keep(std::make_unique<MenuCommandImpl>(core()));
    QObject::connect(addMenuAction(caption), &QAction::triggered, guard(),
                     [&command] { command.chosen(); });
    return command;
}

} // namespace toolkit::qt
