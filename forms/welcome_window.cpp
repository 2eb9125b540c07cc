#include "forms/welcome_window.h"

#include "forms/about_box.h"
#include "forms/room.h"
#include "forms/saved_font.h"
#include "forms/settings_dialog.h"
#include "i18n/translate.h"
#include "settings/password.h"
#include "settings/settings.h"
#include "tarvelin/version.h"

#include <array>
#include <utility>

namespace forms {

using namespace toolkit;
using settings::Settings;

// The toolkit's timer takes every interval the settings allow.
static_assert(settings::maxIntervalMilliseconds <= maxInterval);

namespace {

// One of the look's values: the field of the settings that keeps it, and how
// the message takes it.
struct LookStep {
    settings::Field::Member field;
    void (*apply)(Label& message, const Font& font, Color color);
};

// The look's values in the order the welcome window applies them: the
// message's font name, size, bold, italic, underline, strikethrough, then its
// colour.
constexpr std::array<LookStep, 7> lookSteps = {{
    {&Settings::fontName, [](Label& m, const Font& f, Color) { m.setFontName(f.name); }},
    {&Settings::fontSize, [](Label& m, const Font& f, Color) { m.setFontSize(f.size); }},
    {&Settings::fontBold, [](Label& m, const Font& f, Color) { m.setFontBold(f.bold); }},
    {&Settings::fontItalic, [](Label& m, const Font& f, Color) { m.setFontItalic(f.italic); }},
    {&Settings::fontUnderline,
     [](Label& m, const Font& f, Color) { m.setFontUnderline(f.underline); }},
    {&Settings::fontStrikethru,
     [](Label& m, const Font& f, Color) { m.setFontStrikethru(f.strikethru); }},
    {&Settings::foreColor, [](Label& m, const Font&, Color c) { m.setForeColor(c); }},
}};

// load() stops at the first line it cannot take and keeps the look's values
// before it, as older versions did: that holds while the steps follow the
// file's lines, one after another.
constexpr bool followsTheFile() {
    for (std::size_t i = 0; i < lookSteps.size(); ++i) {
        if (settings::lineOf(lookSteps[i].field) != settings::lineOf(lookSteps[0].field) + i) {
            return false;
        }
    }
    return true;
}
static_assert(followsTheFile(), "the look is applied in the order of the settings file's lines");

} // namespace

// The window as designed for English, with room made for its captions.
struct WelcomeWindow::Design {
    Design(const Toolkit& tk, const std::optional<OneOffMessage>& oneOff)
        // A one-off message's title is there before the window first shows.
        : window{.caption = oneOff ? oneOff->title : _("Welcome"),
                 .clientWidth = 5565,
                 .clientHeight = 2940,
                 .escapeCloses = oneOff.has_value(),
                 .presentsMessage = true},
          message{
              // TRANSLATORS: %s is the program's version, such as 1.3.
              .caption = i18n::format(_("Welcome to Tarvelin %s. Use the menu to change the text "
                                        "of this field and the Title Bar."),
                                      {TARVELIN_VERSION}),
              .place = {120, 120, 5295, 2055},
              .tabIndex = 0,
              .alignment = Alignment::Center,
              .font = Font{.name = "Times New Roman", .size = 14.25F},
          },
          // Escape dismisses the saved greeting as OK does; on a one-off
          // message it closes the window without OK.
          okButton{.caption = _("OK"),
                   .place = {2160, 2400, 1335, 375},
                   .tabIndex = 1,
                   .isCancel = !oneOff} {
        makeRoom(tk, window, {message, okButton});
    }

