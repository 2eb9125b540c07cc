// The welcome window: the program's start-up window and its only main window.
// It shows the saved message under the saved title, ends the program by its
// OK button or its close timer, and leads to the settings dialog (through the
// password gate) and to the about box. It alone runs its label, title and
// close timer: the dialog and the about box only report to it.
// For scripts it shows a one-off message instead: the same window without a
// menu, in the saved look, that reads nothing else and leads nowhere, and
// tells how it was closed.
#pragma once

#include "forms/closing_pause.h"
#include "forms/one_off_message.h"
#include "settings/settings.h"
#include "toolkit/toolkit.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace forms {

class SettingsDialog;
class AboutBox;

class WelcomeWindow {
  public:
    // Loads the window: creates its controls with their design values and
    // applies the settings file, or only its look to a one-off message.
    // show() then puts it on the screen.
    WelcomeWindow(toolkit::Toolkit& tk, settings::Paths paths,
                  std::optional<OneOffMessage> oneOff = std::nullopt);
    ~WelcomeWindow();
    WelcomeWindow(const WelcomeWindow&) = delete;
    WelcomeWindow& operator=(const WelcomeWindow&) = delete;

    void show();

    // How the window ended the program, once it has.
    Ending ending() const { return ending_; }

    // Whether it shows a message given on the command line.
    bool showsOneOff() const { return oneOff.has_value(); }

  private:
    struct Design;
    WelcomeWindow(toolkit::Toolkit& tk, settings::Paths paths, std::optional<OneOffMessage> oneOff,
                  const Design& design);

    void load();
    void loadOneOff();
    void applySavedLook(const settings::Settings& s, std::size_t lines);
    void setLook(const toolkit::Font& font, toolkit::Color color, std::size_t count);

    void onOk();
    void onCloseTimer();
    void onSettings();
    void showSettingsDialog();
    void onAbout();
    void end(Ending how);

    // The font chosen in the settings dialog, on the message at once: name,
    // size, bold, italic, underline, strikethrough, then colour. A size the
    // label refuses is a Failure, and what came before it stays.
    void applyFont(const toolkit::Font& font, toolkit::Color color);
    // What the settings dialog saved: the message and the title show, and
    // auto-close runs its full interval from now or stops. While an about
    // box keeps closing paused, the choice waits for the pause's end. A
    // ValueError when auto-close is on with seconds the timer cannot take.
    void applySettings(const settings::Settings& saved);

    // An about box opened: the window does not close by itself until the
    // pause ends, whatever the dialog decides meanwhile. Its end by OK runs
    // closing again, its full interval from now, if it ran when paused or
    // the dialog has turned it on since; its end by the frame leaves closing
    // stopped.
    ClosingPause pauseClosing();
    void resumeClosing();
    void cancelClosing();

    toolkit::Toolkit& tk;
    const settings::Paths paths;
    // The message given on the command line, if any.
    const std::optional<OneOffMessage> oneOff;
    std::unique_ptr<toolkit::Window> window;
    toolkit::Label& message;
    toolkit::CommandButton& okButton;
    toolkit::MenuCommand* settingsCommand; // none on a one-off message
    toolkit::MenuCommand* aboutCommand;
    toolkit::Timer& closeTimer;

    // Lines 10 and 11 of the settings file as read at start; only the
    // password gate reads them.
    bool usesPassword = false;
    std::string password;

    // Loaded when first shown. The about box's OK or frame, and the dialog's
    // Cancel or frame, discard them once that event has been handled; the
    // dialog's OK keeps it loaded.
    std::unique_ptr<SettingsDialog> settingsDialog;
    std::unique_ptr<AboutBox> aboutBox;

    Ending ending_ = Ending::ok;
    bool closingPaused_ = false;
    bool resumeClosing_ = false; // what the pause's end by OK does: run the timer again
};

} // namespace forms
