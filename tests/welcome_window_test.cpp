// The welcome window: its design, how it applies the settings file at start,
// and how it ends the program.
#include "tarvelin/version.h"
#include "tests/form_fixture.h"

namespace tests {
namespace {

using toolkit::Font;

// The label's text when no settings file applies; the version macro is joined to the literals at
// compile time, so the text changes with each release.
const std::string designMessage =
    "Welcome to Tarvelin " TARVELIN_VERSION
    ". Use the menu to change the text of this field and the Title Bar.";
const Font designFont{.name = "Times New Roman", .size = 14.25F};

using WelcomeWindow = FormTest;

// With no settings file the window keeps its design: an enabled close timer with interval 0, which
// never fires, so only OK ends the program.
TEST_F(WelcomeWindow, FirstStartShowsTheDesignAndStaysUntilOk) {
    start();
    EXPECT_EQ(welcomeWindow().caption(), "Welcome");
    EXPECT_TRUE(welcomeWindow().visible());
    EXPECT_TRUE(tk.toldMessage(welcomeWindow())) << "spoken whole, as a message box";
    EXPECT_EQ(message().caption(), designMessage);
    EXPECT_EQ(message().font(), designFont);
    EXPECT_TRUE(closeTimer().enabled());
    EXPECT_EQ(closeTimer().interval(), 0);

    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended()) << "interval 0 never fires";
    clickOk();
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
    // Ending by OK leaves the settings file absent: closing the window writes no file.
    EXPECT_FALSE(fileExists()) << "ending saves nothing";
}

// fullFile() sets every value: title, text, every font field, colour 255, auto-close on and an
// interval of 2000 ms, so one tick ends the program.
TEST_F(WelcomeWindow, AppliesAFullFile) {
    writeFile(fullFile());
    start();
    EXPECT_EQ(welcomeWindow().caption(), "Hello");
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    EXPECT_EQ(message().font(), (Font{"Courier New", 20.5F, true, false, true, true}));
    EXPECT_EQ(message().foreColor(), 255);
    EXPECT_TRUE(closeTimer().enabled());
    EXPECT_EQ(closeTimer().interval(), 2000);

    tk.tick(closeTimer());
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
}

TEST_F(WelcomeWindow, AutoCloseOffKeepsTheWindowWhateverTheInterval) {
    auto lines = fullFile();
    // Index 11 is the file's twelfth line, the auto-close switch; with it false the timer stays
    // disabled even though the interval is non-zero.
    lines[11] = "#FALSE#";
    writeFile(lines);
    start();
    EXPECT_FALSE(closeTimer().enabled());
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

TEST_F(WelcomeWindow, IntervalIsReadWithTheUsersDecimalSeparator) {
    auto lines = fullFile();
    // The interval line is parsed with the fake toolkit's separator: with "," as the separator,
    // "1,5" is 1.5 seconds, which becomes 1500 ms.
    lines[12] = "\"1,5\"";
    writeFile(lines);
    tk.separator = ",";
    start();
    EXPECT_EQ(closeTimer().interval(), 1500);
}

// Sets the password lines (indices 9 and 10) and drops everything from the interval line onward.
// The window then keeps its design look, but the password is still read.
TEST_F(WelcomeWindow, PartialFileKeepsTheDesignButRemembersThePassword) {
    auto lines = fullFile();
    lines[9] = "\"true\"";
    lines[10] = "\"secret\"";
    lines.resize(12);
    writeFile(lines);
    start();
    EXPECT_EQ(welcomeWindow().caption(), "Welcome");
    EXPECT_EQ(message().caption(), designMessage);
    EXPECT_EQ(message().font(), designFont);
    EXPECT_EQ(closeTimer().interval(), 0);

    tk.inputAnswers.push_back("secret");
    clickSettings();
    // Exactly one prompt shows that the password gate ran. The pushed answer "secret" passes it,
    // so the settings then load.
    EXPECT_EQ(tk.prompts.size(), 1U) << "the password gate asks";
    EXPECT_TRUE(settingsLoaded());
}

// A value the window cannot take ends the load at its step: the steps
// before it stay applied, those after it do not run.
struct FailingValue {
    const char* name;
    // One-based line in the settings file; the test writes the value at index line - 1.
    int line;
    // Written as-is, so quoted values keep their quotes, as in the file.
    const char* value;
    Font font; // the label's font after the load
    int color; // and its colour
};
// Lets GoogleTest print a case by its name rather than its bytes.
void PrintTo(const FailingValue& c, std::ostream* os) {
    *os << c.name;
}

// The font when the size is refused: the name set before the size stays, and the size keeps its
// design value.
const Font sizeRefused{"Courier New", 14.25F};
const Font allApplied{"Courier New", 20.5F, true, false, true, true};

class WelcomeWindowFailingValue : public FormTest,
                                  public ::testing::WithParamInterface<FailingValue> {};

// Every step before the failing one stays applied, so caption and text are always set. The
// interval is never applied, so it stays 0 and a tick does not end the program.
TEST_P(WelcomeWindowFailingValue, EndsTheLoadAtItsStep) {
    const auto& c = GetParam();
    auto lines = fullFile();
    lines[c.line - 1] = c.value;
    writeFile(lines);
    start();
    EXPECT_EQ(welcomeWindow().caption(), "Hello");
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    EXPECT_EQ(message().font(), c.font);
    EXPECT_EQ(message().foreColor(), c.color);
    EXPECT_EQ(closeTimer().interval(), 0);
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

// A refused size stops the load before the colour, so the colour stays 0. A bad colour stops it
// after the whole font has been applied. A bad interval stops it after colour 255 has been
// applied. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, WelcomeWindowFailingValue,
    ::testing::Values(FailingValue{"FontSizeTheLabelRefuses", 4, "5000", sizeRefused, 0},
                      FailingValue{"ColourNotANumber", 9, "\"red\"", allApplied, 0},
                      FailingValue{"IntervalNotANumber", 13, "\"soon\"", allApplied, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeWindow, ClosingByTheFrameEndsTheProgram) {
    start();
    tk.closeByFrame(welcomeWindow());
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
    EXPECT_EQ(welcome->ending(), forms::Ending::closed);
}

TEST_F(WelcomeWindow, EscapeEndsTheSavedGreetingAsOkDoes) {
    start();
    tk.pressEscape(welcomeWindow());
    EXPECT_TRUE(tk.ended());
    EXPECT_EQ(welcome->ending(), forms::Ending::ok);
}

// A one-off message from a script: the saved file (fullFile: title "Hello",
// auto-close after 2 seconds) lends it its look alone, and stays as it was.
using OneOffMessage = FormTest;

// Each way of ending runs in its own FakeToolkit, so one program's end cannot touch the next.
TEST_F(OneOffMessage, TakesOnlyTheSavedLookAndTellsHowItEnded) {
    using forms::Ending;
    using toolkit::Window;
    using toolkit::fake::FakeToolkit;
    writeFile(fullFile());
    const std::string saved = fileBytes();
    const std::vector<std::tuple<std::string, std::function<void(FakeToolkit&, Window&)>, Ending>>
        ends{{"OK", [](FakeToolkit& t, Window& w) { t.click(t.button(w, "OK")); }, Ending::ok},
             {"Escape", [](FakeToolkit& t, Window& w) { t.pressEscape(w); }, Ending::closed},
             {"frame", [](FakeToolkit& t, Window& w) { t.closeByFrame(w); }, Ending::closed},
             {"timeout", [](FakeToolkit& t, Window& w) { t.tick(t.timer(w)); }, Ending::timedOut}};
    for (const auto& [name, end, ending] : ends) {
        FakeToolkit fake; // each end on a program of its own
        forms::WelcomeWindow f(fake, paths,
                               forms::OneOffMessage{.message = "Backup finished", .timeout = 1500});
        f.show();
        Window& w = fake.mainWindow();
        // A one-off message takes no title from the file: its caption stays empty unless a title
        // is given as an option.
        EXPECT_EQ(w.caption(), "");
        EXPECT_TRUE(fake.toldMessage(w));
        EXPECT_EQ(fake.label(w).caption(), "Backup finished");
        EXPECT_EQ(fake.label(w).font(), (Font{"Courier New", 20.5F, true, false, true, true}));
        EXPECT_EQ(fake.label(w).foreColor(), 255);
        EXPECT_EQ(fake.timer(w).interval(), 1500);
        // No menu commands, so the one-off cannot open settings.
        EXPECT_EQ(fake.menuCommands(w), 0U);
        end(fake, w);
        EXPECT_TRUE(fake.ended()) << name;
        EXPECT_EQ(f.ending(), ending) << name;
        // After every kind of ending the file's bytes match those read before the loop.
        EXPECT_EQ(fileBytes(), saved);
    }
    // The settings file is the only entry in its directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing written beside the file";
}

// Options given for the one-off override the saved look; the file's italic, underline and
// strikethrough values stay. With no timeout given, a tick does not end the program.
TEST_F(OneOffMessage, OptionsOverTheSavedLookAndNoTimeoutNeverEnds) {
    writeFile(fullFile());
    start(forms::OneOffMessage{.message = "m",
                               .title = "Script",
                               .fontName = "DejaVu Sans",
                               .fontSize = 30,
                               .bold = true,
                               .color = 0xFF901E});
    EXPECT_EQ(welcomeWindow().caption(), "Script");
    EXPECT_EQ(message().font(), (Font{"DejaVu Sans", 30, true, false, true, true}));
    EXPECT_EQ(message().foreColor(), 0xFF901E);
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended());
}

// Without a file the one-off takes the design font and still writes none.
TEST_F(OneOffMessage, WithoutASettingsFileTakesTheDesignLook) {
    start(forms::OneOffMessage{.message = "m"});
    EXPECT_EQ(message().font(), designFont);
    EXPECT_FALSE(fileExists());
}

} // namespace
} // namespace tests
