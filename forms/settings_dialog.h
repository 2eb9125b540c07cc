// The settings dialog: edits everything the settings file holds. It fills
// itself from the file when it loads, has the welcome window show the font
// chosen in the font chooser at once, and on OK writes the file and hands the
// saved settings to the welcome window, which applies message, title and
// auto-close. It is opened only through the welcome window's password gate.
// OK replaces the file only as the dialog read it: when another program
// changed it meanwhile, or it was there but not read, OK asks first.
#pragma once

#include "settings/settings.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <optional>
#include <string>

namespace forms {

class WelcomeWindow;

class SettingsDialog {
  public:
    // Loads the dialog: creates its controls and fills them from the file.
    SettingsDialog(toolkit::Toolkit& tk, WelcomeWindow& welcome, const settings::Paths& paths);
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    toolkit::Toolkit& tk;
    WelcomeWindow& welcome;
    const settings::Paths& paths;
    std::unique_ptr<toolkit::Window> window;
    toolkit::TextBox& messageText;
    toolkit::CommandButton& fontButton;
    toolkit::OptionButton& autoCloseOff;
    toolkit::OptionButton& autoCloseOn;
    toolkit::TextBox& titleText;
    toolkit::TextBox& intervalText;
    toolkit::CheckBox& usePassword;
    toolkit::CommandButton& okButton;
    toolkit::CommandButton& cancelButton;
    std::unique_ptr<toolkit::FontDialog> fontDialog;
    // While another save holds the file's lock, OK's save is tried again at
    // each tick, for settings::lockPatience at most.
    toolkit::Timer& lockWaitTimer;

    bool autoOn = false;

  private:
    void addLabels();
    void load();
    void onAutoCloseOn();
    void onAutoCloseOff();
    void onFont();
    void onOk();
    void onCancel();

    void unload();
    bool intervalAccepted();
    settings::Settings shownSettings() const;
    std::optional<settings::Settings> chosenSettings();
    std::optional<std::string> askNewPassword();
    void trySave();
    void stopSaving();
    std::string notReadText() const;

    // What the dialog found at the file it saves to when it read it, or last
    // saved there: OK replaces only that.
    settings::FileVersion fileAsRead;
    // What OK chose, while its save waits for another save's lock.
    std::optional<settings::Settings> pendingSave;
    int lockWaitsLeft = 0;
};

} // namespace forms
