// The welcome window: the program's start-up window and its only main window.
// It shows the saved message under the saved title, ends the program by its
// OK button or its close timer, and leads to the settings dialog (through the
// password gate) and to the about box.
#pragma once

#include "settings/settings.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <string>

namespace forms {

class SettingsDialog;
class AboutBox;

// The close timer's interval for a number of seconds read with the given
// decimal separator: milliseconds rounded half to even. Throws when it is not
// a number or outside what the timer takes.
int closeTimerInterval(const settings::Value& seconds, const std::string& decimalSeparator);

// Whether line 12 of the settings file chooses auto-close, for the welcome
// window and the settings dialog alike: a value that converts to True
// (#TRUE#, a number other than 0, the text True); anything that is neither
// True nor False chooses Off.
bool autoCloseChosen(const settings::Value& value);

class WelcomeWindow {
  public:
    // Loads the window: creates its controls with their design values and
    // applies the settings file. show() then puts it on the screen.
    explicit WelcomeWindow(toolkit::Toolkit& tk);
    ~WelcomeWindow();
    WelcomeWindow(const WelcomeWindow&) = delete;
    WelcomeWindow& operator=(const WelcomeWindow&) = delete;

    void show();

    // Discards the settings dialog or the about box once the current event
    // has been handled.
    void unloadSettingsDialog();
    void unloadAboutBox();

    toolkit::Toolkit& tk;
    std::unique_ptr<toolkit::Window> window;
    toolkit::Label& message;
    toolkit::CommandButton& okButton;
    toolkit::MenuCommand& settingsCommand;
    toolkit::MenuCommand& aboutCommand;
    toolkit::Timer& closeTimer;

    // Lines 10 and 11 of the settings file as read at start; only the
    // password gate reads them.
    std::string passFlag;
    std::string password;

    std::unique_ptr<SettingsDialog> settingsDialog;
    std::unique_ptr<AboutBox> aboutBox;

  private:
    // Shows the settings dialog or the about box, loading it first when it is
    // not loaded.
    SettingsDialog& showSettingsDialog();
    AboutBox& showAboutBox();

    void load();
    void onOk();
    void onCloseTimer();
    void onSettings();
    void onAbout();
};

} // namespace forms
