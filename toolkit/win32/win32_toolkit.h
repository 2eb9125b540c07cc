// The window toolkit on plain Win32: every window a top-level window of its
// own class laid out in twips with its monitor's DPI, every control a
// standard STATIC, BUTTON or EDIT control in the system's message font, the
// keyboard handled by the dialog manager (IsDialogMessageW), and every
// handler run through one dispatch that stops once the program has ended and
// turns an uncaught failure into a message box and the end of the program.
#pragma once

#include "toolkit/toolkit.h"

#include <memory>
#include <string>
#include <windows.h>

namespace toolkit::win32 {

class Win32Toolkit : public Toolkit {
  public:
    // `instance` holds the program's resources: its icons by name.
    explicit Win32Toolkit(HINSTANCE instance);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    // Runs the message loop until end() or an uncaught failure; gives how
    // the program ended.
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
    // Mirrors the program's windows, its boxes and the font chooser, and sets
    // the process's default layout (for windows with no owner) until the
    // toolkit goes.
    void setRightToLeft(bool on) override;
    Extent textExtent(Captioned control, const std::string& caption,
                      const std::optional<Font>& font, Twips wrapWidth) const override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

} // namespace toolkit::win32
