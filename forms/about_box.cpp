#include "forms/about_box.h"

#include "forms/welcome_window.h"

namespace forms {

using namespace toolkit;

Form3::Form3(Toolkit& toolkit, Form1& welcome)
    : tk(toolkit), form1(welcome),
      window(tk.createWindow({.caption = "Tarvelin", .clientWidth = 2985, .clientHeight = 3120})),
      Picture1(window->addPictureBox(
          {.picture = "tarvelin", .place = {240, 120, 495, 495}, .tabIndex = 1})),
      Label1(window->addLabel({.caption = "Tarvelin",
                               .place = {960, 120, 2055, 495},
                               .tabIndex = 2,
                               .font = Font{.name = "Jester", .size = 15.75F}})),
      Label2(window->addLabel({.caption = "Tarvelin 1.3\nby the Tarvelin contributors\n2026",
                               .place = {240, 840, 2535, 855},
                               .tabIndex = 0,
                               .alignment = Alignment::Center})),
      Label3(window->addLabel({.caption = "",
                               .place = {0, 2040, 3015, 255},
                               .tabIndex = 3,
                               .alignment = Alignment::Center,
                               .foreColor = black})),
      Command1(window->addCommandButton({.caption = "OK",
                                         .place = {960, 2520, 1095, 375},
                                         .tabIndex = 4,
                                         .isDefault = true,
                                         .isCancel = true})) {
    Form_Load();
    Command1.onClick([this] { Command1_Click(); });
    // Closing by the frame unloads the about box without resuming the timer.
    window->onFrameClose([this] {
        window->hide();
        form1.unloadForm3();
    });
}

void Form3::Form_Load() {
    if (form1.Timer1.enabled()) {
        timerWasOn = 1;
        form1.Timer1.setEnabled(false);
    } else {
        timerWasOn = 0;
    }
}

// Enabling the timer again starts its full interval from now.
void Form3::Command1_Click() {
    window->hide();
    if (timerWasOn == 1) {
        form1.Timer1.setEnabled(true);
    }
    form1.unloadForm3();
}

} // namespace forms
