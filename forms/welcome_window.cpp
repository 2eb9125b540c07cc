#include "forms/welcome_window.h"

#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "settings/password.h"
#include "settings/settings.h"

#include <cmath>

namespace forms {

using namespace toolkit;

int closeTimerInterval(const settings::Value& seconds, const std::string& decimalSeparator) {
    // nearbyint rounds halves to the even number in the default rounding mode.
    const double milliseconds = std::nearbyint(seconds.toNumber(decimalSeparator) * 1000.0);
    if (!(milliseconds >= 0 && milliseconds <= static_cast<double>(maxInterval))) {
        throw Failure("Invalid timer interval");
    }
    return static_cast<int>(milliseconds);
}

bool autoCloseChosen(const settings::Value& value) {
    try {
        return value.toBoolean();
    } catch (const settings::ValueError&) {
        return false;
    }
}

WelcomeWindow::WelcomeWindow(Toolkit& toolkit)
    : tk(toolkit),
      window(tk.createWindow({.caption = "Welcome", .clientWidth = 5565, .clientHeight = 2940})),
      message(window->addLabel({
          .caption = "Welcome to Tarvelin 1.3. Use the menu to change the text of this field "
                     "and the Title Bar.",
          .place = {120, 120, 5295, 2055},
          .tabIndex = 0,
          .alignment = Alignment::Center,
          .font = Font{.name = "Times New Roman", .size = 14.25F},
      })),
      okButton(window->addCommandButton(
          {.caption = "OK", .place = {2160, 2400, 1335, 375}, .tabIndex = 1})),
      settingsCommand(window->addMenuCommand("&Settings")),
      aboutCommand(window->addMenuCommand("&About")), closeTimer(window->addTimer(true, 0)) {
    load();
    okButton.onClick([this] { onOk(); });
    closeTimer.onTimer([this] { onCloseTimer(); });
    settingsCommand.onClick([this] { onSettings(); });
    aboutCommand.onClick([this] { onAbout(); });
    // The welcome window is the program: closing it by its frame ends the
    // program, with any settings dialog or about box still open.
    window->onFrameClose([this] { tk.end(); });
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::show() {
    window->show();
}

// Applies the settings file in order; the first value the window cannot take
// ends the load silently, keeping what was applied before it.
void WelcomeWindow::load() {
    const std::string path = settings::settingsPath();
    try {
        settings::Values line;
        const bool complete = settings::readSettings(path, line);
        passFlag = line[9].toText();
        password = line[10].toText();
        if (!complete) {
            return;
        }
        window->setCaption(line[1].toText());
        message.setCaption(line[0].toText());
        message.setFontName(line[2].toText());
        message.setFontSize(line[3].toSingle());
        message.setFontBold(line[4].toBoolean());
        message.setFontItalic(line[5].toBoolean());
        message.setFontUnderline(line[6].toBoolean());
        message.setFontStrikethru(line[7].toBoolean());
        message.setForeColor(line[8].toLong());
        closeTimer.setInterval(closeTimerInterval(line[12], tk.decimalSeparator()));
        closeTimer.setEnabled(autoCloseChosen(line[11]));
    } catch (const std::runtime_error&) {
        // A damaged or hand-edited file leaves the design values in place.
    }
}

void WelcomeWindow::onOk() {
    tk.end();
}

void WelcomeWindow::onCloseTimer() {
    tk.end();
}

// The settings gate: the close timer stops first, every time; a password set
// at start must be given before the dialog shows.
void WelcomeWindow::onSettings() {
    closeTimer.setEnabled(false);
    if (passFlag == "true") {
        const std::string answer = tk.inputBox("Input the password.", Echo::Password);
        if (!settings::passwordMatches(answer, password)) {
            tk.msgBox("That is not the correct password.");
            return;
        }
    }
    showSettingsDialog();
}

void WelcomeWindow::onAbout() {
    showAboutBox();
}

SettingsDialog& WelcomeWindow::showSettingsDialog() {
    if (!settingsDialog) {
        settingsDialog = std::make_unique<SettingsDialog>(tk, *this);
    }
    settingsDialog->window->show();
    return *settingsDialog;
}

AboutBox& WelcomeWindow::showAboutBox() {
    if (!aboutBox) {
        aboutBox = std::make_unique<AboutBox>(tk, *this);
    }
    aboutBox->window->show();
    return *aboutBox;
}

// A form unloads itself from its own event, so it is discarded only once
// that event has been handled.
void WelcomeWindow::unloadSettingsDialog() {
    tk.later([this] { settingsDialog.reset(); });
}

void WelcomeWindow::unloadAboutBox() {
    tk.later([this] { aboutBox.reset(); });
}

} // namespace forms
