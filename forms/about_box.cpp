#include "forms/about_box.h"

#include "forms/welcome_window.h"
#include "tarvelin/version.h"

namespace forms {

using namespace toolkit;

AboutBox::AboutBox(Toolkit& toolkit, WelcomeWindow& welcomeWindow)
    : tk(toolkit), welcome(welcomeWindow),
      window(tk.createWindow({.caption = "Tarvelin", .clientWidth = 2985, .clientHeight = 3120})),
      picture(window->addPictureBox(
          {.picture = "tarvelin", .place = {240, 120, 495, 495}, .tabIndex = 1})),
      nameLabel(window->addLabel({.caption = "Tarvelin",
                                  .place = {960, 120, 2055, 495},
                                  .tabIndex = 2,
                                  .font = Font{.name = "Jester", .size = 15.75F}})),
      creditsLabel(window->addLabel(
          {.caption = "Tarvelin " TARVELIN_VERSION "\nby the Tarvelin contributors\n2026",
           .place = {240, 840, 2535, 855},
           .tabIndex = 0,
           .alignment = Alignment::Center})),
      addressLabel(window->addLabel({.caption = "",
                                     .place = {0, 2040, 3015, 255},
                                     .tabIndex = 3,
                                     .alignment = Alignment::Center,
                                     .foreColor = black})),
      okButton(window->addCommandButton({.caption = "OK",
                                         .place = {960, 2520, 1095, 375},
                                         .tabIndex = 4,
                                         .isDefault = true,
                                         .isCancel = true})) {
    welcome.pauseClosing();
    okButton.onClick([this] { onOk(); });
    // Closing by the frame unloads the about box without resuming closing.
    window->onFrameClose([this] {
        window->hide();
        welcome.cancelClosing();
        welcome.unloadAboutBox();
    });
}

void AboutBox::onOk() {
    window->hide();
    welcome.resumeClosing();
    welcome.unloadAboutBox();
}

} // namespace forms
