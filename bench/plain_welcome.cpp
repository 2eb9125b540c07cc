// The welcome window and the settings dialog as one would write them directly
// in Qt Widgets: the same controls at the same places in the same fonts, with
// no toolkit between them and Qt, no settings file and no window icon. The
// benchmark compares Tarvelin with it.
#include "tarvelin/version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

// Makes a parentless top-level widget that the caller owns; the fixed-size hint and setFixedSize
// together keep the user from resizing it.
QWidget* fixedWindow(const QString& title, int width, int height) {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    window->setWindowTitle(title);
    window->setFixedSize(width, height);
    return window;
}

// Showing alone can leave the window behind others; raise and activate bring it to the front with
// keyboard focus.
void showActive(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// The settings dialog's controls, in their tab order.
void showSettings() {
    // Each call builds a new dialog; every control is its child and goes with it when the dialog
    // is deleted.
    QWidget* dialog = fixedWindow(QStringLiteral("Settings"), 429, 211);
    auto* messageText = new QPlainTextEdit(dialog);
    messageText->setGeometry(56, 24, 241, 81);
    messageText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would insert a tab character into the text instead of moving to the next
    // control.
    messageText->setTabChangesFocus(true);
    auto* titleText = new QLineEdit(dialog);
    titleText->setGeometry(56, 136, 241, 25);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setGeometry(224, 184, 73, 25);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setGeometry(304, 184, 73, 25);
    auto* font = new QPushButton(QStringLiteral("Font"), dialog);
    font->setGeometry(304, 32, 65, 25);
    auto* password = new QCheckBox(QStringLiteral("Use Password"), dialog);
    password->setGeometry(56, 184, 145, 17);
    auto* off = new QRadioButton(QStringLiteral("Off"), dialog);
    off->setGeometry(320, 96, 41, 13);
    // The two radio buttons share a parent, so Qt makes them exclusive: checking one unchecks the
    // other.
    off->setChecked(true);
    auto* on = new QRadioButton(QStringLiteral("On"), dialog);
    on->setGeometry(360, 96, 49, 13);
    auto* seconds = new QLineEdit(QStringLiteral("10"), dialog);
    seconds->setGeometry(320, 136, 41, 19);
    // The interval field starts disabled, as Off is the checked choice.
    seconds->setEnabled(false);
    const struct {
        const char* text;
        QRect place;
    } labels[] = {{"Type message text here:", {8, 0, 153, 17}},
                  {"Auto Disappear:", {320, 72, 97, 17}},
                  {"Type title bar text here:", {8, 112, 137, 17}},
                  {"Interval:", {320, 120, 81, 17}},
                  {"seconds", {368, 136, 49, 17}}};
    // The captions are plain ASCII, so Latin-1 decoding reproduces them; labels take no focus and
    // do not affect the tab order above.
    for (const auto& label : labels) {
        (new QLabel(QString::fromLatin1(label.text), dialog))->setGeometry(label.place);
    }
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QWidget::close);
    // The dialog is deleted on closing, so opening Settings again and again does not pile up
    // hidden dialogs.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    showActive(dialog);
    // Focus is set after showing, so the message text is the active control when the dialog
    // appears.
    messageText->setFocus();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The style hint lets Qt fall back to some sans-serif face where Arial is missing; setting it
    // application-wide gives every control this font.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    auto* welcome = new QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    welcome->setWindowTitle(QStringLiteral("Welcome"));
    auto* menu = new QMenuBar(welcome);
    // Every trigger calls showSettings, so each choice of Settings opens another dialog.
    QObject::connect(menu->addAction(QStringLiteral("&Settings")), &QAction::triggered,
                     &showSettings);
    menu->addAction(QStringLiteral("&About"));
    // The window grows by the bar's real height: if the hint were 22, the window would be 218
    // high, the message would start at 30 and the OK button at 182.
    const int bar = menu->sizeHint().height();
    menu->setGeometry(0, 0, 371, bar);
    welcome->setFixedSize(371, bar + 196);
    // TARVELIN_VERSION must expand to a string literal for this concatenation to compile.
    auto* message = new QLabel(QStringLiteral("Welcome to Tarvelin " TARVELIN_VERSION
                                              ". Use the menu to change the text of this "
                                              "field and the Title Bar."),
                               welcome);
    message->setGeometry(8, bar + 8, 353, 137);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setStyleHint(QFont::Serif);
    serif.setPointSizeF(14.25);
    message->setFont(serif);
    auto* ok = new QPushButton(QStringLiteral("OK"), welcome);
    ok->setGeometry(144, bar + 160, 89, 25);
    // OK ends the event loop, and with it main.
    QObject::connect(ok, &QPushButton::clicked, &app, &QApplication::quit);
    showActive(welcome);
    ok->setFocus();
    return QApplication::exec();
}
