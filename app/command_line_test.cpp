/*
 * Checks parseCommandLine against fixed conventions: the toolkit options "platform" and "style"
 * and the flag "reverse". Each case writes its standard input to a temporary file, parses, and
 * inspects either the window to open or the answer. The window cases cover passing toolkit options
 * through, every look option and its default, reading the timeout with a period, and reading the
 * message from input. A table then covers help, version and each mistake by its status and the
 * start of its text.
 */
#include "app/command_line.h"
#include "tarvelin/version.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr std::string_view toolkitOptions[] = {"platform", "style"};
constexpr std::string_view toolkitFlags[] = {"reverse"};
const app::Conventions conventions{.programName = "tarvelin",
                                   .settingsFile = "tarvelin.dat",
                                   .toolkitOptions = toolkitOptions,
                                   .toolkitFlags = toolkitFlags};

// A file holding `bytes`, standing for standard input.
struct Input {
    // Rewinds after writing so the parser reads from the first byte; an empty string gives a file
    // that reads as end of input at once.
    explicit Input(const std::string& bytes) : file(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
    }
    // Closing a tmpfile also removes it.
    ~Input() { std::fclose(file); }
    // Not copyable, so the FILE is closed exactly once.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    std::FILE* file;
};

// An Answer where a window was expected is reported with its text, and a default WindowToOpen is
// returned so the caller's assertions still run and stop the case.
app::WindowToOpen windowToOpen(const std::vector<std::string>& arguments,
                               const std::string& input = "") {
    const Input in(input);
    auto parsed = app::parseCommandLine(arguments, conventions, in.file);
    if (const auto* answer = std::get_if<app::Answer>(&parsed)) {
        ADD_FAILURE() << answer->text;
        return {};
    }
    return std::get<app::WindowToOpen>(parsed);
}

TEST(CommandLine, NoMessageIsTheSavedGreetingWithTheToolkitsOptionsApart) {
    // One-dash and two-dash toolkit options both pass through; "--style=Fusion" becomes two
    // arguments, and the flag stays one.
    const app::WindowToOpen w =
        windowToOpen({"-platform", "offscreen", "--style=Fusion", "-reverse"});
    EXPECT_FALSE(w.oneOff);
    EXPECT_EQ(w.toolkitArguments, (std::vector<std::string>{"-platform", "offscreen", "--style",
                                                            "Fusion", "-reverse"}));
}

TEST(CommandLine, OneOffMessageTakesEveryOption) {
    // Mixes "=" and separate values, and ends with a toolkit option, which still goes to
    // toolkitArguments instead of the one-off message.
    const app::WindowToOpen w = windowToOpen({"--message", "Hello", "--title=Ti", "--timeout",
                                              "2.5", "--font", "DejaVu Sans", "--size", "14.25",
                                              "--bold", "--color", "#1e90FF", "-platform", "xcb"});
    ASSERT_TRUE(w.oneOff);
    EXPECT_EQ(w.oneOff->message, "Hello");
    EXPECT_EQ(w.oneOff->title, "Ti");
    EXPECT_EQ(w.oneOff->timeout, 2500);
    EXPECT_EQ(w.oneOff->fontName, "DejaVu Sans");
    EXPECT_EQ(w.oneOff->fontSize, 14.25F);
    EXPECT_TRUE(w.oneOff->bold);
    // "#1e90FF" has red 1e, green 90 and blue FF, stored blue first.
    EXPECT_EQ(w.oneOff->color, 0xFF901E); // 0x00BBGGRR
    EXPECT_EQ(w.toolkitArguments, (std::vector<std::string>{"-platform", "xcb"}));
}

TEST(CommandLine, LookLeftOutKeepsTheSavedLook) {
    const app::WindowToOpen w = windowToOpen({"--message", "-x"});
    ASSERT_TRUE(w.oneOff);
    EXPECT_EQ(w.oneOff->message, "-x"); // a value, even with a dash
    // Left out, each look field stays empty, zero or unset.
    EXPECT_EQ(w.oneOff->title, "");
    EXPECT_EQ(w.oneOff->timeout, 0);
    EXPECT_FALSE(w.oneOff->fontName || w.oneOff->fontSize || w.oneOff->color || w.oneOff->bold);
}

// The seconds' own rule is the settings' (intervalMilliseconds); here, that
// the option reads them with a period whatever the user's separator.
TEST(CommandLine, TimeoutIsReadWithAPeriod) {
    // Surrounding spaces are accepted, and 2.5 seconds becomes 2500 milliseconds.
    const app::WindowToOpen w = windowToOpen({"--message", "m", "--timeout", " 2.5 "});
    ASSERT_TRUE(w.oneOff);
    EXPECT_EQ(w.oneOff->timeout, 2500);
}

