// The about box: names the program and its makers. While it is open the
// welcome window does not close by itself; its OK lets it close again.
#pragma once

#include "toolkit/toolkit.h"

#include <memory>

namespace forms {

class WelcomeWindow;

class AboutBox {
  public:
    // Loads the about box: creates its controls and pauses the welcome
    // window's closing.
    AboutBox(toolkit::Toolkit& tk, WelcomeWindow& welcome);
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    toolkit::Toolkit& tk;
    WelcomeWindow& welcome;
    std::unique_ptr<toolkit::Window> window;
    toolkit::PictureBox& picture;
    toolkit::Label& nameLabel;
    toolkit::Label& creditsLabel;
    toolkit::Label& addressLabel;
    toolkit::CommandButton& okButton;

  private:
    void onOk();
};

} // namespace forms
