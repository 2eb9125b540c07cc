#include "forms/welcome_window.h"

#include "forms/settings_dialog.h"
#include "forms/about_box.h"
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

Form1::Form1(Toolkit& toolkit)
    : tk(toolkit),
      window(tk.createWindow({.caption = "Welcome", .clientWidth = 5565, .clientHeight = 2940})),
      msgLabel(window->addLabel({
          .caption = "Welcome to Tarvelin 1.3. Use the menu to change the text of this field "
                     "and the Title Bar.",
          .place = {120, 120, 5295, 2055},
          .tabIndex = 0,
          .alignment = Alignment::Center,
          .font = Font{.name = "Times New Roman", .size = 14.25F},
      })),
      Command1(window->addCommandButton(
          {.caption = "OK", .place = {2160, 2400, 1335, 375}, .tabIndex = 1})),
      mnuChange(window->addMenuCommand("&Settings")), mnuAbout(window->addMenuCommand("&About")),
      Timer1(window->addTimer(true, 0)) {
    Form_Load();
    Command1.onClick([this] { Command1_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
    mnuChange.onClick([this] { mnuChange_Click(); });
    mnuAbout.onClick([this] { mnuAbout_Click(); });
    // The welcome window is the program: closing it by its frame ends the
    // program, with any settings dialog or about box still open.
    window->onFrameClose([this] { tk.end(); });
}

Form1::~Form1() = default;

void Form1::Show() {
    window->show();
}

// Applies the settings file in order; the first value the window cannot take
// ends the load silently, keeping what was applied before it.
void Form1::Form_Load() {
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
        msgLabel.setCaption(line[0].toText());
        msgLabel.setFontName(line[2].toText());
        msgLabel.setFontSize(line[3].toSingle());
        msgLabel.setFontBold(line[4].toBoolean());
        msgLabel.setFontItalic(line[5].toBoolean());
        msgLabel.setFontUnderline(line[6].toBoolean());
        msgLabel.setFontStrikethru(line[7].toBoolean());
        msgLabel.setForeColor(line[8].toLong());
        Timer1.setInterval(closeTimerInterval(line[12], tk.decimalSeparator()));
        Timer1.setEnabled(line[11] == settings::Value(true));
    } catch (const std::runtime_error&) {
        // A damaged or hand-edited file leaves the design values in place.
    }
}

void Form1::Command1_Click() {
    tk.end();
}

void Form1::Timer1_Timer() {
    tk.end();
}

// The settings gate: the close timer stops first, every time; a password set
// at start must be given before the dialog shows.
void Form1::mnuChange_Click() {
    Timer1.setEnabled(false);
    if (passFlag == "true") {
        const std::string answer = tk.inputBox("Input the password.", Echo::Password);
        if (!settings::passwordMatches(answer, password)) {
            tk.msgBox("That is not the correct password.");
            return;
        }
    }
    showForm2();
}

void Form1::mnuAbout_Click() {
    showForm3();
}

Form2& Form1::showForm2() {
    if (!form2) {
        form2 = std::make_unique<Form2>(tk, *this);
    }
    form2->window->show();
    return *form2;
}

Form3& Form1::showForm3() {
    if (!form3) {
        form3 = std::make_unique<Form3>(tk, *this);
    }
    form3->window->show();
    return *form3;
}

// A form unloads itself from its own event, so it is discarded only once
// that event has been handled.
void Form1::unloadForm2() {
    tk.later([this] { form2.reset(); });
}

void Form1::unloadForm3() {
    tk.later([this] { form3.reset(); });
}

} // namespace forms
