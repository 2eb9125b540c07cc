// How long the settings dialog's message box takes to show a long text: the
// time from setting the text to the first timer tick after the window
// shows, and the CPU time it took. Not a test.
//   long_text [word|lines] [KiB]
// "word": one word without spaces; "lines": short lines with every kind of
// break. Prints one line: kind, KiB, wall milliseconds, CPU milliseconds.
#include "toolkit/toolkit.h"
#ifdef _WIN32
#include "toolkit/win32/win32_toolkit.h"
#else
#include "toolkit/qt/qt_toolkit.h"
#endif

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "word";
    const long kib = argc > 2 ? std::stol(argv[2]) : 1024;
#ifdef _WIN32
    toolkit::win32::Win32Toolkit tk(GetModuleHandleW(nullptr));
#else
    toolkit::qt::QtToolkit tk(argc, argv);
#endif
    std::string text;
    const std::string piece =
        kind == "word" ? "x" : "Gr\u00FC\u00DFe aus\u2028K\u00F6ln\r\nund\tdann\n";
    while (text.size() < static_cast<std::size_t>(kib) * 1024) {
        text += piece;
    }
    auto window = tk.createWindow({"Long text", 6435, 3165});
    auto& box = window->addTextBox({.place = {840, 360, 3615, 1215}, .multiLine = true});
    auto& shown = window->addTimer(false, 1);

    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    box.setText(text);
    window->show();
    shown.onTimer([&] {
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        std::printf("%s %ld KiB: %.0f ms, CPU %.0f ms, text kept: %s\n", kind.c_str(), kib,
                    ms.count(), cpuMs, box.text() == text ? "yes" : "NO");
        std::fflush(stdout);
        tk.end();
    });
    shown.setEnabled(true);
    return tk.run() == toolkit::Outcome::ended ? 0 : 1;
}
