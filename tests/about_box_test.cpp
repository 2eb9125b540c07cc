// The about box and how it pauses the welcome window's closing, also while
// the settings dialog decides about closing.
#include "tests/form_fixture.h"

#include <vector>

namespace tests {
namespace {

class AboutBox : public FormTest {
  protected:
    // Starts with auto-close On after 2 seconds.
    void startWithTimer() {
        // The full file is written before start() so the program reads it on starting; the check
        // confirms the timer runs before any step.
        writeFile(fullFile());
        start();
        EXPECT_TRUE(closeTimer().enabled());
    }
};

// The name label's caption and font must match exactly, while the credits need only contain the
// phrase.
TEST_F(AboutBox, ShowsItsDesign) {
    start();
    const AboutView a = openAbout();
    EXPECT_TRUE(a.window.visible());
    EXPECT_TRUE(tk.toldMessage(a.window)) << "spoken whole, as a message box";
    EXPECT_EQ(a.nameLabel.caption(), "Tarvelin");
    EXPECT_EQ(a.nameLabel.font(), (toolkit::Font{"Jester", 15.75F}));
    EXPECT_NE(a.creditsLabel.caption().find("Tarvelin contributors"), std::string::npos);
}

TEST_F(AboutBox, AboutWhileOpenOnlyBringsItForward) {
    startWithTimer();
    const AboutView a = openAbout();
    // Both calls must give the same window object, and two windows created in all means the second
    // call made no new about box.
    EXPECT_EQ(&openAbout().window, &a.window);
    EXPECT_EQ(tk.windowsCreated, 2);
}

// ---- Orders of the about box and the settings dialog ----------------------------

// What the user does; the settings dialog's OK leaves On with 3 seconds or
// Off, and Settings alone opens the dialog through the gate.
enum class Act { About, AboutOk, AboutByFrame, Settings, SettingsOkOn, SettingsOkOff };

struct Step {
    Act act;
    // The two fields are the expected timer state right after the step's act.
    bool closes;  // whether the close timer runs afterwards
    int interval; // and its interval
};

struct Order {
    const char* name;
    std::vector<Step> steps;
};
// GoogleTest uses this to print a parameter as its name in failure messages.
void PrintTo(const Order& c, std::ostream* os) {
    *os << c.name;
}

class AboutBoxOrder : public AboutBox, public ::testing::WithParamInterface<Order> {
  protected:
    // Each act goes through the toolkit double; both ways of closing the about box also expect it
    // to be unloaded.
    void play(Act act) {
        switch (act) {
        case Act::About:
            openAbout();
            break;
        case Act::AboutOk:
            tk.click(aboutBox().okButton);
            EXPECT_FALSE(aboutLoaded()) << "unloaded";
            break;
        case Act::AboutByFrame:
            tk.closeByFrame(aboutBox().window);
            EXPECT_FALSE(aboutLoaded()) << "unloaded";
            break;
        case Act::Settings:
            clickSettings();
            break;
        case Act::SettingsOkOn:
        // Both OK acts type 3; the table shows the interval becoming 3000 only when the dialog is
        // left On, while Off keeps the interval it had.
        case Act::SettingsOkOff: {
            const SettingsView d = openDialog();
            tk.click(act == Act::SettingsOkOn ? d.autoCloseOn : d.autoCloseOff);
            tk.type(d.intervalText, "3");
            tk.click(d.okButton);
            // An ASSERT in this helper only returns from play, so the calling test goes on to its
            // next checks.
            ASSERT_FALSE(d.window.visible()) << "saved";
            break;
        }
        }
    }
};

// Starting with auto-close On after 2 seconds. While an about box is open the
// program never closes by itself; its OK runs the close timer's full interval
// if it ran before or the dialog's last OK turned it on, and unloads it; its
// frame leaves the timer stopped.
TEST_P(AboutBoxOrder, ClosesOnlyWithNoAboutBoxOpen) {
    startWithTimer();
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        // Failures are labelled with the 1-based step number.
        SCOPED_TRACE("step " + std::to_string(i + 1));
        play(step.act);
        EXPECT_EQ(closeTimer().enabled(), step.closes);
        EXPECT_EQ(closeTimer().interval(), step.interval);
        // Even when the timer is expected stopped, it is ticked anyway, and the program must not
        // end.
        if (!step.closes) {
            tk.tick(closeTimer());
            ASSERT_FALSE(tk.ended());
        }
    }
    // Only the last step's expected state decides whether a final tick must end the program
    // without failure.
    if (GetParam().steps.back().closes) {
        tk.tick(closeTimer());
        EXPECT_TRUE(tk.ended());
        EXPECT_FALSE(tk.failed());
    }
}

// Each order's name becomes its test name, so names must be unique and use only letters, digits
// and underscores. As an example, in AboutClosedByFrameThenSettingsOkOn the dialog's OK sets 3000
// but the timer stays stopped while the about box is open, closing by the frame leaves it stopped,
// and only the next OK with On starts it.
INSTANTIATE_TEST_SUITE_P(Table, AboutBoxOrder,
                         ::testing::Values(Order{"AboutThenSettingsOkOn",
                                                 {{Act::About, false, 2000},
                                                  {Act::SettingsOkOn, false, 3000},
                                                  {Act::AboutOk, true, 3000}}},
                                           Order{"AboutThenSettingsOkOff",
                                                 {{Act::About, false, 2000},
                                                  {Act::SettingsOkOff, false, 2000},
                                                  {Act::AboutOk, false, 2000}}},
                                           Order{"AboutThenSettingsOkOnThenOff",
                                                 {{Act::About, false, 2000},
                                                  {Act::SettingsOkOn, false, 3000},
                                                  {Act::SettingsOkOff, false, 3000},
                                                  {Act::AboutOk, false, 3000}}},
                                           Order{"OffThenAboutThenSettingsOkOn",
                                                 {{Act::SettingsOkOff, false, 2000},
                                                  {Act::About, false, 2000},
                                                  {Act::SettingsOkOn, false, 3000},
                                                  {Act::AboutOk, true, 3000}}},
                                           Order{"SettingsOkOnThenAbout",
                                                 {{Act::SettingsOkOn, true, 3000},
                                                  {Act::About, false, 3000},
                                                  {Act::AboutOk, true, 3000}}},
                                           Order{"SettingsOkOffThenAbout",
                                                 {{Act::SettingsOkOff, false, 2000},
                                                  {Act::About, false, 2000},
                                                  {Act::AboutOk, false, 2000}}},
                                           Order{"AboutTwice",
                                                 {{Act::About, false, 2000},
                                                  {Act::About, false, 2000},
                                                  {Act::AboutOk, true, 2000}}},
                                           Order{"AboutAgainAfterItsOk",
                                                 {{Act::About, false, 2000},
                                                  {Act::AboutOk, true, 2000},
                                                  {Act::About, false, 2000},
                                                  {Act::AboutOk, true, 2000}}},
                                           Order{"AboutThenTheGateThenAboutOk",
                                                 {{Act::About, false, 2000},
                                                  {Act::Settings, false, 2000},
                                                  {Act::AboutOk, true, 2000}}},
                                           Order{"AboutClosedByFrameThenSettingsOkOn",
                                                 {{Act::About, false, 2000},
                                                  {Act::SettingsOkOn, false, 3000},
                                                  {Act::AboutByFrame, false, 3000},
                                                  {Act::SettingsOkOn, true, 3000}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tests
