// Inside the Win32 backend: the shared state, the window and what its
// controls have in common. Each control lives in a file of its own, which
// also holds the window's add method for it, and reaches its window only
// through WindowImpl's small interface: it adopts the control, routes the
// control's WM_COMMAND and WM_CTLCOLORSTATIC to it, and keeps the tab order.
// The window never calls into a control's file.
#pragma once

#include "platform/windows_text.h"
#include "toolkit/backend.h"
#include "toolkit/win32/win32_toolkit.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace toolkit::win32 {

using platform::toUtf16;
using platform::toUtf8;

class WindowImpl;

struct Win32Toolkit::Core : Running {
    HINSTANCE instance = nullptr;
    HWND messenger = nullptr; // runs what post() queued
    std::deque<Handler> deferred;

    // The window the program's modal boxes belong to: its active one.
    HWND dialogOwner() const;
    bool isLoadedWindow(HWND hwnd) const;
    // The monitor that holds the program's main window, where every other
    // window and box opens.
    HMONITOR mainMonitor() const;

    bool mainWindowMade = false;
    HWND mainWindow = nullptr; // the first window made, while it lasts
    void runNext();

    // Right to left: every window mirrored (WS_EX_LAYOUTRTL, which mirrors
    // its children's coordinates and the menu bar), message boxes reading
    // from the right.
    bool rightToLeft = false;
    UINT boxDirection() const { return rightToLeft ? MB_RTLREADING | MB_RIGHT : 0; }

  protected:
    void showFailure(const std::string& message) override;
    int loop() override;
    void leaveLoop() override;
    void post(Handler handler) override;
};
using Core = Win32Toolkit::Core;

// Moves a window to the centre of a monitor's work area.
void centreOn(HWND window, HMONITOR monitor);

// While it lives, the modal box opened on this thread (a prompt, a message
// box, the font chooser) opens centred on the main window's monitor, once it
// has laid itself out and before it shows; in a right-to-left language the
// boxes opened meanwhile are mirrored then.
class BoxOnMainMonitor {
  public:
    explicit BoxOnMainMonitor(const Core& core);
    ~BoxOnMainMonitor();
    BoxOnMainMonitor(const BoxOnMainMonitor&) = delete;
    BoxOnMainMonitor& operator=(const BoxOnMainMonitor&) = delete;
};

// Twips to pixels at a DPI: round(twips * dpi / 1440).
int toPixels(Twips twips, UINT dpi);
// Points to a LOGFONT height (negative: the character height) at a DPI.
LONG fontHeight(float points, UINT dpi);
// The system's message font at a DPI, which the forms and boxes show.
std::optional<LOGFONTW> messageFont(UINT dpi);
// 0x00BBGGRR as a COLORREF; any other value is the system's button text.
COLORREF toColorRef(Color color);

// A child window (control) of a form at a place in twips.
class Child : public Part {
  public:
    Child(WindowImpl& window, const wchar_t* className, const std::string& text, DWORD style,
          DWORD exStyle, const Place& place);
    HWND hwnd() const { return hwnd_; }
    const Place& place() const { return place_; }

    // What the control tells its window (BN_CLICKED and the like).
    virtual void command(WORD /*code*/) {}
    // Colours of a static control: a brush, or nullptr for the defaults.
    virtual HBRUSH color(HDC /*dc*/) { return nullptr; }
    // The font for the window's DPI, given each time that DPI changes.
    virtual void applyFont(HFONT messageFont);
    // The least height in pixels the control needs whatever its place: none
    // but for a caption on one line.
    virtual int leastHeight() const { return 0; }

  protected:
    WindowImpl& window_;
    HWND hwnd_;
    Place place_;
};

// What every control that takes the focus has.
template <class Interface> class ControlImpl : public Interface, public Child {
  public:
    using Child::Child;
    bool enabled() const override { return IsWindowEnabled(hwnd_) != 0; }
    void setEnabled(bool on) override { EnableWindow(hwnd_, on ? TRUE : FALSE); }
    void setFocus() override;
};

class WindowImpl : public Window, public LoadedWindow {
  public:
    WindowImpl(std::shared_ptr<Core> core, const WindowDesign& design);
    ~WindowImpl() override;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override;
    void show() override;
    void hide() override;
    bool visible() const override { return IsWindowVisible(hwnd_) != 0; }
    void onFrameClose(Handler handler) override { closeHandler_ = std::move(handler); }

