#include "forms/settings_dialog.h"

#include "forms/room.h"
#include "forms/saved_font.h"
#include "i18n/translate.h"
#include "settings/password.h"
#include "settings/settings.h"

#include <chrono>
#include <utility>

namespace forms {

using namespace toolkit;

namespace {

// The message of a save that failed, with the reason why.
std::string couldNotSave(const std::string& path, const std::string& reason) {
    // TRANSLATORS: %1$s is the settings file's path, %2$s the reason, as the
    // system or another message gives it.
    return i18n::format(_("Could not save the settings to %1$s: %2$s"), {path, reason});
}

// The largest settings file, as the user is told it.
std::string sizeLimitText() {
    // TRANSLATORS: %1$s is a size such as "1 MiB", %2$s the same in bytes.
    return i18n::format(_("%1$s (%2$s bytes)"),
                        {settings::maxFileSizeText, std::to_string(settings::maxFileSize)});
}

} // namespace

// The dialog as designed for English, with room made for its captions.
struct SettingsDialog::Design {
    WindowDesign window{.caption = _("Settings"), .clientWidth = 6435, .clientHeight = 3165};
    TextBoxDesign messageText{.place = {840, 360, 3615, 1215},
                              .tabIndex = 0,
                              .multiLine = true,
                              .accessibleName = _("Type message text here:")};
    ButtonDesign fontButton{.caption = _("Font"), .place = {4560, 480, 975, 375}, .tabIndex = 6};
    OptionDesign autoCloseOff{.caption = _("Off"),
                              .place = {4800, 1440, 615, 195},
                              .tabIndex = 9,
                              .value = true,
                              .accessibleName = _("Auto Disappear: Off")};
    OptionDesign autoCloseOn{.caption = _("On"), .place = {5400, 1440, 735, 195}, .tabIndex = 10};
    TextBoxDesign titleText{.place = {840, 2040, 3615, 375},
                            .tabIndex = 2,
                            .accessibleName = _("Type title bar text here:")};
    TextBoxDesign intervalText{.text = "10",
                               .place = {4800, 2040, 615, 285},
                               .tabIndex = 11,
                               .accessibleName = _("Interval, in seconds")};
    CheckDesign usePassword{
        .caption = _("Use Password"), .place = {840, 2760, 2175, 255}, .tabIndex = 7};
    ButtonDesign okButton{.caption = _("OK"), .place = {3360, 2760, 1095, 375}, .tabIndex = 4};
    ButtonDesign cancelButton{
        .caption = _("Cancel"), .place = {4560, 2760, 1095, 375}, .tabIndex = 5, .isCancel = true};
    // The labels, which only name the controls beside them.
    LabelDesign messageCaption{
        .caption = _("Type message text here:"), .place = {120, 0, 2295, 255}, .tabIndex = 1};
    LabelDesign autoCloseCaption{
        .caption = _("Auto Disappear:"), .place = {4800, 1080, 1455, 255}, .tabIndex = 8};
    LabelDesign titleCaption{
        .caption = _("Type title bar text here:"), .place = {120, 1680, 2055, 255}, .tabIndex = 3};
    LabelDesign intervalCaption{
        .caption = _("Interval:"), .place = {4800, 1800, 1215, 255}, .tabIndex = 12};
    LabelDesign secondsCaption{
        .caption = _("seconds"), .place = {5520, 2040, 735, 255}, .tabIndex = 13};

