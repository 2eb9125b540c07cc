// A menu command: an item straight on the window's menu bar; "&" marks its
// access key.
#include "toolkit/qt/window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>

namespace toolkit::qt {

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    auto& command = keep(std::make_unique<MenuCommandImpl>(core()));
    QObject::connect(addMenuAction(caption), &QAction::triggered, guard(), [this, &command] {
        endAltPress();
        command.chosen();
    });
    return command;
}

// The menu bar takes Alt pressed and released alone to the keyboard. A command
// chosen by its access key, Alt with its letter, ends that: else Alt's release,
// coming once the window the command opened has the focus, would take the
// keyboard (and a screen reader's attention) back to this menu bar. The menu
// bar ends it itself on any of a few events, among them this one.
void WindowImpl::endAltPress() {
    QEvent ended(QEvent::ActivationChange);
    QCoreApplication::sendEvent(menuBar_, &ended);
}

} // namespace toolkit::qt
