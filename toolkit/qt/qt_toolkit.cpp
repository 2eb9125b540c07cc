#include "toolkit/qt/qt_toolkit.h"

#include "icons/icons.h"
#include "toolkit/backend.h"
#include "toolkit/qt/font_chooser.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cmath>
#include <exception>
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

QString qstr(const std::string& text) {
    return QString::fromStdString(text); // UTF-8
}

double logicalDpi(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96.0;
    }
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

int toPixels(Twips twips, double dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / twipsPerInch));
}

// The character of a family that is not installed, from its name; what the
// name does not tell is taken for a serif (or decorative) face, never a sans.
QFont::StyleHint hintFor(const QString& family) {
    const QString name = family.toLower();
    const auto any = [&name](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&name](const char* word) {
            return name.contains(QLatin1String(word));
        });
    };
    if (any({"mono", "courier", "consol", "fixed", "terminal", "typewriter", "code", "fixedsys"})) {
        return QFont::Monospace;
    }
    if (any({"sans",      "arial",     "helvetica", "verdana",       "tahoma",  "segoe",
             "calibri",   "trebuchet", "geneva",    "gothic",        "grotesk", "frutiger",
             "univers",   "futura",    "franklin",  "lucida grande", "system",  "small fonts",
             "shell dlg", "ms dialog", "candara",   "corbel",        "ubuntu",  "cantarell"})) {
        return QFont::SansSerif;
    }
    if (any({"script", "hand", "comic", "chancery", "brush", "cursive", "kunstler", "vivaldi",
             "mistral"})) {
        return QFont::Cursive;
    }
    return QFont::Serif;
}

// The largest picture a window icon carries: what title bars, task bars and
// window switchers draw. Larger ones come from the icon theme, through the
// program's desktop entry.
constexpr int largestWindowIcon = 64;

// The program's picture by name, in the sizes a window icon or picture box
// uses. Each is decoded once per process, as PNG without probing other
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

