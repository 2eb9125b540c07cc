// Tarvelin greets its user: it opens the welcome window as the settings file
// says and waits for the user or its close timer.
#include "forms/welcome_window.h"
#include "toolkit/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    toolkit::qt::QtToolkit tk(argc, argv);
    forms::WelcomeWindow welcome(tk);
    welcome.show();
    return tk.run();
}
