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
    explicit Input(const std::string& bytes) : file(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
    }
    ~Input() { std::fclose(file); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    std::FILE* file;
};

app::Greeting greeting(const std::vector<std::string>& arguments, const std::string& input = "") {
    const Input in(input);
    auto parsed = app::parseCommandLine(arguments, conventions, in.file);
    if (const auto* answer = std::get_if<app::Answer>(&parsed)) {
        ADD_FAILURE() << answer->text;
        return {};
    }
    return std::get<app::Greeting>(parsed);
}

TEST(CommandLine, NoMessageIsTheSavedGreetingWithTheToolkitsOptionsApart) {
    const app::Greeting g = greeting({"-platform", "offscreen", "--style=Fusion", "-reverse"});
    EXPECT_FALSE(g.oneOff);
    EXPECT_EQ(g.toolkitArguments, (std::vector<std::string>{"-platform", "offscreen", "--style",
                                                            "Fusion", "-reverse"}));
}

TEST(CommandLine, OneOffMessageTakesEveryOption) {
    const app::Greeting g =
        greeting({"--message", "Hello", "--title=Ti", "--timeout", "2.5", "--font", "DejaVu Sans",
                  "--size", "14.25", "--bold", "--color", "#1e90FF", "-platform", "xcb"});
    ASSERT_TRUE(g.oneOff);
    EXPECT_EQ(g.oneOff->message, "Hello");
    EXPECT_EQ(g.oneOff->title, "Ti");
    EXPECT_EQ(g.oneOff->timeout, 2500);
    EXPECT_EQ(g.oneOff->fontName, "DejaVu Sans");
    EXPECT_EQ(g.oneOff->fontSize, 14.25F);
    EXPECT_TRUE(g.oneOff->bold);
    EXPECT_EQ(g.oneOff->color, 0xFF901E); // 0x00BBGGRR
    EXPECT_EQ(g.toolkitArguments, (std::vector<std::string>{"-platform", "xcb"}));
}

TEST(CommandLine, LookLeftOutKeepsTheSavedLook) {
    const app::Greeting g = greeting({"--message", "-x"});
    ASSERT_TRUE(g.oneOff);
    EXPECT_EQ(g.oneOff->message, "-x"); // a value, even with a dash
    EXPECT_EQ(g.oneOff->title, "");
    EXPECT_EQ(g.oneOff->timeout, 0);
    EXPECT_FALSE(g.oneOff->fontName || g.oneOff->fontSize || g.oneOff->color || g.oneOff->bold);
}

TEST(CommandLine, TimeoutFollowsTheIntervalsRules) {
    for (const auto& [seconds, milliseconds] :
         std::vector<std::pair<std::string, int>>{{"0", 0},
                                                  {"10", 10000},
                                                  {" 0.0015 ", 2}, // half to even
                                                  {"0.0025", 2},
                                                  {"2147483.647", 2147483647}}) {
        const app::Greeting g = greeting({"--message", "m", "--timeout", seconds});
        ASSERT_TRUE(g.oneOff) << seconds;
        EXPECT_EQ(g.oneOff->timeout, milliseconds) << seconds;
    }
}

TEST(CommandLine, MessageFromStandardInputLosesItsBomAndFinalLineBreaks) {
    const app::Greeting g =
        greeting({"--message", "-"}, "\xEF\xBB\xBF  Line one\r\n\r\nLine two\r\n\n");
    ASSERT_TRUE(g.oneOff);
    EXPECT_EQ(g.oneOff->message, "  Line one\r\n\r\nLine two");
}

TEST(CommandLine, AnswersAndMistakes) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string start;
    };
    for (const Case& c : std::vector<Case>{
             {{"--help"}, app::exitOk, "Usage: tarvelin [options]\n"},
             {{"--message", "m", "-v"}, app::exitOk, "tarvelin " TARVELIN_VERSION "\n"},
             {{"--size", "12"}, app::exitUsage, "tarvelin: Option '--size' needs --message.\n"},
             {{"--message", "m", "--color", "#12345G"}, app::exitUsage, "tarvelin: --color"},
             {{"--message", "m", "--timeout", "2147483.648"},
              app::exitUsage,
              "tarvelin: --timeout"},
             {{"--message", "m", "--size", "2049"}, app::exitUsage, "tarvelin: --size"},
             {{"--", "x"}, app::exitUsage, "tarvelin: Unexpected argument '--'.\n"},
         }) {
        const Input in("");
        const auto parsed = app::parseCommandLine(c.arguments, conventions, in.file);
        const auto* answer = std::get_if<app::Answer>(&parsed);
        ASSERT_NE(answer, nullptr) << c.arguments.front();
        EXPECT_EQ(answer->status, c.status);
        EXPECT_TRUE(answer->text.starts_with(c.start)) << answer->text;
    }
}

} // namespace