// Qt shows the application's name in place of an empty window title (on
// X11 and Wayland alike). On X11 the title is a property of the window that
// the program may write itself, so an empty caption stays empty there.
void keepEmptyTitle(QWidget* form) {
#if QT_CONFIG(xcb)
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !form->windowTitle().isEmpty() ||
        !form->testAttribute(Qt::WA_WState_Created)) {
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
    const auto window = static_cast<xcb_window_t>(form->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
#else
    (void)form;
#endif
}

bool eventLoopRunning() {
    return QThread::currentThread()->loopLevel() > 0;
}

// ---- The window widget ------------------------------------------------------

// A fixed-size top-level widget: the frame's close button asks the program,
// Enter presses the default button and Escape the cancel button.
class FormWidget : public QWidget {
  public:
    FormWidget() : QWidget(nullptr, Qt::Window) {}

    std::function<void()> closeRequested;
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> cancelButton;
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

// Screen readers announce a window as a frame named by its caption; a plain
// top-level widget would be announced as a nameless part of the desktop.
QAccessibleInterface* formAccessible(const QString& /*className*/, QObject* object) {
    if (auto* form = dynamic_cast<FormWidget*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

} // namespace

// ---- The shared state -------------------------------------------------------

class WindowImpl;

struct QtToolkit::Core {
    std::unique_ptr<QApplication> ownedApp; // first: destroyed last
    QObject context;                        // for later()
    std::vector<WindowImpl*> windows;
    bool ended = false;
    bool running = false;
    int status = 0;

    void dispatch(Handler handler); // a copy: the handler may unload its owner
    void fail(const std::string& what);
    void finish(int exitStatus);
    void windowGone();

    // The window dialogs are centred over.
    static QWidget* dialogParent() {
        QWidget* active = QApplication::activeWindow();
        return active != nullptr ? active->window() : nullptr;
    }
};

// ---- Controls ---------------------------------------------------------------

namespace {

struct Part {
    virtual ~Part() = default;
};

} // namespace

class WindowImpl : public Window, public Native {
  public:
    WindowImpl(std::shared_ptr<QtToolkit::Core> core, const WindowDesign& design);
    ~WindowImpl() override;

    QWidget* widget() const override { return form_; }

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override {
        caption_ = text;
        form_->setWindowTitle(qstr(text));
        keepEmptyTitle(form_);
    }
    void show() override;
    void hide() override { form_->hide(); }
    bool visible() const override { return form_->isVisible(); }
    void onFrameClose(Handler handler) override { closeHandler_ = std::move(handler); }

    Label& addLabel(const LabelDesign& design) override;
    TextBox& addTextBox(const TextBoxDesign& design) override;
    CommandButton& addCommandButton(const ButtonDesign& design) override;
    OptionButton& addOptionButton(const OptionDesign& design) override;
    CheckBox& addCheckBox(const CheckDesign& design) override;
    PictureBox& addPictureBox(const PictureDesign& design) override;
    MenuCommand& addMenuCommand(const std::string& caption) override;
    Timer& addTimer(bool enabled, int interval) override;

    // For the controls.
    QtToolkit::Core& core() { return *core_; }
    QObject* guard() { return guard_.get(); }
    void focus(QWidget* widget);
    void stopTimers();

  private:
    template <class T> T& keep(std::unique_ptr<T> part) {
        T& made = *part;
        parts_.push_back(std::move(part));
        return made;
    }
    // A control that takes the focus, at its place and in the tab order.
    template <class T> T& keepControl(std::unique_ptr<T> control, const Place& at, int tabIndex) {
        place(control->widget(), at);
        takesFocus(control->widget(), tabIndex);
        return keep(std::move(control));
    }
    void place(QWidget* widget, const Place& place);
    void takesFocus(QWidget* widget, int tabIndex);
    void layOut();

    std::shared_ptr<QtToolkit::Core> core_;
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>(); // connections die with it
    FormWidget* form_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    QButtonGroup* options_ = nullptr;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<std::pair<int, QWidget*>> tabOrder_;
    std::vector<QTimer*> timers_;
    QPointer<QWidget> pendingFocus_;
    Handler closeHandler_;
    std::string caption_;
    Twips clientWidth_;
    Twips clientHeight_;
    bool shown_ = false;
};

namespace {

class LabelImpl final : public LabelBase, public Native, public Part {
  public:
    LabelImpl(QWidget* parent, const LabelDesign& design)
        : label_(new QLabel(parent)), caption_(design.caption) {
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setText(qstr(caption_));
        switch (design.alignment) {
        case Alignment::Right:
            label_->setAlignment(Qt::AlignRight | Qt::AlignTop);
            break;
        case Alignment::Center:
            label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            break;
        case Alignment::Left:
        default:
            label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        }
        if (design.font) {
            requireFontSize(design.font->size);
            font_ = *design.font;
            label_->setFont(toQFont(font_, QApplication::font(label_)));
        } else {
            const QFont own = QApplication::font(label_);
            font_ = Font{own.family().toStdString(),
                         static_cast<float>(own.pointSizeF()),
                         own.bold(),
                         own.italic(),
                         own.underline(),
                         own.strikeOut()};
        }
        setForeColor(design.foreColor);
    }

    QWidget* widget() const override { return label_; }

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override {
        caption_ = text;
        label_->setText(qstr(text));
    }

  private:
    void fontChanged() override { label_->setFont(toQFont(font_, QApplication::font(label_))); }
    void colorChanged() override {
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, toQColor(color_));
        label_->setPalette(palette);
    }

    QLabel* label_;
    std::string caption_;
};

template <class Interface> class ControlImpl : public Interface, public Native, public Part {
  public:
    ControlImpl(WindowImpl& window, QWidget* widget) : window_(window), widget_(widget) {}

    QWidget* widget() const override { return widget_; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override {
        enabled_ = on;
        widget_->setEnabled(on);
    }
    void setFocus() override { window_.focus(widget_); }

  protected:
    WindowImpl& window_;
    QWidget* widget_;
    Handler click_;

    // Connects the button's clicked signal (the user's clicks, never the
    // program's setChecked) to the click handler, through dispatch.
    void clickOn(QAbstractButton* button) {
        QObject::connect(button, &QAbstractButton::clicked, window_.guard(),
                         [this] { window_.core().dispatch(click_); });
    }

  private:
    bool enabled_ = true;
};

class TextBoxImpl final : public ControlImpl<TextBox> {
  public:
    TextBoxImpl(WindowImpl& window, QWidget* parent, const TextBoxDesign& design)
        : ControlImpl(window, make(parent, design.multiLine)) {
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

class CommandButtonImpl final : public ControlImpl<CommandButton> {
  public:
    CommandButtonImpl(WindowImpl& window, QWidget* parent, const ButtonDesign& design)
        : ControlImpl(window, new QPushButton(qstr(design.caption), parent)) {
        auto* button = static_cast<QPushButton*>(widget_);
        button->setAutoDefault(true); // Enter and Space press the focused button
        button->setDefault(design.isDefault);
        clickOn(button);
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }
};

class OptionButtonImpl final : public ControlImpl<OptionButton> {
  public:
    OptionButtonImpl(WindowImpl& window, QWidget* parent, QButtonGroup* group,
                     const OptionDesign& design)
        : ControlImpl(window, new QRadioButton(qstr(design.caption), parent)), group_(group) {
        radio()->setAccessibleName(qstr(design.accessibleName));
        group_->addButton(radio());
        setValue(design.value);
        clickOn(radio());
    }
    bool value() const override { return radio()->isChecked(); }
    void setValue(bool chosen) override {
        if (chosen) {
            radio()->setChecked(true);
        } else if (radio()->isChecked()) {
            group_->setExclusive(false); // an exclusive group keeps its choice
            radio()->setChecked(false);
            group_->setExclusive(true);
        }
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }

  private:
    QRadioButton* radio() const { return static_cast<QRadioButton*>(widget_); }
    QButtonGroup* group_;
};

class CheckBoxImpl final : public ControlImpl<CheckBox> {
  public:
    CheckBoxImpl(WindowImpl& window, QWidget* parent, const CheckDesign& design)
        : ControlImpl(window, new QCheckBox(qstr(design.caption), parent)) {
        setValue(design.value);
    }
    int value() const override { return box()->isChecked() ? checked : unchecked; }
    void setValue(int value) override {
        if (value != unchecked && value != checked) {
            throw Failure("Invalid property value");
        }
        box()->setChecked(value == checked);
    }

  private:
    QCheckBox* box() const { return static_cast<QCheckBox*>(widget_); }
};

class PictureBoxImpl final : public PictureBox, public Native, public Part {
  public:
    PictureBoxImpl(QWidget* parent, const PictureDesign& design) : label_(new QLabel(parent)) {
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (design.border) {
            label_->setFrameShape(QFrame::StyledPanel);
            label_->setFrameShadow(QFrame::Sunken);
        } else {
            label_->setFrameShape(QFrame::NoFrame);
        }
        const QIcon icon = pictureIcon(design.picture);
        if (!icon.isNull()) {
            label_->setPixmap(icon.pixmap(QSize(32, 32), parent->devicePixelRatioF()));
        }
    }
    QWidget* widget() const override { return label_; }

  private:
    QLabel* label_;
};

class MenuCommandImpl final : public MenuCommand, public Part {
  public:
    MenuCommandImpl(WindowImpl& window, QMenuBar* bar, const std::string& caption)
        : action_(bar->addAction(qstr(caption))) {
        QObject::connect(action_, &QAction::triggered, window.guard(),
                         [this, &window] { window.core().dispatch(click_); });
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }

  private:
    QAction* action_;
    Handler click_;
};

class TimerImpl final : public TimerBase, public Part {
  public:
    TimerImpl(WindowImpl& window, QTimer* timer, bool enabled, int interval)
        : TimerBase(enabled, interval), timer_(timer) {
        // The default coarse timer may fire up to 5 % early; a precise one never
        // fires before its interval.
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, window.guard(),
                         [this, &window] { window.core().dispatch(tick_); });
        restart();
    }

  private:
    void restart() override {
        if (enabled_ && interval_ > 0) {
            timer_->start(interval_);
        } else {
            timer_->stop();
        }
    }

    QTimer* timer_;
};

} // namespace

// ---- Windows ----------------------------------------------------------------

WindowImpl::WindowImpl(std::shared_ptr<QtToolkit::Core> core, const WindowDesign& design)
    : core_(std::move(core)), form_(new FormWidget), client_(new QWidget(form_)),
      caption_(design.caption), clientWidth_(design.clientWidth),
      clientHeight_(design.clientHeight) {
    // A fixed window: title, system menu, minimise and close; no resizing.
    form_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    form_->setWindowTitle(qstr(caption_));
    form_->iconName = design.icon;
    form_->closeRequested = [this] {
        if (closeHandler_) {
            core_->dispatch(closeHandler_);
        } else {
            form_->hide();
        }
    };
    layOut();
    core_->windows.push_back(this);
}

WindowImpl::~WindowImpl() {
    std::erase(core_->windows, this);
    guard_.reset(); // no handler of this window runs any more
    stopTimers();
    form_->closeRequested = nullptr;
    form_->hide();
    // The window may be unloaded by one of its own handlers, deep inside an
    // event of one of its widgets: the widgets go once that event is over.
    if (eventLoopRunning()) {
        form_->deleteLater();
    } else {
        delete form_;
    }
    core_->windowGone();
}

void WindowImpl::stopTimers() {
    for (QTimer* timer : timers_) {
        timer->stop();
    }
}

void WindowImpl::place(QWidget* widget, const Place& place) {
    widget->setGeometry(twipsToPixelsX(place.left), twipsToPixelsY(place.top),
                        twipsToPixelsX(place.width), twipsToPixelsY(place.height));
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
    form_->setFixedSize(width, height + menuHeight);
}

// Focusable controls in order of their tab index (the earlier made first
// among equal ones).
void WindowImpl::takesFocus(QWidget* widget, int tabIndex) {
    const auto at =
        std::upper_bound(tabOrder_.begin(), tabOrder_.end(), tabIndex,
                         [](int index, const auto& entry) { return index < entry.first; });
    tabOrder_.insert(at, {tabIndex, widget});
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
        QWidget::setTabOrder(tabOrder_[i - 1].second, tabOrder_[i].second);
    }
}

void WindowImpl::focus(QWidget* widget) {
    if (form_->isVisible()) {
        widget->setFocus(Qt::OtherFocusReason);
    } else {
        pendingFocus_ = widget; // given when the window shows
    }
}

void WindowImpl::show() {
    layOut();
    QWidget* focus = pendingFocus_;
    pendingFocus_ = nullptr;
    if (!shown_) {
        shown_ = true;
        if (focus == nullptr) {
            for (const auto& [index, widget] : tabOrder_) {
                if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
                    focus = widget;
                    break;
                }
            }
        }
        QScreen* screen =
            form_->screen() != nullptr ? form_->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            form_->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form_->size(),
                                            screen->availableGeometry())
                            .topLeft());
        }
    }
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    form_->show();
    keepEmptyTitle(form_); // the window may have been created just now
    form_->raise();
    form_->activateWindow();
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

