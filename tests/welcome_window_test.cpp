// The welcome window: its design, how it applies the settings file at start,
// and how it ends the program.
#include "tarvelin/version.h"
#include "tests/form_fixture.h"

namespace tests {
namespace {

using toolkit::Font;

const std::string designMessage =
    "Welcome to Tarvelin " TARVELIN_VERSION
    ". Use the menu to change the text of this field and the Title Bar.";
const Font designFont{.name = "Times New Roman", .size = 14.25F};

using WelcomeWindow = FormTest;

TEST_F(WelcomeWindow, FirstStartShowsTheDesignAndStaysUntilOk) {
    auto& f = start();
    EXPECT_EQ(f.window->caption(), "Welcome");
    EXPECT_TRUE(f.window->visible());
    EXPECT_EQ(f.message.caption(), designMessage);
    EXPECT_EQ(f.message.font(), designFont);
    EXPECT_TRUE(closeTimer().enabled());
    EXPECT_EQ(closeTimer().interval(), 0);
    EXPECT_FALSE(f.usesPassword);
    EXPECT_EQ(f.password, "");

    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended()) << "interval 0 never fires";
    tk.click(f.okButton);
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
    EXPECT_FALSE(fileExists()) << "ending saves nothing";
}

TEST_F(WelcomeWindow, AppliesAFullFile) {
    writeFile(fullFile());
    auto& f = start();
    EXPECT_EQ(f.window->caption(), "Hello");
    EXPECT_EQ(f.message.caption(), "Good morning\r\nfriend");
    EXPECT_EQ(f.message.font(), (Font{"Courier New", 20.5F, true, false, true, true}));
    EXPECT_EQ(f.message.foreColor(), 255);
    EXPECT_TRUE(closeTimer().enabled());
    EXPECT_EQ(closeTimer().interval(), 2000);
    EXPECT_FALSE(f.usesPassword) << "line 10 is the Boolean False";

    tk.tick(closeTimer());
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
}

TEST_F(WelcomeWindow, AutoCloseOffKeepsTheWindowWhateverTheInterval) {
    auto lines = fullFile();
    lines[11] = "#FALSE#";
    writeFile(lines);
    start();
    EXPECT_FALSE(closeTimer().enabled());
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

TEST_F(WelcomeWindow, PartialFileKeepsTheDesignButRemembersThePassword) {
    auto lines = fullFile();
    lines[9] = "\"true\"";
    lines[10] = "\"secret\"";
    lines.resize(12);
    writeFile(lines);
    auto& f = start();
    EXPECT_EQ(f.window->caption(), "Welcome");
    EXPECT_EQ(f.message.caption(), designMessage);
    EXPECT_EQ(f.message.font(), designFont);
    EXPECT_EQ(closeTimer().interval(), 0);
    EXPECT_TRUE(f.usesPassword);
    EXPECT_EQ(f.password, "secret");
}

// A value the window cannot take ends the load at its step: the steps
// before it stay applied, those after it do not run.
struct FailingValue {
    const char* name;
    int line;
    const char* value;
    Font font; // the label's font after the load
    int color; // and its colour
};
void PrintTo(const FailingValue& c, std::ostream* os) {
    *os << c.name;
}

const Font sizeRefused{"Courier New", 14.25F};
const Font allApplied{"Courier New", 20.5F, true, false, true, true};

class WelcomeWindowFailingValue : public FormTest,
                                  public ::testing::WithParamInterface<FailingValue> {};

TEST_P(WelcomeWindowFailingValue, EndsTheLoadAtItsStep) {
    const auto& c = GetParam();
    auto lines = fullFile();
    lines[c.line - 1] = c.value;
    writeFile(lines);
    auto& f = start();
    EXPECT_EQ(f.window->caption(), "Hello");
    EXPECT_EQ(f.message.caption(), "Good morning\r\nfriend");
    EXPECT_EQ(f.message.font(), c.font);
    EXPECT_EQ(f.message.foreColor(), c.color);
    EXPECT_EQ(closeTimer().interval(), 0);
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WelcomeWindowFailingValue,
    ::testing::Values(FailingValue{"FontSizeZero", 4, "0", sizeRefused, 0},
                      FailingValue{"FontSizeHuge", 4, "5000", sizeRefused, 0},
                      FailingValue{"ColourNotANumber", 9, "\"red\"", allApplied, 0},
                      FailingValue{"IntervalNotANumber", 13, "\"soon\"", allApplied, 255},
                      FailingValue{"IntervalEmpty", 13, "\"\"", allApplied, 255},
                      FailingValue{"IntervalNegative", 13, "\"-1\"", allApplied, 255},
                      FailingValue{"IntervalTooLarge", 13, "\"2147484\"", allApplied, 255}),
    [](const auto& info) { return std::string(info.param.name); });

struct Rounding {
    const char* name;
    const char* seconds;
    const char* separator;
    int milliseconds;
};
void PrintTo(const Rounding& c, std::ostream* os) {
    *os << c.name;
}

class WelcomeWindowInterval : public FormTest, public ::testing::WithParamInterface<Rounding> {};

TEST_P(WelcomeWindowInterval, IsSecondsTimesAThousandRoundedHalfToEven) {
    const auto& c = GetParam();
    auto lines = fullFile();
    lines[12] = std::string("\"") + c.seconds + "\"";
    writeFile(lines);
    tk.separator = c.separator;
    start();
    EXPECT_EQ(closeTimer().interval(), c.milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Table, WelcomeWindowInterval,
                         ::testing::Values(Rounding{"TwoAndAHalf", "2.5", ".", 2500},
                                           Rounding{"HalfDownToEven", "0.0005", ".", 0},
                                           Rounding{"HalfUpToEven", "0.0015", ".", 2},
                                           Rounding{"Zero", "0", ".", 0},
                                           Rounding{"CommaSeparator", "1,5", ",", 1500},
                                           Rounding{"Largest", "2147483.647", ".", 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeWindow, ClosingByTheFrameEndsTheProgram) {
    auto& f = start();
    tk.closeByFrame(*f.window);
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
}

TEST_F(WelcomeWindow, EscapeEndsTheSavedGreetingAsOkDoes) {
    auto& f = start();
    tk.pressEscape(*f.window);
    EXPECT_TRUE(tk.ended());
    EXPECT_EQ(f.ending(), forms::Ending::ok);
}

// A one-off message from a script: the saved file (fullFile: title "Hello",
// auto-close after 2 seconds) lends it its look alone, and stays as it was.
using OneOffMessage = FormTest;

TEST_F(OneOffMessage, TakesOnlyTheSavedLookAndTellsHowItEnded) {
    using forms::Ending;
    using toolkit::fake::FakeToolkit;
    writeFile(fullFile());
    const std::string saved = fileBytes();
    const std::vector<
        std::tuple<std::string, std::function<void(FakeToolkit&, forms::WelcomeWindow&)>, Ending>>
        ends{{"OK", [](FakeToolkit& t, forms::WelcomeWindow& f) { t.click(f.okButton); },
              Ending::ok},
             {"Escape", [](FakeToolkit& t, forms::WelcomeWindow& f) { t.pressEscape(*f.window); },
              Ending::closed},
             {"frame", [](FakeToolkit& t, forms::WelcomeWindow& f) { t.closeByFrame(*f.window); },
              Ending::closed},
             {"timeout",
              [](FakeToolkit& t, forms::WelcomeWindow& f) { t.tick(t.timer(*f.window)); },
              Ending::timedOut}};
    for (const auto& [name, end, ending] : ends) {
        FakeToolkit fake; // each end on a program of its own
        forms::WelcomeWindow f(fake, paths,
                               forms::OneOffMessage{.message = "Backup finished", .timeout = 1500});
        f.show();
        EXPECT_EQ(f.window->caption(), "");
        EXPECT_EQ(f.message.caption(), "Backup finished");
        EXPECT_EQ(f.message.font(), (Font{"Courier New", 20.5F, true, false, true, true}));
        EXPECT_EQ(f.message.foreColor(), 255);
        EXPECT_EQ(fake.timer(*f.window).interval(), 1500);
        EXPECT_EQ(f.settingsCommand, nullptr);
        EXPECT_EQ(f.aboutCommand, nullptr);
        end(fake, f);
        EXPECT_TRUE(fake.ended()) << name;
        EXPECT_EQ(f.ending(), ending) << name;
        EXPECT_EQ(fileBytes(), saved);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing written beside the file";
}

TEST_F(OneOffMessage, OptionsOverTheSavedLookAndNoTimeoutNeverEnds) {
    writeFile(fullFile());
    auto& f = start(forms::OneOffMessage{.message = "m",
                                         .title = "Script",
                                         .fontName = "DejaVu Sans",
                                         .fontSize = 30,
                                         .bold = true,
                                         .color = 0xFF901E});
    EXPECT_EQ(f.window->caption(), "Script");
    EXPECT_EQ(f.message.font(), (Font{"DejaVu Sans", 30, true, false, true, true}));
    EXPECT_EQ(f.message.foreColor(), 0xFF901E);
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

TEST_F(OneOffMessage, WithoutASettingsFileTakesTheDesignLook) {
    auto& f = start(forms::OneOffMessage{.message = "m"});
    EXPECT_EQ(f.message.font(), designFont);
    EXPECT_FALSE(fileExists());
}

} // namespace
} // namespace tests
