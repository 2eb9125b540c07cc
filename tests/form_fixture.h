// What every form test stands on: a temporary folder that holds the settings
// file and stands for every configuration directory the environment names,
// a fake toolkit, and the welcome window. The tests find the windows and
// their controls through the fake toolkit, as the user finds them.
#pragma once

#include "forms/welcome_window.h"
#include "toolkit/fake/fake_toolkit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tests {

// The settings dialog's controls, found by what they show.
struct SettingsView {
    toolkit::Window& window;
    toolkit::TextBox& messageText;
    toolkit::TextBox& titleText;
    toolkit::TextBox& intervalText;
    toolkit::OptionButton& autoCloseOff;
    toolkit::OptionButton& autoCloseOn;
    toolkit::CheckBox& usePassword;
    toolkit::CommandButton& fontButton;
    toolkit::CommandButton& okButton;
    toolkit::CommandButton& cancelButton;
    toolkit::Timer& lockWaitTimer;
};

// The about box's.
struct AboutView {
    toolkit::Window& window;
    toolkit::Label& nameLabel;
    toolkit::Label& creditsLabel;
    toolkit::CommandButton& okButton;
};

class FormTest : public ::testing::Test {
  protected:
    FormTest();
    ~FormTest() override;

    // Writes the user's own settings file (or another), each line followed
    // by CR LF.
    void writeFile(const std::vector<std::string>& lines) const { writeFile(lines, file); }
    static void writeFile(const std::vector<std::string>& lines, const std::filesystem::path& to);
    std::string fileBytes() const;
    bool fileExists() const { return std::filesystem::exists(file); }

    // Starts the program: loads the welcome window with `paths`, with the
    // saved greeting or a one-off message.
    forms::WelcomeWindow& start(std::optional<forms::OneOffMessage> oneOff = std::nullopt);
    // The welcome window, its message, its close timer (its only timer) and
    // its controls.
    toolkit::Window& welcomeWindow() { return tk.mainWindow(); }
    toolkit::Label& message() { return tk.label(welcomeWindow()); }
    toolkit::Timer& closeTimer() { return tk.timer(welcomeWindow()); }
    void clickOk() { tk.click(tk.button(welcomeWindow(), "OK")); }
    void clickSettings() { tk.click(tk.menuCommand(welcomeWindow(), "&Settings")); }
    void clickAbout() { tk.click(tk.menuCommand(welcomeWindow(), "&About")); }

    // The settings dialog and the about box while they are loaded.
    bool settingsLoaded() const { return tk.hasWindow("Settings"); }
    SettingsView settingsDialog();
    bool aboutLoaded() const { return tk.hasWindow("Tarvelin"); }
    AboutView aboutBox();
    // Settings on the welcome window's menu, with no password asked.
    SettingsView openDialog();
    AboutView openAbout();

    std::filesystem::path dir;
    std::filesystem::path file; // the user's own
    settings::Paths paths;
    toolkit::fake::FakeToolkit tk;
    std::unique_ptr<forms::WelcomeWindow> welcome;
};

// A complete file as the settings dialog writes it.
std::vector<std::string> fullFile();

} // namespace tests
