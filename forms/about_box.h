// The about box: names the program and its makers. While it is open the
// welcome window's close timer is paused; its OK resumes the timer if this
// about box paused it.
#pragma once

#include "toolkit/toolkit.h"

#include <memory>

namespace forms {

class Form1;

class Form3 {
  public:
    // Loads the about box: creates its controls and pauses the close timer.
    Form3(toolkit::Toolkit& tk, Form1& form1);
    Form3(const Form3&) = delete;
    Form3& operator=(const Form3&) = delete;

    toolkit::Toolkit& tk;
    Form1& form1;
    std::unique_ptr<toolkit::Window> window;
    toolkit::PictureBox& Picture1;
    toolkit::Label& Label1;
    toolkit::Label& Label2;
    toolkit::Label& Label3;
    toolkit::CommandButton& Command1;

    int timerWasOn = 0; // 1 when this about box paused the close timer

  private:
    void Form_Load();
    void Command1_Click();
};

} // namespace forms
