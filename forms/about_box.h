// The about box: names the program and its makers. It is given the welcome
// window's closing, paused while it is open, and ends that pause by its OK or
// by its frame.
#pragma once

#include "forms/closing_pause.h"
#include "toolkit/toolkit.h"

#include <functional>
#include <memory>

namespace forms {

class AboutBox {
  public:
    // Loads the about box: creates its controls. It holds `pause` until it
    // goes, then asks to be discarded.
    AboutBox(toolkit::Toolkit& tk, ClosingPause pause, std::function<void()> discard);
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    void show();

  private:
    struct Design;
    AboutBox(toolkit::Toolkit& tk, ClosingPause pause, std::function<void()> discard,
             const Design& design);

    void onOk();
    void onFrameClose();

    ClosingPause pause;
    std::function<void()> discard;
    std::unique_ptr<toolkit::Window> window;
    toolkit::PictureBox& picture;
    toolkit::Label& nameLabel;
    toolkit::Label& creditsLabel;
    toolkit::Label& addressLabel;
    toolkit::CommandButton& okButton;
};

} // namespace forms
