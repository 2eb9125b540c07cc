#include "app/qt_start.h"

#include "app/exit_status.h"
#include "i18n/translate.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace app {

namespace {

// Those of QGuiApplication and QApplication, the X11 platform's aliases too.
constexpr std::string_view options[] = {"platform",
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
constexpr std::string_view flags[] = {"reverse", "widgetcount", "sync"};

// Qt keeps the argument count and vector it was given for as long as it
// runs, which is as long as the program.
std::vector<std::string> argumentTexts;
std::vector<char*> argumentPointers;
int argumentCount = 0;

// Qt's messages while it starts: its warnings about a display that does not
// answer come before its fatal error, and only that error's outcome is
// wanted on standard error. On a good start they go out as they would have.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::vector<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

std::string describeDisplay() {
    std::string set;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) {
            set += (set.empty() ? " (" : ", ") + std::string(name) + "=" + value.toStdString();
        }
    }
    return set.empty() ? std::string(": ") + _("neither DISPLAY nor WAYLAND_DISPLAY is set")
                       : set + ")";
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // TRANSLATORS: %s is ": " and why, or the display's variables in
        // parentheses, such as " (DISPLAY=:0)".
        const std::string text = i18n::format(
            _("could not connect to a display to open the window on%s."), {describeDisplay()});
        std::fprintf(stderr, "tarvelin: %s\n", text.c_str());
        std::fflush(stderr);
        std::_Exit(exitFailure);
    }
    const auto copy = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
    held.push_back({type, copy(context.file), context.line, copy(context.function),
                    copy(context.category), text});
}

} // namespace

// Made at compile time: main.cpp's conventions copy them before main runs.
constinit const std::span<const std::string_view> qtOptions = options;
constinit const std::span<const std::string_view> qtFlags = flags;

std::unique_ptr<toolkit::qt::QtToolkit>
startQtToolkit(const char* programName, const std::vector<std::string>& qtArguments) {
    // Qt sees its own options alone: it would take --title for one of them.
    argumentTexts.assign(1, programName);
    argumentTexts.insert(argumentTexts.end(), qtArguments.begin(), qtArguments.end());
    for (std::string& argument : argumentTexts) {
        argumentPointers.push_back(argument.data());
    }
    argumentCount = static_cast<int>(argumentPointers.size());
    argumentPointers.push_back(nullptr);
    qtHandler = qInstallMessageHandler(holdMessage);
    auto tk = std::make_unique<toolkit::qt::QtToolkit>(argumentCount, argumentPointers.data());
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                         m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    held.clear();
    return tk;
}

} // namespace app
