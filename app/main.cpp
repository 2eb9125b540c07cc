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
#include <string>
#include <string_view>
#include <vector>

namespace {

// The options that QGuiApplication and QApplication take out of the
// arguments themselves (the X11 platform's aliases too).
constexpr std::string_view qtOptions[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "qwindowicon",
                                          "qwindowtitle",
                                          "session",
                                          "display",
                                          "geometry",
                                          "icon",
                                          "title",
                                          "name",
                                          "style",
                                          "stylesheet",
                                          "qmljsdebugger"};
constexpr std::string_view qtFlags[] = {"reverse", "widgetcount", "sync"};

const app::Conventions linux{
    .programName = "tarvelin",
    .settingsFile = "$XDG_CONFIG_HOME/tarvelin.dat (~/.config/tarvelin.dat)",
    .toolkitOptions = qtOptions,
    .toolkitFlags = qtFlags,
};

} // namespace

int main(int argc, char** argv) {
    i18n::start();
    const auto request = app::parseCommandLine({argv + 1, argv + argc}, linux, stdin);
    if (const auto* answer = std::get_if<app::Answer>(&request)) {
        std::fputs(answer->text.c_str(), answer->status == app::exitOk ? stdout : stderr);
        return answer->status;
    }
    // Qt sees its own options alone: it would take --title for one of them.
    const auto& greeting = std::get<app::Greeting>(request);
    std::vector<char*> qtArguments{argv[0]};
    for (const std::string& argument : greeting.toolkitArguments) {
        qtArguments.push_back(const_cast<char*>(argument.c_str()));
    }
    int qtArgumentCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    const auto tk = app::startQtToolkit(qtArgumentCount, qtArguments.data());
    tk->setRightToLeft(i18n::rightToLeft());
    forms::WelcomeWindow welcome(*tk, settings::settingsPaths(), greeting.oneOff);
    welcome.show();
    return app::exitStatus(tk->run(), welcome);
}
