#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace app {

namespace {

// The options that QGuiApplication and QApplication take out of the
// arguments themselves (the X11 platform's aliases too), known here so that
// they are not refused before the application object sees them.
constexpr const char* qtOptionsWithValue[] = {"platformpluginpath",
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
constexpr const char* qtFlags[] = {"reverse", "widgetcount", "sync"};

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption platform{QStringLiteral("platform"), QString(), QStringLiteral("name")};

    CommandLine() {
        // -platform and Qt's other options are words after one dash.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QStringLiteral(
            "Greets you with a message of your own, under a title of your own, in the font and "
            "colour you chose.\nThe settings are kept in $XDG_CONFIG_HOME/tarvelin.dat "
            "(~/.config/tarvelin.dat);\nchange them with the Settings menu command."));
        parser.addOption(help);
        parser.addOption(version);
        addQtOption(platform);
        for (const char* name : qtOptionsWithValue) {
            addQtOption(
                QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
        }
        for (const char* name : qtFlags) {
            addQtOption(QCommandLineOption(QString::fromLatin1(name)));
        }
    }

    void addQtOption(QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // A mistake on the command line, or nothing.
    QString mistake(const QStringList& arguments) {
        if (!parser.parse(arguments)) {
            return parser.errorText();
        }
        if (!parser.positionalArguments().isEmpty()) {
            return QStringLiteral("Unexpected argument '%1'.")
                .arg(parser.positionalArguments().front());
        }
        return {};
    }
};

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    CommandLine line;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const QString mistake = line.mistake(arguments);

    if (!mistake.isEmpty() || line.parser.isSet(line.help) || line.parser.isSet(line.version)) {
        // The usage line names the program through the application object; a
        // core one needs no window system.
        const QCoreApplication answering(argc, argv);
        if (!mistake.isEmpty()) {
            print(stderr, QStringLiteral("tarvelin: %1\n").arg(mistake) + line.parser.helpText());
            return exitUsage;
        }
        if (line.parser.isSet(line.help)) {
            print(stdout, line.parser.helpText());
        } else {
            print(stdout, QStringLiteral("tarvelin %1\n").arg(QStringLiteral(TARVELIN_VERSION)));
        }
        return 0;
    }

    // Without a window system Qt would end the program with a crash report.
    if (!line.parser.isSet(line.platform) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        print(stderr, QStringLiteral("tarvelin: no display to open the window on: neither "
                                     "DISPLAY nor WAYLAND_DISPLAY is set.\n"));
        return exitFailure;
    }
    return std::nullopt;
}

} // namespace app
