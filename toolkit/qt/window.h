// Inside the Qt backend: the shared state, the window and what its controls
// have in common. Each control lives in a file of its own, which also holds
// the window's add method for it, and reaches its window only through
// WindowImpl's small interface: it is placed on the client area, kept by the
// window and put in its tab order. The window never calls into a control's
// file.
#pragma once

#include "toolkit/backend.h"
#include "toolkit/qt/conversions.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QShowEvent>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QApplication;
class QButtonGroup;
class QIcon;
class QMenuBar;
class QPushButton;
class QScreen;
class QTimer;

namespace toolkit::qt {

class WindowImpl;

struct QtToolkit::Core : Running {
    std::unique_ptr<QApplication> ownedApp; // first: destroyed last
    QObject context;                        // for later()

    // The window dialogs belong to: the active one.
    static QWidget* dialogParent();
    // The monitor that holds the program's main window, where every other
    // window and box opens.
    QScreen* mainMonitor() const;

    bool mainWindowMade = false;
    QPointer<QWidget> mainWidget; // the first window made, while it lasts

  protected:
    void showFailure(const std::string& message) override;
    int loop() override;
    void leaveLoop() override;
    void post(Handler handler) override;
};
using Core = QtToolkit::Core;

class WindowWidget;

class WindowImpl : public Window, public Native, public LoadedWindow {
  public:
    WindowImpl(std::shared_ptr<Core> core, const WindowDesign& design);
    ~WindowImpl() override;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    QWidget* widget() const override;

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override;
    void show() override;
    void hide() override;
    bool visible() const override;
    void onFrameClose(Handler handler) override { closeHandler_ = std::move(handler); }

    // Each control's file makes it and puts it on the window.
    Label& addLabel(const LabelDesign& design) override;
    TextBox& addTextBox(const TextBoxDesign& design) override;
    CommandButton& addCommandButton(const ButtonDesign& design) override;
    OptionButton& addOptionButton(const OptionDesign& design) override;
    CheckBox& addCheckBox(const CheckDesign& design) override;
    PictureBox& addPictureBox(const PictureDesign& design) override;
    MenuCommand& addMenuCommand(const std::string& caption) override;
    Timer& addTimer(bool enabled, int interval) override;

    // For the controls.
    Core& core() { return *core_; }
    QObject* guard() { return guard_.get(); } // connections die with it
    QWidget* client() const { return client_; }
    void place(QWidget* widget, const Place& place);
    template <class T> T& keep(std::unique_ptr<T> part) {
        T& made = *part;
        parts_.push_back(std::move(part));
        return made;
    }
    // A control that takes the focus, at its place and in the tab order.
    template <class T> T& adopt(std::unique_ptr<T> control, const Place& at, int tabIndex) {
        place(control->widget(), at);
        takesFocus(control->widget(), tabIndex);
        return keep(std::move(control));
    }
    void focus(QWidget* widget);
    void setDefaultButton(QPushButton* button);
    void setCancelButton(QPushButton* button);
    // The window's option buttons: choosing one clears the others.
    QButtonGroup* optionGroup();
    // A command straight on the window's menu bar.
    QAction* addMenuAction(const std::string& caption);
    QTimer* newTimer();
    void stopTimers() override;
    void vanish() override { hide(); }

  private:
    void takesFocus(QWidget* widget, int tabIndex);
    static bool canFocus(QWidget* widget);
    void layOut();

    std::shared_ptr<Core> core_;
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
    WindowWidget* window_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    QButtonGroup* options_ = nullptr;
    std::vector<std::unique_ptr<Part>> parts_;
    Focus<QWidget*> focus_;
    std::vector<QTimer*> timers_;
    Handler closeHandler_;
    std::string caption_;
    Twips clientWidth_;
    Twips clientHeight_;
};

// What every control that takes the focus has.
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

// Moves a window, not yet shown, to the centre of a monitor's work area.
void centreOn(QWidget* window, QScreen* monitor);

// A modal box of the toolkit (prompt, message, font chooser) centred on the
// main window's monitor once Qt has given it its size, before it maps.
template <class Dialog> class OnMainMonitor final : public Dialog {
  public:
    template <class... Args>
    explicit OnMainMonitor(const Core& core, Args&&... args)
        : Dialog(std::forward<Args>(args)...), core_(core) {}

  protected:
    void showEvent(QShowEvent* event) override {
        Dialog::showEvent(event);
        if (!event->spontaneous()) {
            centreOn(this, core_.mainMonitor());
        }
    }

  private:
    const Core& core_;
};

// The program's picture by name, in the sizes a window icon or picture box
// uses.
QIcon pictureIcon(const std::string& name);

// Screen readers announce each of the program's windows as a window named
// by its caption.
void announceWindows();

} // namespace toolkit::qt
