// The welcome window: the program's start-up window and its only main window.
// It shows the saved message under the saved title, ends the program by its
// OK button or its close timer, and leads to the settings dialog (through the
// password gate) and to the about box.
#pragma once

#include "settings/settings.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <string>

namespace forms {

class Form2;
class Form3;

// The close timer's interval for a number of seconds read with the given
// decimal separator: milliseconds rounded half to even. Throws when it is not
// a number or outside what the timer takes.
int closeTimerInterval(const settings::Value& seconds, const std::string& decimalSeparator);

class Form1 {
  public:
    // Loads the window: creates its controls with their design values and
    // applies the settings file. Show() then puts it on the screen.
    explicit Form1(toolkit::Toolkit& tk);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    void Show();

    // Discards the settings dialog or the about box once the current event
    // has been handled.
    void unloadForm2();
    void unloadForm3();

    toolkit::Toolkit& tk;
    std::unique_ptr<toolkit::Window> window;
    toolkit::Label& msgLabel;
    toolkit::CommandButton& Command1;
    toolkit::MenuCommand& mnuChange;
    toolkit::MenuCommand& mnuAbout;
    toolkit::Timer& Timer1;

    // Lines 10 and 11 of the settings file as read at start; only the
    // password gate reads them.
    std::string passFlag;
    std::string password;

    std::unique_ptr<Form2> form2;
    std::unique_ptr<Form3> form3;

  private:
    // Shows the settings dialog or the about box, loading it first when it is
    // not loaded.
    Form2& showForm2();
    Form3& showForm3();

    void Form_Load();
    void Command1_Click();
    void Timer1_Timer();
    void mnuChange_Click();
    void mnuAbout_Click();
};

} // namespace forms
