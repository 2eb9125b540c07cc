// The window toolkit on Qt 6 Widgets: every window a fixed-size top-level
// widget laid out in twips converted with the screen's logical DPI, every
// control a standard Qt widget, every handler run through one dispatch that
// stops once the program has ended and turns an uncaught failure into a
// message box and the end of the program.
#pragma once

#include "toolkit/qt/conversions.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <string>

class QWidget;

namespace toolkit::qt {

// What the windows and controls of this toolkit are on the screen; tests and
// the program's start-up reach the Qt widget through it (see widgetOf).
class Native {
  public:
    virtual ~Native() = default;
    virtual QWidget* widget() const = 0;
};

// The Qt widget behind a window or control created by the Qt toolkit, or
// nullptr when it is not one of them (a timer or menu command has none).
template <class T> QWidget* widgetOf(T& made) {
    const auto* native = dynamic_cast<const Native*>(&made);
    return native != nullptr ? native->widget() : nullptr;
}

class QtToolkit : public Toolkit {
  public:
    // Creates the QApplication (application name "Tarvelin").
    QtToolkit(int& argc, char** argv);
    // Uses the QApplication that already exists (tests).
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // Runs the event loop until end() or an uncaught failure; gives how the
    // program ended.
    Outcome run();

    std::unique_ptr<Window> createWindow(const WindowDesign& design) override;
    std::unique_ptr<FontDialog> createFontDialog() override;
    std::string inputBox(const std::string& prompt, Echo echo = Echo::Normal) override;
    void msgBox(const std::string& text, MsgIcon icon) override;
    bool yesNoBox(const std::string& question) override;
    void end() override;
    bool ended() const override;
    void later(Handler handler) override;
    std::string decimalSeparator() const override;
    // Mirrors the windows, or not; started with Qt's -reverse they mirror
    // either way.
    void setRightToLeft(bool on) override;
    Extent textExtent(Captioned control, const std::string& caption,
                      const std::optional<Font>& font, Twips wrapWidth) const override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
    bool reversed_ = false;
};

} // namespace toolkit::qt