Label& WindowImpl::addLabel(const LabelDesign& design) {
    auto label = std::make_unique<LabelImpl>(client_, design);
    place(label->widget(), design.place);
    return keep(std::move(label));
}

TextBox& WindowImpl::addTextBox(const TextBoxDesign& design) {
    return keepControl(std::make_unique<TextBoxImpl>(*this, client_, design), design.place,
                       design.tabIndex);
}

CommandButton& WindowImpl::addCommandButton(const ButtonDesign& design) {
    auto& button = keepControl(std::make_unique<CommandButtonImpl>(*this, client_, design),
                               design.place, design.tabIndex);
    if (design.isDefault) {
        form_->defaultButton = static_cast<QPushButton*>(button.widget());
    }
    if (design.isCancel) {
        form_->cancelButton = static_cast<QPushButton*>(button.widget());
    }
    return button;
}

OptionButton& WindowImpl::addOptionButton(const OptionDesign& design) {
    if (options_ == nullptr) {
        options_ = new QButtonGroup(form_);
        options_->setExclusive(true);
    }
    return keepControl(std::make_unique<OptionButtonImpl>(*this, client_, options_, design),
                       design.place, design.tabIndex);
}

CheckBox& WindowImpl::addCheckBox(const CheckDesign& design) {
    return keepControl(std::make_unique<CheckBoxImpl>(*this, client_, design), design.place,
                       design.tabIndex);
}