    Label& addLabel(const LabelDesign& design) override;
    TextBox& addTextBox(const TextBoxDesign& design) override;
    CommandButton& addCommandButton(const ButtonDesign& design) override;
    OptionButton& addOptionButton(const OptionDesign& design) override;
    CheckBox& addCheckBox(const CheckDesign& design) override;
    PictureBox& addPictureBox(const PictureDesign& design) override;
    MenuCommand& addMenuCommand(const std::string& caption) override;
    Timer& addTimer(bool enabled, int interval) override;

    void stopTimers() override;
    void vanish() override { hide(); }

    // For the controls.
    Core& core() { return *core_; }
    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    HINSTANCE instance() const { return core_->instance; }
    int nextControlId() { return nextControlId_++; }
    // Takes the control: it goes into the tab order at its tab index (the
    // earlier made first among equal ones), gets the message font and its
    // place.
    template <class T> T& adopt(std::unique_ptr<T> control, int tabIndex) {
        T& made = *control;
        adoptChild(std::move(control), tabIndex);
        return made;
    }
    template <class T> T& keep(std::unique_ptr<T> part) {
        T& made = *part;
        parts_.push_back(std::move(part));
        return made;
    }
    void focus(Child& control);
    // Screen readers name a field by the label just before it among the
    // window's children: a label whose caption is a field's accessible name
    // goes there, whatever the tab order.
    void nameField(HWND field, const std::string& name) { namedFields_.emplace_back(field, name); }
    // A control made again in place of `old`, already next to it in z-order,
    // before `old` goes.
    void replaceChild(HWND old, Child& child);
    void labelCaption(HWND label, const std::string& caption) {
        labels_.emplace_back(label, caption);
    }
    void setDefaultButton(HWND button) { defaultButton_ = button; }
    void setCancelButton(HWND button) { cancelButton_ = button; }
    // Option buttons: choosing one clears every other of the window.
    void addOption(HWND option) { options_.push_back(option); }
    void chooseOption(HWND chosen);
    UINT addMenuItem(const std::string& caption, std::function<void()> onCommand);
    UINT_PTR addTimerId(std::function<void()> onTick);

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void adoptChild(std::unique_ptr<Child> child, int tabIndex);
    void regroup();
    void putLabelsBeforeFields();
    void layOut();
    // A control at its place in twips at the window's DPI.
    void place(Child& child) const;
    void dpiChanged(UINT dpi, const RECT& suggested);
    void loadIcons();
    void centre();
    static bool canFocus(Child* child);
    HWND firstFocusable() const;
    bool press(HWND button);
    HWND buttonForEnter() const;

    std::shared_ptr<Core> core_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HFONT messageFont_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::string caption_;
    std::string icon_;
    Twips clientWidth_;
    Twips clientHeight_;
    std::vector<std::unique_ptr<Part>> parts_;
    Focus<Child*> focus_;
    std::map<HWND, Child*> children_;
    std::map<UINT, std::function<void()>> menuItems_;
    std::map<UINT_PTR, std::function<void()>> timers_;
    std::vector<HWND> options_;
    std::vector<std::pair<HWND, std::string>> namedFields_;
    std::vector<std::pair<HWND, std::string>> labels_;
    HWND defaultButton_ = nullptr;
    HWND cancelButton_ = nullptr;
    bool escapeCloses_ = false;
    HWND lastFocus_ = nullptr;
    Handler closeHandler_;
    int nextControlId_ = 100; // clear of IDOK and IDCANCEL
    UINT nextMenuId_ = 1000;
    UINT_PTR nextTimerId_ = 1;
};

template <class Interface> void ControlImpl<Interface>::setFocus() {
    window_.focus(*this);
}

// The height in pixels of a line of text in the control's font.
int lineHeight(HWND control);

// Screen readers call the control by `name` rather than by its caption.
void nameForScreenReaders(HWND control, const std::string& name);
// Screen readers take the window for a dialog, as the system's message boxes
// are, and read its labels whole.
void presentsMessage(HWND window);

// The program's icon by name ("tarvelin" is the resource TARVELIN) at a size
// in pixels, or nullptr.
HICON loadIcon(HINSTANCE instance, const std::string& name, int size);

} // namespace toolkit::win32
