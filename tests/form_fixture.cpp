/*
 * Gives each form test a fresh temporary folder that holds the settings file and stands for every
 * configuration directory the environment names, and a fake toolkit in which the welcome window
 * and its dialogs are found by caption. start creates and shows the welcome window; the view
 * builders look controls up in the fake toolkit, so they need their window loaded first.
 */
#include "tests/form_fixture.h"

#include "settings/test_dir.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif
#include <fstream>
#include <sstream>

namespace tests {

// The program is given the paths; the environment points into the folder
// too, so that nothing of the machine's own settings can reach a test.
FormTest::FormTest() : dir(settings::test::makeTempDir()), file(dir / "config" / "tarvelin.dat") {
    paths.own = file.string();
#ifdef _WIN32
    SetEnvironmentVariableW(L"APPDATA", dir.wstring().c_str());
    SetEnvironmentVariableW(L"LOCALAPPDATA", dir.wstring().c_str());
#else
    // The same config subfolder that holds file.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir / "xdg").c_str(), 1);
    setenv("HOME", (dir / "home").c_str(), 1);
#endif
}

FormTest::~FormTest() {
    // The window, given paths into the folder, goes before the folder is removed.
    welcome.reset();
    std::filesystem::remove_all(dir);
}

void FormTest::writeFile(const std::vector<std::string>& lines, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::ofstream out(to, std::ios::binary);
    for (const auto& line : lines) {
        // Binary mode keeps the stream from turning "\n" into CR LF on Windows, so the file's
        // bytes are the same on every platform.
        out << line << "\r\n";
    }
}

std::string FormTest::fileBytes() const {
    // Binary, so the CR LF line ends come back byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

forms::WelcomeWindow& FormTest::start(std::optional<forms::OneOffMessage> oneOff) {
    welcome = std::make_unique<forms::WelcomeWindow>(tk, paths, std::move(oneOff));
    welcome->show();
    return *welcome;
}

SettingsView FormTest::settingsDialog() {
    // Each lookup is by the caption the user sees, so the dialog must already be loaded.
    toolkit::Window& w = tk.window("Settings");
    return {.window = w,
            .messageText = tk.textBox(w, "Type message text here:"),
            .titleText = tk.textBox(w, "Type title bar text here:"),
            .intervalText = tk.textBox(w, "Interval, in seconds"),
            .autoCloseOff = tk.option(w, "Off"),
            .autoCloseOn = tk.option(w, "On"),
            .usePassword = tk.checkBox(w, "Use Password"),
            .fontButton = tk.button(w, "Font"),
            .okButton = tk.button(w, "OK"),
            .cancelButton = tk.button(w, "Cancel"),
            .lockWaitTimer = tk.timer(w)};
}

AboutView FormTest::aboutBox() {
    toolkit::Window& w = tk.window("Tarvelin");
    return {.window = w,
            .nameLabel = tk.label(w, 0),
            .creditsLabel = tk.label(w, 1),
            .okButton = tk.button(w, "OK")};
}

SettingsView FormTest::openDialog() {
    // The click must load the dialog before its controls can be found.
    clickSettings();
    return settingsDialog();
}

AboutView FormTest::openAbout() {
    clickAbout();
    return aboutBox();
}

std::vector<std::string> fullFile() {
    // Thirteen lines; the first holds a CR LF inside its quotes, so it takes two lines of the
    // written file.
    return {"\"Good morning\r\nfriend\"",
            "\"Hello\"",
            "\"Courier New\"",
            "20.5",
            "#TRUE#",
            "#FALSE#",
            "#TRUE#",
            "#TRUE#",
            "255",
            "#FALSE#",
            "\"\"",
            "#TRUE#",
            "\"2\""};
}

} // namespace tests
