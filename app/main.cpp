// Tarvelin greets its user: it answers its command line, then opens the
// welcome window as the settings file says and waits for the user or its
// close timer.
#include "app/command_line.h"
#include "forms/welcome_window.h"
#include "toolkit/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = app::answerCommandLine(argc, argv)) {
        return *status;
    }
    toolkit::qt::QtToolkit tk(argc, argv);
    forms::WelcomeWindow welcome(tk, settings::settingsPaths());
    welcome.show();
    return tk.run();
}
