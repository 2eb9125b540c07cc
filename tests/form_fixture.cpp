#include "tests/form_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tests {

FormTest::FormTest() {
    char name[] = "/tmp/tarvelin-forms-XXXXXX";
    dir = mkdtemp(name);
    file = dir / "tarvelin.dat";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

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