    WindowDesign window;
    LabelDesign message;
    ButtonDesign okButton;
};

WelcomeWindow::WelcomeWindow(Toolkit& toolkit, settings::Paths settingsPaths,
                             std::optional<OneOffMessage> oneOffMessage)
    : WelcomeWindow(toolkit, std::move(settingsPaths), oneOffMessage,
                    Design(toolkit, oneOffMessage)) {}

WelcomeWindow::WelcomeWindow(Toolkit& toolkit, settings::Paths settingsPaths,
                             std::optional<OneOffMessage> oneOffMessage, const Design& design)
    : tk(toolkit), paths(std::move(settingsPaths)), oneOff(std::move(oneOffMessage)),
      window(tk.createWindow(design.window)), message(window->addLabel(design.message)),
      okButton(window->addCommandButton(design.okButton)),
      settingsCommand(oneOff ? nullptr : &window->addMenuCommand(_("&Settings"))),
      aboutCommand(oneOff ? nullptr : &window->addMenuCommand(_("&About"))),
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

// Applies the settings file in order and stops at the first value it cannot
// take, keeping what was applied before it, as older versions did
// (settings::loadedPart); a font size the label refuses stops it too. The
// settings dialog loads value by value instead, as its OK saves every control.
void WelcomeWindow::load() {
    const settings::SettingsRead file = settings::readSettings(paths.readFrom());
    const settings::Settings& s = file.settings;
    usesPassword = s.usesPassword();
    password = s.password;
    const settings::LoadedPart part = settings::loadedPart(file, tk.decimalSeparator());
    if (part.lines == 0) {
        return;
    }
    window->setCaption(s.titleBar);
    message.setCaption(s.message);
    try {
        applySavedLook(s, part.lines);
    } catch (const Failure&) {
        return; // the label refused the font size
    }
    if (part.lines == settings::valueCount) {
        closeTimer.setInterval(part.intervalMilliseconds);
        closeTimer.setEnabled(s.autoDisappear);
    }
}

// The message and title are the script's; only the look comes from the file,
// as the saved greeting would take it, and then from the script.
void WelcomeWindow::loadOneOff() {
    message.setCaption(oneOff->message);
    const settings::SettingsRead file = settings::readSettings(paths.readFrom());
    try {
        applySavedLook(file.settings, settings::loadedPart(file, tk.decimalSeparator()).lines);
    } catch (const Failure&) {
        // What the label took before stays.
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

// The saved font, then the colour, from the file's lines 1 to `lines`.
void WelcomeWindow::applySavedLook(const settings::Settings& s, std::size_t lines) {
    const std::size_t before = settings::lineOf(lookSteps.front().field) - 1;
    setLook(savedFont(s), s.foreColor, lines > before ? lines - before : 0);
}

void WelcomeWindow::applyFont(const Font& font, Color color) {
    setLook(font, color, lookSteps.size());
}

// The first `count` of the look's values in the settings file's order. A
// size the label refuses is a Failure, and what came before stays.
void WelcomeWindow::setLook(const Font& font, Color color, std::size_t count) {
    for (std::size_t i = 0; i < count && i < lookSteps.size(); ++i) {
        lookSteps[i].apply(message, font, color);
    }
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

ClosingPause WelcomeWindow::pauseClosing() {
    closingPaused_ = true;
    resumeClosing_ = closeTimer.enabled();
    closeTimer.setEnabled(false);
    return ClosingPause([this](ClosingPause::End how) {
        if (how == ClosingPause::End::ok) {
            resumeClosing();
        } else {
            cancelClosing();
        }
    });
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
        const std::string answer = tk.inputBox(_("Input the password."), Echo::Password);
        if (!settings::passwordMatches(answer, password)) {
            tk.msgBox(_("That is not the correct password."));
            return;
        }
    }
    showSettingsDialog();
}

// The dialog stays loaded after its OK; Settings again shows it as it was.
// A form unloads itself from its own event, so it is discarded only once
// that event has been handled.
void WelcomeWindow::showSettingsDialog() {
    if (!settingsDialog) {
        settingsDialog = std::make_unique<SettingsDialog>(
            tk, paths,
            SettingsDialog::Reports{
                .fontChosen = [this](const Font& font, Color color) { applyFont(font, color); },
                .saved = [this](const settings::Settings& saved) { applySettings(saved); },
                .discard = [this] { tk.later([this] { settingsDialog.reset(); }); }});
    }
    settingsDialog->show();
}

// About while the about box is open only brings it forward.
void WelcomeWindow::onAbout() {
    if (!aboutBox) {
        aboutBox = std::make_unique<AboutBox>(tk, pauseClosing(),
                                              [this] { tk.later([this] { aboutBox.reset(); }); });
    }
    aboutBox->show();
}

} // namespace forms