TEST(CommandLine, MessageFromStandardInputLosesItsBomAndFinalLineBreaks) {
    const app::WindowToOpen w =
        windowToOpen({"--message", "-"}, "\xEF\xBB\xBF  Line one\r\n\r\nLine two\r\n\n");
    ASSERT_TRUE(w.oneOff);
    // The mark and the trailing "\r\n\n" are gone; the leading spaces and the inner blank line
    // stay.
    EXPECT_EQ(w.oneOff->message, "  Line one\r\n\r\nLine two");
}

TEST(CommandLine, AnswersAndMistakes) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string start;
    };
    // "--help --version" gives help because help is checked first. "--message m -v" gives the
    // version without reading a message. "-message" is unknown because the program's options need
    // two dashes. "--size 12" fails only once the whole line has been read, and 2147483.648 is one
    // millisecond past the largest timeout.
    for (const Case& c : std::vector<Case>{
             {{"--help"}, app::exitOk, "Usage: tarvelin [options]\n"},
             {{"-h"}, app::exitOk, "Usage: tarvelin [options]\n"},
             {{"--help", "--version"}, app::exitOk, "Usage: tarvelin [options]\n"},
             {{"--version"}, app::exitOk, "tarvelin " TARVELIN_VERSION "\n"},
             {{"-platform", "offscreen", "--version"},
              app::exitOk,
              "tarvelin " TARVELIN_VERSION "\n"},
             {{"--message", "m", "-v"}, app::exitOk, "tarvelin " TARVELIN_VERSION "\n"},
             {{"--bogus"}, app::exitUsage, "tarvelin: Unknown option 'bogus'.\nUsage: "},
             {{"--version", "-x"}, app::exitUsage, "tarvelin: Unknown option 'x'.\nUsage: "},
             {{"-message", "hi"}, app::exitUsage, "tarvelin: Unknown option 'message'.\nUsage: "},
             {{"-platform"}, app::exitUsage, "tarvelin: Missing value after '-platform'.\nUsage: "},
             {{"--message"}, app::exitUsage, "tarvelin: Missing value after '--message'.\nUsage: "},
             {{"--bold=yes", "--message", "hi"},
              app::exitUsage,
              "tarvelin: Unexpected value after '--bold'.\nUsage: "},
             {{"--size", "12"}, app::exitUsage, "tarvelin: Option '--size' needs --message.\n"},
             {{"--message", "m", "--timeout", "-1"},
              app::exitUsage,
              "tarvelin: --timeout takes a number of seconds from 0 to 2147483.647, not '-1'.\n"},
             {{"--message", "m", "--timeout=2,5"},
              app::exitUsage,
              "tarvelin: --timeout takes a number of seconds from 0 to 2147483.647, not '2,5'.\n"},
             {{"--message", "m", "--timeout", "2147483.648"},
              app::exitUsage,
              "tarvelin: --timeout takes a number of seconds from 0 to 2147483.647, not "
              "'2147483.648'.\n"},
             {{"--message", "m", "--size", "0"},
              app::exitUsage,
              "tarvelin: --size takes a number of points above 0 and up to 2048, not '0'.\n"},
             {{"--message", "m", "--size", "2049"},
              app::exitUsage,
              "tarvelin: --size takes a number of points above 0 and up to 2048, not '2049'.\n"},
             {{"--message", "m", "--color", "red"},
              app::exitUsage,
              "tarvelin: --color takes a colour as #RRGGBB, not 'red'.\n"},
             {{"--message", "m", "--color", "#12345G"},
              app::exitUsage,
              "tarvelin: --color takes a colour as #RRGGBB, not '#12345G'.\n"},
             {{"--", "x"}, app::exitUsage, "tarvelin: Unexpected argument '--'.\n"},
         }) {
        // A fresh empty input for each case, so no case reads another's bytes.
        const Input in("");
        const auto parsed = app::parseCommandLine(c.arguments, conventions, in.file);
        const auto* answer = std::get_if<app::Answer>(&parsed);
        // A window in place of an answer stops the loop and names the case's first argument.
        ASSERT_NE(answer, nullptr) << c.arguments.front();
        EXPECT_EQ(answer->status, c.status);
        EXPECT_TRUE(answer->text.starts_with(c.start)) << answer->text;
    }
}

} // namespace
