// The input box: a prompt, a field (plain or password), OK and Cancel.
#include "toolkit/qt/window.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace toolkit::qt {

std::string QtToolkit::inputBox(const std::string& prompt, Echo echo) {
    if (core_->ended()) {
        return {};
    }
    QPointer<QInputDialog> dialog = new OnMainMonitor<QInputDialog>(*core_, Core::dialogParent());
    dialog->setWindowTitle(qstr(std::string(appTitle)));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(qstr(prompt));
    dialog->setTextEchoMode(echo == Echo::Password ? QLineEdit::Password : QLineEdit::Normal);
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    // Screen readers call the field by its prompt and read the prompt with the box.
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        field->setAccessibleName(qstr(prompt));
    }
    dialog->setAccessibleDescription(qstr(prompt));
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog != nullptr;
    std::string text =
        accepted && !core_->ended() ? dialog->textValue().toStdString() : std::string();
    delete dialog.data();
    return text;
}

} // namespace toolkit::qt