PictureBox& WindowImpl::addPictureBox(const PictureDesign& design) {
    auto picture = std::make_unique<PictureBoxImpl>(client_, design);
    place(picture->widget(), design.place);
    return keep(std::move(picture));
}

MenuCommand& WindowImpl::addMenuCommand(const std::string& caption) {
    if (menuBar_ == nullptr) {
        menuBar_ = new QMenuBar(form_);
        menuBar_->setNativeMenuBar(false); // in the window, like the twips say
    }
    auto command = std::make_unique<MenuCommandImpl>(*this, menuBar_, caption);
    layOut();
    return keep(std::move(command));
}

Timer& WindowImpl::addTimer(bool enabled, int interval) {
    auto* timer = new QTimer(form_);
    timers_.push_back(timer);
    return keep(std::make_unique<TimerImpl>(*this, timer, enabled, interval));
}

// ---- Dispatch and ending ----------------------------------------------------

// Takes the handler by value: running it may destroy the control that holds it.
void QtToolkit::Core::dispatch(Handler handler) { // NOLINT(performance-unnecessary-value-param)
    if (ended || !handler) {
        return;
    }
    runHandler(handler, [this](const std::string& message) { fail(message); });
}

// An uncaught failure: no further event runs; the user reads the failure,
// then the program ends with exit status 1.
void QtToolkit::Core::fail(const std::string& what) {
    if (ended) {
        return;
    }
    ended = true;
    status = 1;
    for (WindowImpl* window : windows) {
        window->stopTimers();
    }
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, qstr(std::string(appTitle)),
                                                qstr(what), QMessageBox::Ok, dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->exec();
    delete box.data();
    finish(1);
}

