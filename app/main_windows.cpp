// Tarvelin greets its user: it answers its command line, then opens the
// welcome window as the settings file says, or with a one-off message, and
// waits for the user or its close timer. The Windows program.
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/windows_arguments.h"
#include "forms/welcome_window.h"
#include "i18n/start.h"
#include "i18n/translate.h"
#include "platform/windows_text.h"
#include "toolkit/win32/win32_toolkit.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// The arguments after the program's name, as UTF-16 gave them. Split here
// rather than by shell32, which would be loaded at every start for it.
std::vector<std::string> commandLineArguments() {
    const std::vector<std::wstring> argv = app::splitWindowsCommandLine(GetCommandLineW());
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        arguments.push_back(platform::toUtf8(argv[i]));
    }
    return arguments;
}

// A message piped from a program that writes UTF-8, or from one that writes
// the system's ANSI code page (cmd's echo, older scripts).
std::string decodeInput(std::string bytes) {
    const bool utf8 =
        bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0) != 0;
    return utf8 ? bytes : platform::ansiToUtf8(bytes);
}

const app::Conventions windows{
    .programName = "tarvelin.exe",
    .settingsFile = "%APPDATA%\\Tarvelin\\tarvelin.dat",
    .decodeInput = decodeInput,
};

// A windowed program has no console of its own: the answer goes to the
// standard handle a script redirected, else to the console the program was
// started from, else into a message box.
void tell(const app::Answer& answer) {
    HANDLE out = GetStdHandle(answer.status == app::exitOk ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    }
    DWORD written = 0;
    DWORD mode = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
        const std::wstring text = platform::toUtf16(answer.text);
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        WriteFile(out, answer.text.data(), static_cast<DWORD>(answer.text.size()), &written,
                  nullptr);
    } else {
        MessageBoxW(nullptr, platform::toUtf16(answer.text).c_str(), L"Tarvelin",
                    MB_OK | (answer.status == app::exitOk ? MB_ICONINFORMATION : MB_ICONERROR));
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    if (_fileno(stdin) >= 0) {
        _setmode(_fileno(stdin), _O_BINARY); // the message's bytes as they were piped
    }
    i18n::start();
    const auto request = app::parseCommandLine(commandLineArguments(), windows, stdin);
    if (const auto* answer = std::get_if<app::Answer>(&request)) {
        tell(*answer);
        return answer->status;
    }
    toolkit::win32::Win32Toolkit tk(instance);
    tk.setRightToLeft(i18n::rightToLeft());
    forms::WelcomeWindow welcome(tk, settings::settingsPaths(),
                                 std::get<app::WindowToOpen>(request).oneOff);
    welcome.show();
    const bool runFailed = tk.run() == toolkit::Outcome::failed;
    return app::exitStatus(runFailed, welcome.showsOneOff(), welcome.ending());
}
