// The about box: names the program and its makers. While it is open the
// welcome window's close timer is paused; its OK resumes the timer if this
// about box paused it.
#pragma once

#include "toolkit/toolkit.h"

#include <memory>

namespace forms {

class WelcomeWindow;

class AboutBox {
  public:
    // Loads the about box: creates its controls and pauses the close timer.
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

    bool pausedTheTimer = false; // this about box, not the settings gate, stopped the timer

  private:
    void load();
    void onOk();
};

} // namespace forms
