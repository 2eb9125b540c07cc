#include "forms/settings_dialog.h"

#include "forms/welcome_window.h"
#include "settings/password.h"
#include "settings/settings.h"

namespace forms {

using namespace toolkit;

Form2::Form2(Toolkit& toolkit, Form1& welcome)
    : tk(toolkit), form1(welcome),
      window(tk.createWindow({.caption = "Settings", .clientWidth = 6435, .clientHeight = 3165})),
      Label1(window->addLabel(
          {.caption = "Type message text here:", .place = {120, 0, 2295, 255}, .tabIndex = 1})),
      messageText(
          window->addTextBox({.place = {840, 360, 3615, 1215}, .tabIndex = 0, .multiLine = true})),
      Command3(window->addCommandButton(
          {.caption = "Font", .place = {4560, 480, 975, 375}, .tabIndex = 6})),
      Label3(window->addLabel(
          {.caption = "Auto Disappear:", .place = {4800, 1080, 1455, 255}, .tabIndex = 8})),
      off_option(window->addOptionButton(
          {.caption = "Off", .place = {4800, 1440, 615, 195}, .tabIndex = 9, .value = true})),
      on_option(window->addOptionButton(
          {.caption = "On", .place = {5400, 1440, 735, 195}, .tabIndex = 10})),
      Label2(window->addLabel({.caption = "Type title bar text here:",
                               .place = {120, 1680, 2055, 255},
                               .tabIndex = 3})),
      Label4(window->addLabel(
          {.caption = "Interval:", .place = {4800, 1800, 1215, 255}, .tabIndex = 12})),
      titleText(window->addTextBox({.place = {840, 2040, 3615, 375}, .tabIndex = 2})),
      time_text(
          window->addTextBox({.text = "10", .place = {4800, 2040, 615, 285}, .tabIndex = 11})),
      Label5(window->addLabel(
          {.caption = "seconds", .place = {5520, 2040, 735, 255}, .tabIndex = 13})),
      passCheck(window->addCheckBox(
          {.caption = "Use Password", .place = {840, 2760, 2175, 255}, .tabIndex = 7})),
      Command1(window->addCommandButton(
          {.caption = "OK", .place = {3360, 2760, 1095, 375}, .tabIndex = 4})),
      Command2(window->addCommandButton({.caption = "Cancel",
                                         .place = {4560, 2760, 1095, 375},
                                         .tabIndex = 5,
                                         .isCancel = true})),
      CommonDialog1(tk.createFontDialog()) {
    Form_Load();
    on_option.onClick([this] { on_option_Click(); });
    off_option.onClick([this] { off_option_Click(); });
    Command3.onClick([this] { Command3_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    // Closing by the frame discards the dialog as Cancel does.
    window->onFrameClose([this] { Unload(); });
}

// Fills the dialog from the file; the first value it cannot take ends the
// load silently, keeping what was filled before it.
void Form2::Form_Load() {
    const std::string path = settings::settingsPath();
    try {
        settings::Values line;
        settings::Wanted wanted{};
        wanted[11] = settings::Kind::Boolean;
        const bool complete = settings::readSettings(path, line, wanted);
        autoOn = line[11].toBoolean();
        if (!complete) {
            return;
        }
        messageText.setText(line[0].toText());
        titleText.setText(line[1].toText());
        CommonDialog1->font.name = line[2].toText();
        CommonDialog1->font.size = line[3].toSingle();
        CommonDialog1->font.bold = line[4].toBoolean();
        CommonDialog1->font.italic = line[5].toBoolean();
        CommonDialog1->font.underline = line[6].toBoolean();
        CommonDialog1->font.strikethru = line[7].toBoolean();
        CommonDialog1->color = line[8].toLong();
        time_text.setText(line[12].toText());
        passCheck.setValue(line[9] == settings::passwordSet ? CheckBox::checked
                                                            : CheckBox::unchecked);
        on_option.setValue(autoOn);
        off_option.setValue(!autoOn);
        time_text.setEnabled(autoOn);
    } catch (const std::runtime_error&) {
        // A damaged or hand-edited file leaves the design values in place.
    }
}

void Form2::on_option_Click() {
    time_text.setEnabled(true);
}

void Form2::off_option_Click() {
    time_text.setEnabled(false);
}

// The chosen font applies to the welcome label at once; only OK saves it.
void Form2::Command3_Click() {
    CommonDialog1->cancelError = true;
    try {
        CommonDialog1->flags =
            FontDialog::screenFonts | FontDialog::printerFonts | FontDialog::effects;
        CommonDialog1->showFont();
        const Font chosen = CommonDialog1->font;
        form1.msgLabel.setFontName(chosen.name);
        form1.msgLabel.setFontSize(chosen.size);
        form1.msgLabel.setFontBold(chosen.bold);
        form1.msgLabel.setFontItalic(chosen.italic);
        form1.msgLabel.setFontUnderline(chosen.underline);
        form1.msgLabel.setFontStrikethru(chosen.strikethru);
        form1.msgLabel.setForeColor(CommonDialog1->color);
    } catch (const Failure&) {
        // Cancel in the chooser, or a font the label refuses.
    }
}

// Saves and applies. Nothing is written or applied unless the interval can
// run the close timer and the file has been saved.
void Form2::Command1_Click() {
    if (on_option.value() && !intervalAccepted()) {
        return;
    }
    settings::Settings s;
    if (passCheck.value() == CheckBox::checked) {
        s.passFlag = settings::passwordSet;
        s.password = settings::hashPassword(askNewPassword());
    } else {
        s.passFlag = settings::noPassword;
    }
    s.message = messageText.text();
    s.titleBar = titleText.text();
    s.fontName = CommonDialog1->font.name;
    s.fontSize = CommonDialog1->font.size;
    s.fontBold = CommonDialog1->font.bold;
    s.fontItalic = CommonDialog1->font.italic;
    s.fontUnderline = CommonDialog1->font.underline;
    s.fontStrikethru = CommonDialog1->font.strikethru;
    s.foreColor = CommonDialog1->color;
    autoOn = on_option.value();
    s.autoDisappear = autoOn;
    s.interval = time_text.text();
    try {
        settings::writeSettings(settings::winDir + "/tarvelin.dat", s);
    } catch (const settings::WriteError& e) {
        tk.msgBox(e.what());
        return;
    }
    form1.msgLabel.setCaption(s.message);
    form1.window->setCaption(s.titleBar);
    if (autoOn) {
        form1.Timer1.setInterval(closeTimerInterval(s.interval, tk.decimalSeparator()));
        form1.Timer1.setEnabled(true);
    } else {
        form1.Timer1.setEnabled(false);
    }
    window->hide();
}

void Form2::Command2_Click() {
    Unload();
}

void Form2::Unload() {
    window->hide();
    form1.unloadForm2();
}

bool Form2::intervalAccepted() {
    try {
        closeTimerInterval(time_text.text(), tk.decimalSeparator());
        return true;
    } catch (const std::runtime_error&) {
        const std::string sep = tk.decimalSeparator();
        tk.msgBox("The interval \"" + time_text.text() +
                  "\" is not a number of seconds the window can wait.\n\nType a number from 0 to "
                  "2147483" +
                  sep + "647, such as 10 or 2" + sep + "5. With 0 the window stays open.");
        time_text.setFocus();
        return false;
    }
}

// A typo in a masked field would lock the user out, so a new password is
// typed twice. Cancel (or nothing typed) at the first prompt means no password
// is needed to open the settings.
std::string Form2::askNewPassword() {
    for (;;) {
        std::string first =
            tk.inputBox("Input the password you would like to use.", Echo::Password);
        if (first.empty()) {
            return first;
        }
        if (tk.inputBox("Input the password again to confirm it.", Echo::Password) == first) {
            return first;
        }
        tk.msgBox("The two passwords are not the same. Please input the password again.");
    }
}

} // namespace forms
