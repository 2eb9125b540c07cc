// A text box: a one-line field, or a multi-line one with a vertical scroll
// bar in which Tab moves the focus on.
#include "toolkit/qt/window.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace toolkit::qt {

namespace {

class TextBoxImpl final : public ControlImpl<TextBox> {
  public:
    TextBoxImpl(WindowImpl& window, const TextBoxDesign& design)
        : ControlImpl(window, make(window.client(), design.multiLine)) {
        widget_->setAccessibleName(qstr(design.accessibleName));
        setText(design.text);
    }

    std::string text() const override {
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget_)) {
            return edit->toPlainText().toStdString();
        }
        return static_cast<QLineEdit*>(widget_)->text().toStdString();
    }
    void setText(const std::string& text) override {
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget_)) {
            edit->setPlainText(qstr(text));
        } else {
            static_cast<QLineEdit*>(widget_)->setText(qstr(text));
        }
    }

  private:
    static QWidget* make(QWidget* parent, bool multiLine) {
        if (!multiLine) {
            return new QLineEdit(parent);
        }
        auto* edit = new QPlainTextEdit(parent);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setTabChangesFocus(true);
        return edit;
    }
};

} // namespace

TextBox& WindowImpl::addTextBox(const TextBoxDesign& design) {
    return adopt(std::make_unique<TextBoxImpl>(*this, design), design.place, design.tabIndex);
}

} // namespace toolkit::qt
