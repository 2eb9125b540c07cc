// The contract on the Qt toolkit with real widgets on the offscreen
// platform: the user's clicks and keys go to the widgets, and message boxes
// are answered with OK once they are up, other boxes cancelled.
#include "toolkit/contract/driver.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace toolkit::contract {

namespace {

class QtDriver final : public DriverFor<qt::QtToolkit> {
  public:
    QtDriver() {
        timeUp_.setSingleShot(true);
        QObject::connect(&timeUp_, &QTimer::timeout, [] { QCoreApplication::exit(notEnded); });
        answer_.setInterval(5);
        QObject::connect(&answer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            mirrored_.push_back(dialog->isRightToLeft());
            if (auto* box = qobject_cast<QMessageBox*>(dialog);
                box != nullptr && box->button(QMessageBox::Ok)) {
                boxes_.push_back(box->text().toStdString());
                box->accept();
            } else {
                dialog->reject();
            }
        });
        answer_.start();
    }

    void click(CommandButton& button) override { press(button); }
    void click(OptionButton& option) override { press(option); }
    void typeAtEnd(TextBox& box, const std::string& text) override {
        QWidget* widget = qt::widgetOf(box);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
            edit->moveCursor(QTextCursor::End);
        } else {
            static_cast<QLineEdit*>(widget)->end(false);
        }
        QTest::keyClicks(widget, QString::fromStdString(text));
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
        return twips(bar->actionGeometry(actions.at(static_cast<qsizetype>(n))));
    }
    Alignment seenAlignment(Label& label) override {
        const auto* widget = static_cast<QLabel*>(qt::widgetOf(label));
        const Qt::Alignment seen =
            QStyle::visualAlignment(widget->layoutDirection(), widget->alignment());
        return (seen & Qt::AlignHCenter) != 0 ? Alignment::Center
               : (seen & Qt::AlignRight) != 0 ? Alignment::Right
                                              : Alignment::Left;
    }
    bool readsRightToLeft(Label& label) override {
        return qt::widgetOf(label)->layoutDirection() == Qt::RightToLeft;
    }

  private:
    static constexpr int notEnded = -1;

    // Pixels, relative to the client area, back to twips.
    static Place twips(const QRect& pixels) {
        const auto back = [](int pixel, int perInch) { return pixel * twipsPerInch / perInch; };
        const int x = qt::twipsToPixelsX(twipsPerInch);
        const int y = qt::twipsToPixelsY(twipsPerInch);
        return {back(pixels.x(), x), back(pixels.y(), y), back(pixels.width(), x),
                back(pixels.height(), y)};
    }

    void limitLoop(std::chrono::milliseconds limit) override { timeUp_.start(limit); }
    void unlimitLoop() override { timeUp_.stop(); }

    template <class T> static void press(T& control) {
        static_cast<QAbstractButton*>(qt::widgetOf(control))->click();
    }

    QTimer timeUp_;
    QTimer answer_;
    std::vector<std::string> boxes_;
    std::vector<bool> mirrored_;
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<QtDriver>();
}

} // namespace toolkit::contract

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
