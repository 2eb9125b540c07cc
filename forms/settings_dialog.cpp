#include "forms/settings_dialog.h"

#include "forms/welcome_window.h"
#include "settings/password.h"
#include "settings/settings.h"

namespace forms {

using namespace toolkit;

SettingsDialog::SettingsDialog(Toolkit& toolkit, WelcomeWindow& welcomeWindow)
    : tk(toolkit), welcome(welcomeWindow),
      window(tk.createWindow({.caption = "Settings", .clientWidth = 6435, .clientHeight = 3165})),
      messageText(window->addTextBox({.place = {840, 360, 3615, 1215},
                                      .tabIndex = 0,
                                      .multiLine = true,
                                      .accessibleName = "Type message text here:"})),
      fontButton(window->addCommandButton(
          {.caption = "Font", .place = {4560, 480, 975, 375}, .tabIndex = 6})),
      autoCloseOff(window->addOptionButton({.caption = "Off",
                                            .place = {4800, 1440, 615, 195},
                                            .tabIndex = 9,
                                            .value = true,
                                            .accessibleName = "Auto Disappear: Off"})),
      autoCloseOn(window->addOptionButton(
          {.caption = "On", .place = {5400, 1440, 735, 195}, .tabIndex = 10})),
      titleText(window->addTextBox({.place = {840, 2040, 3615, 375},
                                    .tabIndex = 2,
                                    .accessibleName = "Type title bar text here:"})),
      intervalText(window->addTextBox({.text = "10",
                                       .place = {4800, 2040, 615, 285},
                                       .tabIndex = 11,
                                       .accessibleName = "Interval, in seconds"})),
      usePassword(window->addCheckBox(
          {.caption = "Use Password", .place = {840, 2760, 2175, 255}, .tabIndex = 7})),
      okButton(window->addCommandButton(
          {.caption = "OK", .place = {3360, 2760, 1095, 375}, .tabIndex = 4})),
      cancelButton(window->addCommandButton({.caption = "Cancel",
                                             .place = {4560, 2760, 1095, 375},
                                             .tabIndex = 5,
                                             .isCancel = true})),
      fontDialog(tk.createFontDialog()) {
    addLabels();
    load();
    autoCloseOn.onClick([this] { onAutoCloseOn(); });
    autoCloseOff.onClick([this] { onAutoCloseOff(); });
    fontButton.onClick([this] { onFont(); });
    okButton.onClick([this] { onOk(); });
    cancelButton.onClick([this] { onCancel(); });
    // Closing by the frame discards the dialog as Cancel does.
    window->onFrameClose([this] { unload(); });
}

// The labels only name the controls beside them; nothing refers to them.
void SettingsDialog::addLabels() {
    window->addLabel(
        {.caption = "Type message text here:", .place = {120, 0, 2295, 255}, .tabIndex = 1});
    window->addLabel(
        {.caption = "Auto Disappear:", .place = {4800, 1080, 1455, 255}, .tabIndex = 8});
    window->addLabel(
        {.caption = "Type title bar text here:", .place = {120, 1680, 2055, 255}, .tabIndex = 3});
    window->addLabel({.caption = "Interval:", .place = {4800, 1800, 1215, 255}, .tabIndex = 12});
    window->addLabel({.caption = "seconds", .place = {5520, 2040, 735, 255}, .tabIndex = 13});
}

// Fills the dialog from the file. A value the dialog cannot take leaves its
// own control at the design value, and the later values still fill theirs:
// OK saves every control, so ending the load there would put design values
// in the file in place of the later ones.
void SettingsDialog::load() {
    const std::string path = settings::settingsPath();
    settings::Values line;
    const bool complete = settings::readSettings(path, line);
    autoOn = autoCloseChosen(line[11]);
    if (!complete) {
        return;
    }
    const auto fill = [](const auto& take) {
        try {
            take();
        } catch (const std::runtime_error&) {
            // The design value stays.
        }
    };
    messageText.setText(line[0].toText());
    titleText.setText(line[1].toText());
    fontDialog->font.name = line[2].toText();
    fill([&] {
        // The size the welcome label would take, and no other.
        const float size = line[3].toSingle();
        requireFontSize(size);
        fontDialog->font.size = size;
    });
    fill([&] { fontDialog->font.bold = line[4].toBoolean(); });
    fill([&] { fontDialog->font.italic = line[5].toBoolean(); });
    fill([&] { fontDialog->font.underline = line[6].toBoolean(); });
    fill([&] { fontDialog->font.strikethru = line[7].toBoolean(); });
    fill([&] { fontDialog->color = line[8].toLong(); });
    intervalText.setText(line[12].toText());
    usePassword.setValue(line[9] == settings::passwordSet ? CheckBox::checked
                                                          : CheckBox::unchecked);
    autoCloseOn.setValue(autoOn);
    autoCloseOff.setValue(!autoOn);
    intervalText.setEnabled(autoOn);
}

void SettingsDialog::onAutoCloseOn() {
    intervalText.setEnabled(true);
}

void SettingsDialog::onAutoCloseOff() {
    intervalText.setEnabled(false);
}

// The chosen font applies to the welcome label at once; only OK saves it.
void SettingsDialog::onFont() {
    fontDialog->cancelError = true;
    try {
        fontDialog->flags =
            FontDialog::screenFonts | FontDialog::printerFonts | FontDialog::effects;
        fontDialog->showFont();
        const Font chosen = fontDialog->font;
        welcome.message.setFontName(chosen.name);
        welcome.message.setFontSize(chosen.size);
        welcome.message.setFontBold(chosen.bold);
        welcome.message.setFontItalic(chosen.italic);
        welcome.message.setFontUnderline(chosen.underline);
        welcome.message.setFontStrikethru(chosen.strikethru);
        welcome.message.setForeColor(fontDialog->color);
    } catch (const Failure&) {
        // Cancel in the chooser, or a font the label refuses.
    }
}

// Saves and applies. Nothing is written or applied unless the interval can
// run the close timer and the file has been saved.
void SettingsDialog::onOk() {
    if (autoCloseOn.value() && !intervalAccepted()) {
        return;
    }
    settings::Settings s;
    if (usePassword.value() == CheckBox::checked) {
        const std::optional<std::string> chosen = askNewPassword();
        if (!chosen) {
            return;
        }
        s.passFlag = settings::passwordSet;
        s.password = settings::hashPassword(*chosen);
    } else {
        s.passFlag = settings::noPassword;
    }
    s.message = messageText.text();
    s.titleBar = titleText.text();
    s.fontName = fontDialog->font.name;
    s.fontSize = fontDialog->font.size;
    s.fontBold = fontDialog->font.bold;
    s.fontItalic = fontDialog->font.italic;
    s.fontUnderline = fontDialog->font.underline;
    s.fontStrikethru = fontDialog->font.strikethru;
    s.foreColor = fontDialog->color;
    autoOn = autoCloseOn.value();
    s.autoDisappear = autoOn;
    s.interval = intervalText.text();
    try {
        settings::writeSettings(settings::configDir + "/tarvelin.dat", s);
    } catch (const settings::WriteError& e) {
        tk.msgBox(e.what());
        return;
    }
    welcome.message.setCaption(s.message);
    welcome.window->setCaption(s.titleBar);
    if (autoOn) {
        welcome.closeTimer.setInterval(closeTimerInterval(s.interval, tk.decimalSeparator()));
        welcome.closeTimer.setEnabled(true);
    } else {
        welcome.closeTimer.setEnabled(false);
    }
    window->hide();
}

void SettingsDialog::onCancel() {
    unload();
}

void SettingsDialog::unload() {
    window->hide();
    welcome.unloadSettingsDialog();
}

bool SettingsDialog::intervalAccepted() {
    try {
        closeTimerInterval(intervalText.text(), tk.decimalSeparator());
        return true;
    } catch (const std::runtime_error&) {
        const std::string sep = tk.decimalSeparator();
        tk.msgBox("The interval \"" + intervalText.text() +
                  "\" is not a number of seconds the window can wait.\n\nType a number from 0 to "
                  "2147483" +
                  sep + "647, such as 10 or 2" + sep + "5. With 0 the window stays open.");
        intervalText.setFocus();
        return false;
    }
}

// A typo in a masked field would lock the user out, so a new password is
// typed twice. Cancel (or nothing typed) at the first prompt means no password
// is needed to open the settings; at the second it cancels the OK. Nothing
// when the OK is cancelled, or when the program ended while a box was open
// (the close timer may run while the dialog is open).
std::optional<std::string> SettingsDialog::askNewPassword() {
    for (;;) {
        std::string first =
            tk.inputBox("Input the password you would like to use.", Echo::Password);
        if (tk.ended()) {
            return std::nullopt;
        }
        if (first.empty()) {
            return first;
        }
        const std::string again =
            tk.inputBox("Input the password again to confirm it.", Echo::Password);
        if (tk.ended() || again.empty()) {
            return std::nullopt;
        }
        if (again == first) {
            return first;
        }
        tk.msgBox("The two passwords are not the same. Please input the password again.");
        if (tk.ended()) {
            return std::nullopt;
        }
    }
}

} // namespace forms
