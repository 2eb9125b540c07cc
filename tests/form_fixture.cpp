#include "tests/form_fixture.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif
#include <fstream>
#include <sstream>

namespace tests {

#ifdef _WIN32
// %APPDATA% and %LOCALAPPDATA% in the temporary directory: the file is
// %APPDATA%\Tarvelin\tarvelin.dat, and no older file elsewhere is found.
FormTest::FormTest() {
    dir = std::filesystem::temp_directory_path() /
          ("tarvelin-forms-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64()));
    std::filesystem::create_directories(dir / "Tarvelin");
    file = dir / "Tarvelin" / "tarvelin.dat";
    SetEnvironmentVariableW(L"APPDATA", dir.wstring().c_str());
    SetEnvironmentVariableW(L"LOCALAPPDATA", dir.wstring().c_str());
}
#else
FormTest::FormTest() {
    char name[] = "/tmp/tarvelin-forms-XXXXXX";
    dir = mkdtemp(name);
    file = dir / "tarvelin.dat";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}
#endif

FormTest::~FormTest() {
    welcome.reset();
    std::filesystem::remove_all(dir);
}

void FormTest::writeFile(const std::vector<std::string>& lines) const {
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : lines) {
        out << line << "\r\n";
    }
}

std::string FormTest::fileBytes() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

forms::WelcomeWindow& FormTest::start() {
    welcome = std::make_unique<forms::WelcomeWindow>(tk);
    welcome->show();
    return *welcome;
}

std::vector<std::string> fullFile() {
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