    explicit Design(const Toolkit& tk) {
        makeRoom(tk, window,
                 {messageCaption, messageText, fontButton, autoCloseCaption, autoCloseOff,
                  autoCloseOn, titleCaption, titleText, intervalCaption, intervalText,
                  secondsCaption, usePassword, okButton, cancelButton});
    }
};

SettingsDialog::SettingsDialog(Toolkit& toolkit, const settings::Paths& settingsPaths,
                               Reports reportsTo)
    : SettingsDialog(toolkit, settingsPaths, std::move(reportsTo), Design(toolkit)) {}

SettingsDialog::SettingsDialog(Toolkit& toolkit, const settings::Paths& settingsPaths,
                               Reports reportsTo, const Design& design)
    : tk(toolkit), reports(std::move(reportsTo)), paths(settingsPaths),
      window(tk.createWindow(design.window)), messageText(window->addTextBox(design.messageText)),
      fontButton(window->addCommandButton(design.fontButton)),
      autoCloseOff(window->addOptionButton(design.autoCloseOff)),
      autoCloseOn(window->addOptionButton(design.autoCloseOn)),
      titleText(window->addTextBox(design.titleText)),
      intervalText(window->addTextBox(design.intervalText)),
      usePassword(window->addCheckBox(design.usePassword)),
      okButton(window->addCommandButton(design.okButton)),
      cancelButton(window->addCommandButton(design.cancelButton)),
      fontDialog(tk.createFontDialog()), lockWaitTimer(window->addTimer(false, 100)) {
    addLabels(design);
    load();
    autoCloseOn.onClick([this] { onAutoCloseOn(); });
    autoCloseOff.onClick([this] { onAutoCloseOff(); });
    fontButton.onClick([this] { onFont(); });
    okButton.onClick([this] { onOk(); });
    cancelButton.onClick([this] { onCancel(); });
    lockWaitTimer.onTimer([this] { trySave(); });
    // Closing by the frame discards the dialog as Cancel does.
    window->onFrameClose([this] { unload(); });
}

void SettingsDialog::show() {
    window->show();
}

// The labels only name the controls beside them; nothing refers to them.
void SettingsDialog::addLabels(const Design& design) {
    window->addLabel(design.messageCaption);
    window->addLabel(design.autoCloseCaption);
    window->addLabel(design.titleCaption);
    window->addLabel(design.intervalCaption);
    window->addLabel(design.secondsCaption);
}

// Fills the dialog from the file value by value: a value the dialog cannot
// take leaves its own control at the design value, and the later values still
// fill theirs. OK saves every control, so stopping at the first value it
// cannot take, as the welcome window does, would put design values in the
// file in place of the later ones.
void SettingsDialog::load() {
    const std::string readFrom = paths.readFrom();
    const settings::SettingsRead file = settings::readSettings(readFrom);
    // An administrator's file is read only while the user has none.
    fileAsRead = readFrom == paths.saveTo() ? file.found : settings::FileVersion{};
    if (fileAsRead.state == settings::FileVersion::State::Unread) {
        // Once the dialog shows.
        tk.later([this] {
            tk.msgBox(notReadText() + " " +
                      _("This dialog shows its own values instead; OK asks before it replaces the "
                        "file."));
        });
    }
    if (!file.complete()) {
        return;
    }
    const settings::Settings design = shownSettings();
    settings::Settings s = file.over(design);
    try {
        // The size the welcome label would take, and no other.
        requireFontSize(s.fontSize);
    } catch (const Failure&) {
        s.fontSize = design.fontSize;
    }
    messageText.setText(s.message);
    titleText.setText(s.titleBar);
    fontDialog->font = savedFont(s);
    fontDialog->color = s.foreColor;
    intervalText.setText(s.interval.toText());
    usePassword.setValue(s.usesPassword() ? CheckBox::checked : CheckBox::unchecked);
    autoCloseOn.setValue(s.autoDisappear);
    autoCloseOff.setValue(!s.autoDisappear);
    intervalText.setEnabled(s.autoDisappear);
}

void SettingsDialog::onAutoCloseOn() {
    intervalText.setEnabled(true);
}

void SettingsDialog::onAutoCloseOff() {
    intervalText.setEnabled(false);
}

// The chosen font is reported at once; only OK saves it.
void SettingsDialog::onFont() {
    fontDialog->cancelError = true;
    try {
        fontDialog->flags = FontDialog::effects;
        fontDialog->showFont();
        reports.fontChosen(fontDialog->font, fontDialog->color);
    } catch (const Failure&) {
        // Cancel in the chooser, or a font the owner refuses.
    }
}

// Saves and applies. Nothing is written or applied unless the interval can
// run the close timer and the file has been saved.
void SettingsDialog::onOk() {
    if (pendingSave) {
        return; // an OK's save is still waiting for the lock
    }
    if (autoCloseOn.value() && !intervalAccepted()) {
        return;
    }
    std::optional<settings::Settings> chosen = chosenSettings();
    if (!chosen) {
        return;
    }
    if (fileAsRead.state == settings::FileVersion::State::Unread &&
        !tk.yesNoBox(notReadText() + "\n\n" + _("Replace it with the settings in this dialog?"))) {
        return;
    }
    pendingSave = std::move(chosen);
    lockWaitsLeft = static_cast<int>(settings::lockPatience.count() / lockWaitTimer.interval());
    trySave();
}

void SettingsDialog::onCancel() {
    unload();
}

void SettingsDialog::unload() {
    stopSaving();
    window->hide();
    reports.discard();
}

bool SettingsDialog::intervalAccepted() {
    const std::string sep = tk.decimalSeparator();
    try {
        settings::intervalMilliseconds(intervalText.text(), sep);
        return true;
    } catch (const settings::ValueError&) {
        tk.msgBox(i18n::format(
            // TRANSLATORS: %1$s is what the user typed, %2$s the largest number of
            // seconds, %3$s the decimal separator of the user's numbers.
            _("The interval \"%1$s\" is not a number of seconds the window can "
              "wait.\n\nType a number from 0 to %2$s, such as 10 or 2%3$s5. "
              "With 0 the window stays open."),
            {intervalText.text(), settings::secondsText(settings::maxIntervalMilliseconds, sep),
             sep}));
        intervalText.setFocus();
        return false;
    }
}

// The settings the controls show; no password.
settings::Settings SettingsDialog::shownSettings() const {
    settings::Settings s;
    s.message = messageText.text();
    s.titleBar = titleText.text();
    saveFont(s, fontDialog->font);
    s.foreColor = fontDialog->color;
    s.passFlag =
        usePassword.value() == CheckBox::checked ? settings::passwordSet : settings::noPassword;
    s.autoDisappear = autoCloseOn.value();
    s.interval = intervalText.text();
    return s;
}

// The settings as the dialog shows them, with the password asked anew when
// Use Password is ticked; nothing when that was cancelled.
std::optional<settings::Settings> SettingsDialog::chosenSettings() {
    settings::Settings s = shownSettings();
    if (s.usesPassword()) {
        const std::optional<std::string> password = askNewPassword();
        if (!password) {
            return std::nullopt;
        }
        s.password = settings::hashPassword(*password);
    }
    return s;
}

// A typo in a masked field would lock the user out, so a new password is
// typed twice. Cancel (or nothing typed) at the first prompt means no password
// is needed to open the settings; at the second it cancels the OK. Nothing
// when the OK is cancelled, or when the program ended while a box was open
// (the close timer may run while the dialog is open).
std::optional<std::string> SettingsDialog::askNewPassword() {
    for (;;) {
        std::string first =
            tk.inputBox(_("Input the password you would like to use."), Echo::Password);
        if (tk.ended()) {
            return std::nullopt;
        }
        if (first.empty()) {
            return first;
        }
        const std::string again =
            tk.inputBox(_("Input the password again to confirm it."), Echo::Password);
        if (tk.ended() || again.empty()) {
            return std::nullopt;
        }
        if (again == first) {
            return first;
        }
        tk.msgBox(_("The two passwords are not the same. Please input the password again."));
        if (tk.ended()) {
            return std::nullopt;
        }
    }
}

// Saves what OK chose, then applies it and hides the dialog. A file changed
// since the dialog read it is replaced only when the user says so. While
// another save holds the lock this returns, so that the dialog goes on
// repainting, and the lock wait timer tries again; when it gives up, or the
// save fails, the user is told why and the dialog keeps what was typed.
void SettingsDialog::trySave() {
    lockWaitTimer.setEnabled(false);
    for (;;) {
        try {
            settings::writeSettings(paths.saveTo(), *pendingSave, fileAsRead,
                                    std::chrono::milliseconds(0));
            break;
        } catch (const settings::FileChanged& e) {
            // TRANSLATORS: %s is the settings file's path.
            if (!tk.yesNoBox(i18n::format(_("The settings file %s was changed by another program "
                                            "after this dialog read it."),
                                          {paths.saveTo()}) +
                             "\n\n" + _("Replace it with the settings in this dialog?"))) {
                stopSaving();
                return;
            }
            fileAsRead = e.found;
        } catch (const settings::SaveBusy&) {
            if (lockWaitsLeft-- > 0) {
                okButton.setEnabled(false);
                lockWaitTimer.setEnabled(true);
                return;
            }
            stopSaving();
            // TRANSLATORS: %s is a number of seconds, more than one.
            tk.msgBox(i18n::format(_("Could not save the settings: another Tarvelin began saving "
                                     "them more than %s seconds ago and has not finished; it may "
                                     "be stopped or not responding.\n\nClose or end that "
                                     "Tarvelin, then press OK again. Your changes are still in "
                                     "this dialog."),
                                   {std::to_string(settings::lockPatience.count() / 1000)}),
                      MsgIcon::Exclamation);
            return;
        } catch (const settings::TooLarge& e) {
            stopSaving();
            // TRANSLATORS: %1$s is a number of bytes, %2$s the limit, such as
            // "1 MiB (1048576 bytes)".
            tk.msgBox(
                couldNotSave(e.path, i18n::format(_("they would take %1$s bytes, more than the "
                                                    "limit of %2$s. Shorten the message or the "
                                                    "title bar text."),
                                                  {std::to_string(e.size), sizeLimitText()})),
                MsgIcon::Exclamation);
            return;
        } catch (const settings::WriteError& e) {
            stopSaving();
            tk.msgBox(couldNotSave(e.path, e.reason), MsgIcon::Exclamation);
            return;
        }
    }
    const settings::Settings saved = std::move(*pendingSave);
    fileAsRead = {settings::FileVersion::State::Read, settings::formatSettings(saved)};
    stopSaving();
    reports.saved(saved);
    window->hide();
}

void SettingsDialog::stopSaving() {
    pendingSave.reset();
    lockWaitTimer.setEnabled(false);
    okButton.setEnabled(true);
}

std::string SettingsDialog::notReadText() const {
    // TRANSLATORS: %1$s is the settings file's path, %2$s a size such as "1 MiB".
    return i18n::format(_("The settings file %1$s was not read: it is larger than %2$s, is not a "
                          "regular file or cannot be opened."),
                        {paths.saveTo(), settings::maxFileSizeText});
}

} // namespace forms
