// A window: a fixed-size top-level widget whose client area is laid out in
// twips, under its menu bar when it has one, with its controls and timers.
#include "toolkit/qt/window.h"

#include "icons/icons.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#if QT_CONFIG(xcb)
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace toolkit::qt {

namespace {

// A menu bar that Alt pressed and released alone does not take the keyboard
// to, as on Linux desktops (where F10 does): with a screen reader running,
// Qt hands each key back to the program only once the screen reader has seen
// it, so the Alt of Alt+S could come back after the window the command
// opened, and take the keyboard, and the screen reader's attention, back to
// the menu bar. The access keys reach every command.
class MenuBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        return hint == SH_MenuBar_AltKeyNavigation
                   ? 0
                   : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The largest picture a window icon carries: what title bars, task bars and
// window switchers draw. Larger ones come from the icon theme, through the
// program's desktop entry.
constexpr int largestWindowIcon = 64;

} // namespace

// Each picture is decoded once per process, as PNG without probing other
// formats; the images outlive every QApplication, so they are kept as images.
QIcon pictureIcon(const std::string& name) {
    static std::map<std::string, std::vector<QImage>> decoded;
    auto found = decoded.find(name);
    if (found == decoded.end()) {
        std::vector<QImage> images;
        for (const int size : icons::sizes()) {
            if (size > largestWindowIcon) {
                continue;
            }
            QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(qstr(name)).arg(size),
                                "png");
            reader.setAutoDetectImageFormat(false);
            QImage image = reader.read();
            if (!image.isNull()) {
                images.push_back(std::move(image));
            }
        }
        found = decoded.emplace(name, std::move(images)).first;
    }
    QIcon icon;
    for (const QImage& image : found->second) {
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

namespace {

// Qt shows the application's name in place of an empty window title (on
// X11 and Wayland alike). On X11 the title is a property of the window that
// the program may write itself, so an empty caption stays empty there.
void keepEmptyTitle(QWidget* window) {
#if QT_CONFIG(xcb)
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !window->windowTitle().isEmpty() ||
        !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](std::string_view name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply); // NOLINT(cppcoreguidelines-no-malloc): xcb allocates with malloc
        return found;
    };
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

bool eventLoopRunning() {
    return QThread::currentThread()->loopLevel() > 0;
}

} // namespace

// A fixed-size top-level widget: the frame's close button asks the program,
// Enter presses the default button and Escape the cancel button (or closes
// the window as the frame does, when it is made to).
class WindowWidget : public QWidget {
  public:
    WindowWidget() : QWidget(nullptr, Qt::Window) {}

    std::function<void()> closeRequested;
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> cancelButton;
    bool escapeCloses = false;
    bool presentsMessage = false;
    std::string iconName; // the window icon, set once the window has been painted

  protected:
    // The icon is the window's property, not its picture: the first frame
    // does not wait for it to be decoded and sent.
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!iconName.empty()) {
            QTimer::singleShot(0, this, [this, name = std::exchange(iconName, {})] {
                const QIcon icon = pictureIcon(name);
                if (!icon.isNull()) {
                    setWindowIcon(icon);
                }
            });
        }
    }

    void closeEvent(QCloseEvent* event) override {
        if (!closeRequested) {
            event->accept(); // the program has gone: nothing to ask
            return;
        }
        event->ignore();
        const std::function<void()> ask = closeRequested; // the answer may unload the window
        ask();
    }

    // Keys reach the window only when the focused control did not take them:
    // a focused command button takes Enter itself, a multi-line text box
    // takes Enter for a new line.
    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers mods = event->modifiers();
        const bool plain = mods == Qt::NoModifier || mods == Qt::KeypadModifier;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            if (press(defaultButton)) {
                return;
            }
        } else if (plain && event->key() == Qt::Key_Escape) {
            if (press(cancelButton)) {
                return;
            }
            if (escapeCloses) {
                close(); // as by the frame: closeEvent asks the program
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

  private:
    static bool press(QPushButton* button) {
        if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }
};

namespace {

// Screen readers announce a window named by its caption: as a frame, or, when
// it presents a message, as an alert, which they read whole as they read a
// message box (whose role it is). A plain top-level widget would be announced
// as a nameless part of the desktop.
QAccessibleInterface* windowAccessible(const QString& /*className*/, QObject* object) {
    if (auto* window = dynamic_cast<WindowWidget*>(object)) {
        return new QAccessibleWidget(window, window->presentsMessage ? QAccessible::AlertMessage
                                                                     : QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void announceWindows() {
    QAccessible::installFactory(windowAccessible);
}

WindowImpl::WindowImpl(std::shared_ptr<Core> core, const WindowDesign& design)
    : core_(std::move(core)), window_(new WindowWidget), client_(new QWidget(window_)),
      caption_(design.caption), clientWidth_(design.clientWidth),
      clientHeight_(design.clientHeight) {
    // A fixed window: title, system menu, minimise and close; no resizing.
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window_->setWindowTitle(qstr(caption_));
    window_->iconName = design.icon;
    window_->escapeCloses = design.escapeCloses;
    window_->presentsMessage = design.presentsMessage;
    if (!core_->mainWindowMade) {
        core_->mainWindowMade = true;
        core_->mainWidget = window_;
    }
    window_->closeRequested = [this] {
        if (closeHandler_) {
            core_->dispatch(closeHandler_);
        } else {
            window_->hide();
        }
    };
    layOut();
    core_->windowLoaded(*this);
}

WindowImpl::~WindowImpl() {
    core_->windowUnloaded(*this);
    guard_.reset(); // no handler of this window runs any more
    stopTimers();
    window_->closeRequested = nullptr;
    window_->hide();
    // The window may be unloaded by one of its own handlers, deep inside an
    // event of one of its widgets: the widgets go once that event is over.
    if (eventLoopRunning()) {
        window_->deleteLater();
    } else {
        delete window_;
    }
}

void WindowImpl::stopTimers() {
    for (QTimer* timer : timers_) {
        timer->stop();
    }
}

// Qt leaves a widget's own place as given in a right-to-left window: it is
// mirrored here, from the client area's right edge.
void WindowImpl::place(QWidget* widget, const Place& place) {
    const int width = twipsToPixelsX(place.width);
    int left = twipsToPixelsX(place.left);
    if (window_->isRightToLeft()) {
        left = twipsToPixelsX(clientWidth_) - left - width;
    }
    widget->setGeometry(left, twipsToPixelsY(place.top), width, twipsToPixelsY(place.height));
}

// The client area in pixels, under the menu bar when there is one.
void WindowImpl::layOut() {
    const int width = twipsToPixelsX(clientWidth_);
    const int height = twipsToPixelsY(clientHeight_);
    int menuHeight = 0;
    if (menuBar_ != nullptr) {
        menuBar_->ensurePolished();
        menuHeight = menuBar_->heightForWidth(width);
        if (menuHeight <= 0) {
            menuHeight = menuBar_->sizeHint().height();
        }
        menuBar_->setGeometry(0, 0, width, menuHeight);
    }
    client_->setGeometry(0, menuHeight, width, height);
    window_->setFixedSize(width, height + menuHeight);
}

// Focusable controls in order of their tab index (the earlier made first
// among equal ones).
void WindowImpl::takesFocus(QWidget* widget, int tabIndex) {
    focus_.add(widget, tabIndex);
    const std::vector<QWidget*> order = focus_.order();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

bool WindowImpl::canFocus(QWidget* widget) {
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0;
}

void WindowImpl::focus(QWidget* widget) {
    if (window_->isVisible()) {
        widget->setFocus(Qt::OtherFocusReason);
    } else {
        focus_.askWhileHidden(widget);
    }
}

void WindowImpl::show() {
    layOut();
    const bool first = !focus_.shownBefore();
    QWidget* focus = focus_.showing(canFocus).value_or(nullptr);
    if (first) {
        centreOn(window_, window_ == core_->mainWidget ? QGuiApplication::primaryScreen()
                                                       : core_->mainMonitor());
        // Made on the screen before it maps, so that an empty title is empty
        // from the first moment.
        window_->winId();
        keepEmptyTitle(window_);
    }
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

QScreen* Core::mainMonitor() const {
    QScreen* monitor = mainWidget != nullptr ? mainWidget->screen() : nullptr;
    return monitor != nullptr ? monitor : QGuiApplication::primaryScreen();
}

void centreOn(QWidget* window, QScreen* monitor) {
    if (monitor == nullptr) {
        return;
    }
    window->setScreen(monitor);
    window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                     monitor->availableGeometry())
                     .topLeft());
}

QWidget* WindowImpl::widget() const {
    return window_;
}

void WindowImpl::setCaption(const std::string& text) {
    caption_ = text;
    window_->setWindowTitle(qstr(text));
    keepEmptyTitle(window_);
}

void WindowImpl::hide() {
    window_->hide();
}

bool WindowImpl::visible() const {
    return window_->isVisible();
}

void WindowImpl::setDefaultButton(QPushButton* button) {
    window_->defaultButton = button;
}

void WindowImpl::setCancelButton(QPushButton* button) {
    window_->cancelButton = button;
}

QButtonGroup* WindowImpl::optionGroup() {
    if (options_ == nullptr) {
        options_ = new QButtonGroup(window_);
        options_->setExclusive(true);
    }
    return options_;
}

QAction* WindowImpl::addMenuAction(const std::string& caption) {
    if (menuBar_ == nullptr) {
        menuBar_ = new QMenuBar(window_);
        menuBar_->setNativeMenuBar(false); // in the window, like the twips say
        auto* style = new MenuBarStyle;
        style->setParent(menuBar_);
        menuBar_->setStyle(style);
    }
    QAction* action = menuBar_->addAction(qstr(caption));
    layOut();
    return action;
}

QTimer* WindowImpl::newTimer() {
    auto* timer = new QTimer(window_);
    timers_.push_back(timer);
    return timer;
}

} // namespace toolkit::qt
