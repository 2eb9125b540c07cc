// The settings dialog: edits everything the settings file holds. It fills
// itself from the file when it loads, changes the welcome label's font at once
// through the font chooser, and on OK writes the file and applies message,
// title and close timer to the welcome window. It is opened only through the
// welcome window's password gate.
#pragma once

#include "toolkit/toolkit.h"

#include <memory>
#include <string>

namespace forms {

class Form1;

class Form2 {
  public:
    // Loads the dialog: creates its controls and fills them from the file.
    Form2(toolkit::Toolkit& tk, Form1& form1);
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    toolkit::Toolkit& tk;
    Form1& form1;
    std::unique_ptr<toolkit::Window> window;
    toolkit::Label& Label1;
    toolkit::TextBox& messageText;
    toolkit::CommandButton& Command3;
    toolkit::Label& Label3;
    toolkit::OptionButton& off_option;
    toolkit::OptionButton& on_option;
    toolkit::Label& Label2;
    toolkit::Label& Label4;
    toolkit::TextBox& titleText;
    toolkit::TextBox& time_text;
    toolkit::Label& Label5;
    toolkit::CheckBox& passCheck;
    toolkit::CommandButton& Command1;
    toolkit::CommandButton& Command2;
    std::unique_ptr<toolkit::FontDialog> CommonDialog1;

    bool autoOn = false;

  private:
    void Form_Load();
    void on_option_Click();
    void off_option_Click();
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();

    void Unload();
    bool intervalAccepted();
    std::string askNewPassword();
};

} // namespace forms
