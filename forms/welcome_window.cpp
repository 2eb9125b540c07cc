#include "forms/welcome_window.h"

#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "settings/password.h"
#include "settings/settings.h"

#include <utility>

namespace forms {

using namespace toolkit;

// The toolkit's timer takes every interval the settings allow.
static_assert(settings::maxIntervalMilliseconds <= maxInterval);

WelcomeWindow::WelcomeWindow(Toolkit& toolkit, settings::Paths settingsPaths)
    : tk(toolkit), paths(std::move(settingsPaths)),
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
    using settings::Field;
    const settings::SettingsRead file = settings::readSettings(paths.readFrom());
    const settings::Settings& s = file.settings;
    usesPassword = s.usesPassword();
    password = s.password;
    if (!file.complete()) {
        return;
    }
    try {
        window->setCaption(s.titleBar);
        message.setCaption(s.message);
        message.setFontName(s.fontName);
        file.require(Field::fontSize);
        message.setFontSize(s.fontSize);
        file.require(Field::fontBold);
        message.setFontBold(s.fontBold);
        file.require(Field::fontItalic);
        message.setFontItalic(s.fontItalic);
        file.require(Field::fontUnderline);
        message.setFontUnderline(s.fontUnderline);
        file.require(Field::fontStrikethru);
        message.setFontStrikethru(s.fontStrikethru);
        file.require(Field::foreColor);
        message.setForeColor(s.foreColor);
        closeTimer.setInterval(settings::intervalMilliseconds(s.interval, tk.decimalSeparator()));
        closeTimer.setEnabled(s.autoDisappear);
    } catch (const std::runtime_error&) {
        // A damaged or hand-edited file leaves the design values in place.
    }
}

void WelcomeWindow::applyFont(const Font& font, Color color) {
    message.setFontName(font.name);
    message.setFontSize(font.size);
    message.setFontBold(font.bold);
    message.setFontItalic(font.italic);
    message.setFontUnderline(font.underline);
    message.setFontStrikethru(font.strikethru);
    message.setForeColor(color);
}

void WelcomeWindow::applySettings(const settings::Settings& saved) {
    message.setCaption(saved.message);
    window->setCaption(saved.titleBar);
    if (saved.autoDisappear) {
        closeTimer.setInterval(
            settings::intervalMilliseconds(saved.interval, tk.decimalSeparator()));
    }
    if (closingPaused_) {
        resumeClosing_ = saved.autoDisappear;
    } else {
        closeTimer.setEnabled(saved.autoDisappear);
    }
}

void WelcomeWindow::pauseClosing() {
    closingPaused_ = true;
    resumeClosing_ = closeTimer.enabled();
    closeTimer.setEnabled(false);
}

// Enabling the timer starts its full interval from now.
void WelcomeWindow::resumeClosing() {
    closingPaused_ = false;
    if (resumeClosing_) {
        closeTimer.setEnabled(true);
    }
}

void WelcomeWindow::cancelClosing() {
    closingPaused_ = false;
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
    if (usesPassword) {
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
        settingsDialog = std::make_unique<SettingsDialog>(tk, *this, paths);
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
