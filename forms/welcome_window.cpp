#include "forms/welcome_window.h"

#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "settings/password.h"
#include "settings/settings.h"
#include "tarvelin/version.h"

#include <utility>

namespace forms {

using namespace toolkit;

// The toolkit's timer takes every interval the settings allow.
static_assert(settings::maxIntervalMilliseconds <= maxInterval);

WelcomeWindow::WelcomeWindow(Toolkit& toolkit, settings::Paths settingsPaths,
                             std::optional<OneOffMessage> oneOffMessage)
    : tk(toolkit), paths(std::move(settingsPaths)), oneOff(std::move(oneOffMessage)),
      // A one-off message's title is there before the window first shows.
      window(tk.createWindow({.caption = oneOff ? oneOff->title : "Welcome",
                              .clientWidth = 5565,
                              .clientHeight = 2940,
                              .escapeCloses = oneOff.has_value()})),
      message(window->addLabel({
          .caption = "Welcome to Tarvelin " TARVELIN_VERSION
                     ". Use the menu to change the text of this field and the Title Bar.",
          .place = {120, 120, 5295, 2055},
          .tabIndex = 0,
          .alignment = Alignment::Center,
          .font = Font{.name = "Times New Roman", .size = 14.25F},
      })),
      // Escape dismisses the saved greeting as OK does; on a one-off message
      // it closes the window without OK.
      okButton(window->addCommandButton(
          {.caption = "OK", .place = {2160, 2400, 1335, 375}, .tabIndex = 1, .isCancel = !oneOff})),
      settingsCommand(oneOff ? nullptr : &window->addMenuCommand("&Settings")),
      aboutCommand(oneOff ? nullptr : &window->addMenuCommand("&About")),
      closeTimer(window->addTimer(true, 0)) {
    if (oneOff) {
        loadOneOff();
    } else {
        load();
        settingsCommand->onClick([this] { onSettings(); });
        aboutCommand->onClick([this] { onAbout(); });
    }
    okButton.onClick([this] { onOk(); });
    closeTimer.onTimer([this] { onCloseTimer(); });
    // The welcome window is the program: closing it by its frame ends the
    // program, with any settings dialog or about box still open.
    window->onFrameClose([this] { end(Ending::closed); });
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::show() {
    window->show();
}

// Applies the settings file in order; the first value the window cannot take
// ends the load silently, keeping what was applied before it.
void WelcomeWindow::load() {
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
        applySavedLook(file);
        closeTimer.setInterval(settings::intervalMilliseconds(s.interval, tk.decimalSeparator()));
        closeTimer.setEnabled(s.autoDisappear);
    } catch (const std::runtime_error&) {
        // A damaged or hand-edited file leaves the design values in place.
    }
}

// The message and title are the script's; only the look comes from the file,
// as the saved greeting would take it, and then from the script.
void WelcomeWindow::loadOneOff() {
    message.setCaption(oneOff->message);
    const settings::SettingsRead file = settings::readSettings(paths.readFrom());
    if (file.complete()) {
        try {
            applySavedLook(file);
        } catch (const std::runtime_error&) {
            // What the label took before stays.
        }
    }
    if (oneOff->fontName) {
        message.setFontName(*oneOff->fontName);
    }
    if (oneOff->fontSize) {
        message.setFontSize(*oneOff->fontSize);
    }
    if (oneOff->bold) {
        message.setFontBold(true);
    }
    if (oneOff->color) {
        message.setForeColor(*oneOff->color);
    }
    closeTimer.setInterval(oneOff->timeout);
}

// The saved font, then the colour; the first value the file did not give in
// its kind, or the label cannot take, throws, keeping those before it.
void WelcomeWindow::applySavedLook(const settings::SettingsRead& file) {
    const settings::Settings& s = file.settings;
    setLook({.name = s.fontName,
             .size = s.fontSize,
             .bold = s.fontBold,
             .italic = s.fontItalic,
             .underline = s.fontUnderline,
             .strikethru = s.fontStrikethru},
            s.foreColor, [&file](settings::Field field) { file.require(field); });
}

void WelcomeWindow::applyFont(const Font& font, Color color) {
    setLook(font, color, [](settings::Field) {});
}

// The message's font in the settings file's order, then its colour; `check`
// runs before each value after the name, and may stop there by throwing.
void WelcomeWindow::setLook(const Font& font, Color color,
                            const std::function<void(settings::Field)>& check) {
    using settings::Field;
    message.setFontName(font.name);
    check(Field::fontSize);
    message.setFontSize(font.size);
    check(Field::fontBold);
    message.setFontBold(font.bold);
    check(Field::fontItalic);
    message.setFontItalic(font.italic);
    check(Field::fontUnderline);
    message.setFontUnderline(font.underline);
    check(Field::fontStrikethru);
    message.setFontStrikethru(font.strikethru);
    check(Field::foreColor);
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

void WelcomeWindow::end(Ending how) {
    ending_ = how;
    tk.end();
}

void WelcomeWindow::onOk() {
    end(Ending::ok);
}

void WelcomeWindow::onCloseTimer() {
    end(Ending::timedOut);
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
