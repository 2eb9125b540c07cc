// Tarvelin greets its user: it opens the welcome window as the settings file
// says and waits for the user or its close timer. The Windows program.
#include "forms/welcome_window.h"
#include "toolkit/win32/win32_toolkit.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    toolkit::win32::Win32Toolkit tk(instance);
    forms::WelcomeWindow welcome(tk, settings::settingsPaths());
    welcome.show();
    return tk.run();
}
