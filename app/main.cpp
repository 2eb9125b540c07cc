// Tarvelin greets its user: it answers its command line, then opens the
// welcome window as the settings file says, or with a one-off message, and
// waits for the user or its close timer.
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/qt_start.h"
#include "forms/welcome_window.h"
#include "i18n/start.h"
#include "i18n/translate.h"

#include <cstdio>

namespace {

const app::Conventions linux{
    .programName = "tarvelin",
    .settingsFile = "$XDG_CONFIG_HOME/tarvelin.dat (~/.config/tarvelin.dat)",
    .toolkitOptions = app::qtOptions,
    .toolkitFlags = app::qtFlags,
};

} // namespace

int main(int argc, char** argv) {
    i18n::start();
    const auto request = app::parseCommandLine({argv + 1, argv + argc}, linux, stdin);
    if (const auto* answer = std::get_if<app::Answer>(&request)) {
        std::fputs(answer->text.c_str(), answer->status == app::exitOk ? stdout : stderr);
        return answer->status;
    }
    const auto& toOpen = std::get<app::WindowToOpen>(request);
    const auto tk = app::startQtToolkit(argv[0], toOpen.toolkitArguments);
    tk->setRightToLeft(i18n::rightToLeft());
    forms::WelcomeWindow welcome(*tk, settings::settingsPaths(), toOpen.oneOff);
    welcome.show();
    const bool runFailed = tk->run() == toolkit::Outcome::failed;
    return app::exitStatus(runFailed, welcome.showsOneOff(), welcome.ending());
}
