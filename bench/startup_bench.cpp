// What starting Tarvelin costs beyond starting Qt: the welcome window, from
// nothing to shown with its saved settings applied, against a minimal Qt
// window of the same size. Runs on the offscreen platform:
//   build/release/bench/startup_bench
#include "forms/welcome_window.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void MinimalQtWindow(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(371, 216);
        window.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(MinimalQtWindow)->Unit(benchmark::kMicrosecond);

void WelcomeWindow(benchmark::State& state) {
    toolkit::qt::QtToolkit tk;
    for (auto _ : state) {
        forms::WelcomeWindow welcome(tk);
        welcome.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(WelcomeWindow)->Unit(benchmark::kMicrosecond);

// A settings file like a user's, so the load does all its steps.
void writeSettings(const std::filesystem::path& dir) {
    std::ofstream out(dir / "tarvelin.dat", std::ios::binary);
    out << "\"Good morning\"\r\n\"Hello\"\r\n\"DejaVu Serif\"\r\n20\r\n#TRUE#\r\n#FALSE#\r\n"
           "#FALSE#\r\n#FALSE#\r\n255\r\n#FALSE#\r\n\"\"\r\n#FALSE#\r\n\"10\"\r\n";
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto dir = std::filesystem::temp_directory_path() / "tarvelin-bench";
    std::filesystem::create_directories(dir);
    writeSettings(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

    QApplication app(argc, argv);
    // The offscreen platform warns about every raise(); the numbers matter here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