void QtToolkit::Core::finish(int exitStatus) {
    ended = true;
    status = exitStatus;
    for (WindowImpl* window : windows) {
        window->stopTimers();
        window->widget()->hide();
    }
    if (running) {
        QCoreApplication::exit(exitStatus);
    }
}

// The last window unloaded while the program runs: nothing is left to
// raise an event, so the program ends (unless a window comes meanwhile).
void QtToolkit::Core::windowGone() {
    if (!running || ended || !windows.empty()) {
        return;
    }
    QMetaObject::invokeMethod(
        &context,
        [this] {
            if (running && !ended && windows.empty()) {
                finish(0);
            }
        },
        Qt::QueuedConnection);
}

// ---- The toolkit ------------------------------------------------------------

int twipsToPixelsX(Twips twips) {
    return toPixels(twips, logicalDpi(true));
}

int twipsToPixelsY(Twips twips) {
    return toPixels(twips, logicalDpi(false));
}

QFont toQFont(const Font& font, const QFont& base) {
    QFont result(base);
    if (!font.name.empty()) {
        const QString family = qstr(font.name);
        result.setFamily(family);
        if (!isInstalledFamily(family)) {
            result.setStyleHint(hintFor(family));
        }
    }
    if (std::isfinite(font.size) && font.size > 0) {
        result.setPointSizeF(font.size);
    }
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikethru);
    return result;
}

QColor toQColor(Color color) {
    if (color < 0 || color > 0xFFFFFF) {
        return QGuiApplication::palette().color(QPalette::WindowText);
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

// The windows are laid out in twips for an 8-point sans-serif face with
// Arial's metrics; controls without a font of their own use it, so captions
// fit their places.
void setUpApplication() {
    QApplication::setApplicationName(qstr(std::string(appTitle)));
    QApplication::setQuitOnLastWindowClosed(false); // the program ends itself
    QAccessible::installFactory(formAccessible);
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

} // namespace

QtToolkit::QtToolkit(int& argc, char** argv) : core_(std::make_shared<Core>()) {
    core_->ownedApp = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName("tarvelin");
    setUpApplication();
}

QtToolkit::QtToolkit() : core_(std::make_shared<Core>()) {
    if (qApp == nullptr) {
        throw Failure("QtToolkit() needs a QApplication");
    }
    setUpApplication();
}

QtToolkit::~QtToolkit() = default;

int QtToolkit::run() {
    if (core_->ended) {
        return core_->status;
    }
    core_->running = true;
    const int status = QApplication::exec();
    core_->running = false;
    return core_->ended ? core_->status : status;
}

bool QtToolkit::ended() const {
    return core_->ended;
}

std::unique_ptr<Window> QtToolkit::createWindow(const WindowDesign& design) {
    return std::make_unique<WindowImpl>(core_, design);
}

namespace {

class FontDialogImpl final : public FontDialog {
  public:
    explicit FontDialogImpl(std::shared_ptr<QtToolkit::Core> core) : core_(std::move(core)) {}

    void showFont() override {
        if (core_->ended) {
            return;
        }
        QPointer<FontChooser> chooser =
            new FontChooser(font, color, (flags & effects) != 0, QtToolkit::Core::dialogParent());
        const bool chosen = chooser->exec() == QDialog::Accepted && chooser != nullptr;
        if (chosen) {
            font = chooser->chosenFont();
            color = chooser->chosenColor();
        }
        delete chooser.data();
        if (!chosen && cancelError) {
            throw Failure("Cancel was selected.");
        }
    }

  private:
    std::shared_ptr<QtToolkit::Core> core_;
};

} // namespace

std::unique_ptr<FontDialog> QtToolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(core_);
}

std::string QtToolkit::inputBox(const std::string& prompt, Echo echo) {
    if (core_->ended) {
        return {};
    }
    QPointer<QInputDialog> dialog = new QInputDialog(Core::dialogParent());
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
        accepted && !core_->ended ? dialog->textValue().toStdString() : std::string();
    delete dialog.data();
    return text;
}

void QtToolkit::msgBox(const std::string& text) {
    if (core_->ended) {
        return;
    }
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, qstr(std::string(appTitle)),
                                                qstr(text), QMessageBox::Ok, Core::dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->exec();
    delete box.data();
}

void QtToolkit::end() {
    if (!core_->ended) {
        core_->finish(0);
    }
}

void QtToolkit::later(Handler handler) {
    Core* core = core_.get();
    QMetaObject::invokeMethod(
        &core->context, [core, handler = std::move(handler)] { core->dispatch(handler); },
        Qt::QueuedConnection);
}

std::string QtToolkit::decimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

} // namespace toolkit::qt
