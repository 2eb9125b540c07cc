// The settings dialog: edits everything the settings file holds. It fills
// itself from the file when it loads, reports the font chosen in the font
// chooser at once, and on OK writes the file and reports the saved settings.
// Its owner (the welcome window, through its password gate) decides what
// they do.
// OK replaces the file only as the dialog read it: when another program
// changed it meanwhile, or it was there but not read, OK asks first.
#pragma once

#include "settings/settings.h"
#include "toolkit/toolkit.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace forms {

class SettingsDialog {
  public:
    // What the dialog tells its owner.
    struct Reports {
        // The font and colour chosen in the font chooser, at once; a size the
        // owner refuses is a toolkit::Failure.
        std::function<void(const toolkit::Font&, toolkit::Color)> fontChosen;
        // What OK saved, once it is in the file.
        std::function<void(const settings::Settings&)> saved;
        // Cancel or the frame: the dialog is done and may be discarded once
        // its event has been handled.
        std::function<void()> discard;
    };

    // Loads the dialog: creates its controls and fills them from the file.
    SettingsDialog(toolkit::Toolkit& tk, const settings::Paths& paths, Reports reports);
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    void show();

  private:
    struct Design;
    SettingsDialog(toolkit::Toolkit& tk, const settings::Paths& paths, Reports reports,
                   const Design& design);

    toolkit::Toolkit& tk;
    const Reports reports;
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

    void addLabels(const Design& design);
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
