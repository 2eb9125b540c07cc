// The contract on the Qt toolkit with real widgets on the offscreen
// platform: the user's clicks and keys go to the widgets, and each box is
// answered once it is up: a message with OK, the others as the test queued.
#include "toolkit/contract/driver.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace toolkit::contract {

namespace {

// What the widget tells assistive technology.
QAccessibleInterface* told(QWidget* widget) {
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(widget);
    if (told == nullptr) {
        // Throwing rather than returning null makes a check on a silent widget fail at once.
        throw std::logic_error("a widget with nothing to tell assistive technology");
    }
    return told;
}

class QtDriver final : public DriverFor<qt::QtToolkit> {
  public:
    QtDriver() {
        timeUp_.setSingleShot(true);
        // Ends the running event loop with notEnded when the limit that limitLoop set passes
        // first.
        QObject::connect(&timeUp_, &QTimer::timeout, [] { QCoreApplication::exit(notEnded); });
        answer_.setInterval(5);
        // A modal box runs its own event loop, so this timer, polling every 5 ms, is what reaches
        // it; the direction is recorded before answer() closes the box.
        QObject::connect(&answer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                mirrored_.push_back(dialog->isRightToLeft());
                answer(dialog);
            }
        });
        answer_.start();
    }

    void click(CommandButton& button) override { press(button); }
    void click(OptionButton& option) override { press(option); }
    void typeAtEnd(TextBox& box, const std::string& text) override {
        QWidget* widget = qt::widgetOf(box);
        // A multi-line box is a QPlainTextEdit; any other text box is taken for a QLineEdit, whose
        // end(false) moves the cursor to the end without selecting.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
            edit->moveCursor(QTextCursor::End);
        } else {
            static_cast<QLineEdit*>(widget)->end(false);
        }
        QTest::keyClicks(widget, QString::fromStdString(text));
    }
    // The window system's close event, as the frame's close button sends it.
    void closeByFrame(Window& window) override {
        QCloseEvent close;
        // Sent to the QWindow rather than the widget, as the platform delivers a close from the
        // frame.
        QApplication::sendEvent(qt::widgetOf(window)->windowHandle(), &close);
    }
    void pressEscape(Window& window) override {
        QWidget* form = qt::widgetOf(window);
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused widget only when it lies inside this window, else to the
        // window itself.
        QTest::keyClick(focus != nullptr && form->isAncestorOf(focus) ? focus : form,
                        Qt::Key_Escape);
    }
    std::vector<std::string> boxesShown() const override { return boxes_; }
    std::vector<bool> boxesMirrored() const override { return mirrored_; }

    std::optional<Place> seen(Window& /*window*/, Label& label) override {
        return twips(qt::widgetOf(label)->geometry());
    }
    std::optional<Place> seen(Window& /*window*/, Control& control) override {
        return twips(qt::widgetOf(control)->geometry());
    }
    std::optional<Place> seenMenuCommand(Window& window, std::size_t n) override {
        auto* bar = qt::widgetOf(window)->findChild<QMenuBar*>();
        const QList<QAction*> actions = bar->actions();
        // Each action on the menu bar is one menu command, counted from 0.
        return twips(bar->actionGeometry(actions.at(static_cast<qsizetype>(n))));
    }
    Alignment seenAlignment(Label& label) override {
        const auto* widget = static_cast<QLabel*>(qt::widgetOf(label));
        // visualAlignment resolves leading and trailing by layout direction, so a right-to-left
        // label aligned to its leading edge is seen as Right.
        const Qt::Alignment seen =
            QStyle::visualAlignment(widget->layoutDirection(), widget->alignment());
        return (seen & Qt::AlignHCenter) != 0 ? Alignment::Center
               : (seen & Qt::AlignRight) != 0 ? Alignment::Right
                                              : Alignment::Left;
    }
    bool toldMessage(Window& window) override {
        return told(qt::widgetOf(window))->role() == QAccessible::AlertMessage;
    }
    std::string toldText(Label& label) override {
        return told(qt::widgetOf(label))->text(QAccessible::Name).toStdString();
    }
    std::string toldName(Control& control) override {
        return told(qt::widgetOf(control))->text(QAccessible::Name).toStdString();
    }
    bool readsRightToLeft(Label& label) override {
        return qt::widgetOf(label)->layoutDirection() == Qt::RightToLeft;
    }

  private:
    // The exit code when time ran out, told apart from the code the loop ends with otherwise.
    static constexpr int notEnded = -1;

    // Pixels, relative to the client area, back to twips.
    static Place twips(const QRect& pixels) {
        // One inch converted gives pixels per inch; at 96 dpi, pixel 48 becomes 48 * 1440 / 96 =
        // 720 twips, integer division truncating.
        const auto back = [](int pixel, int perInch) { return pixel * twipsPerInch / perInch; };
        const int x = qt::twipsToPixelsX(twipsPerInch);
        const int y = qt::twipsToPixelsY(twipsPerInch);
        return {back(pixels.x(), x), back(pixels.y(), y), back(pixels.width(), x),
                back(pixels.height(), y)};
    }

    void limitLoop(std::chrono::milliseconds limit) override { timeUp_.start(limit); }
    void unlimitLoop() override { timeUp_.stop(); }

    template <class T> static void press(T& control) {
        // click() emits clicked as a user's click does, so the control's handler runs.
        static_cast<QAbstractButton*>(qt::widgetOf(control))->click();
    }

    // A message with OK; a question and a prompt with the answer queued, else
    // as cancelled; the font chooser cancelled.
    void answer(QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // Only a box with an OK button counts as a message; its text is recorded before it is
        // accepted.
        if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
            boxes_.push_back(box->text().toStdString());
            box->accept();
        } else if (box != nullptr) {
            // Any other message box is a question, answered with the press questionShown returns.
            answerWith(
                box, questionShown({box->windowTitle().toStdString(), box->text().toStdString()}));
        } else if (auto* prompt = qobject_cast<QInputDialog*>(dialog)) {
            // A field in Password echo mode tells promptShown that the prompt hides what is typed.
            auto* field = prompt->findChild<QLineEdit*>();
            const auto [typed, press] =
                promptShown({prompt->windowTitle().toStdString(), prompt->labelText().toStdString(),
                             field->echoMode() == QLineEdit::Password});
            // Typed as an input method gives text, whatever its letters.
            QInputMethodEvent typing;
            typing.setCommitString(QString::fromStdString(typed));
            QApplication::sendEvent(field, &typing);
            answerWith(prompt, press);
        } else {
            // Any other dialog, such as the font chooser, is rejected.
            dialog->reject();
        }
    }

    // Presses a button of the box, or Enter where the focus is.
    static void answerWith(QDialog* dialog, Press press) {
        if (press == Press::Enter) {
            QWidget* focus = QApplication::focusWidget();
            // Return goes to the focused widget inside the box, else to the box, as in
            // pressEscape.
            QTest::keyClick(focus != nullptr && dialog->isAncestorOf(focus) ? focus : dialog,
                            Qt::Key_Return);
            return;
        }
        // Any press other than Ok, Yes or No clicks Cancel.
        const QDialogButtonBox::StandardButton standard =
            press == Press::Ok    ? QDialogButtonBox::Ok
            : press == Press::Yes ? QDialogButtonBox::Yes
            : press == Press::No  ? QDialogButtonBox::No
                                  : QDialogButtonBox::Cancel;
        dialog->findChild<QDialogButtonBox*>()->button(standard)->click();
    }

    QTimer timeUp_;
    QTimer answer_;
    // Only the texts of messages with OK.
    std::vector<std::string> boxes_;
    // One entry for each dialog answered, of any kind, so it can be longer than boxes_.
    std::vector<bool> mirrored_;
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<QtDriver>();
}

} // namespace toolkit::contract

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The offscreen platform lets the tests run without a display unless the environment names
    // another; it must be set before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Widgets need the QApplication, so it lives for every test that RUN_ALL_TESTS runs.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
