// What every form test stands on: a temporary folder that holds the settings
// file and stands for every configuration directory the environment names,
// a fake toolkit, and the welcome window.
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
    // The welcome window's close timer, its only one.
    toolkit::Timer& closeTimer() { return tk.timer(*welcome->window); }

    std::filesystem::path dir;
    std::filesystem::path file; // the user's own
    settings::Paths paths;
    toolkit::fake::FakeToolkit tk;
    std::unique_ptr<forms::WelcomeWindow> welcome;
};

// A complete file as the settings dialog writes it.
std::vector<std::string> fullFile();

} // namespace tests
