// The about box and how it pauses the welcome window's closing, also while
// the settings dialog decides about closing.
#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "tests/form_fixture.h"

#include <vector>

namespace tests {
namespace {

class AboutBox : public FormTest {
  protected:
    // Starts with auto-close On after 2 seconds.
    forms::WelcomeWindow& startWithTimer() {
        writeFile(fullFile());
        auto& f = start();
        EXPECT_TRUE(closeTimer().enabled());
        return f;
    }
    forms::AboutBox& openAbout() {
        tk.click(*welcome->aboutCommand);
        return *welcome->aboutBox;
    }
};

TEST_F(AboutBox, ShowsItsDesign) {
    start();
    auto& a = openAbout();
    EXPECT_EQ(a.window->caption(), "Tarvelin");
    EXPECT_TRUE(a.window->visible());
    EXPECT_EQ(a.nameLabel.caption(), "Tarvelin");
    EXPECT_EQ(a.nameLabel.font(), (toolkit::Font{"Jester", 15.75F}));
    EXPECT_NE(a.creditsLabel.caption().find("Tarvelin contributors"), std::string::npos);
}

TEST_F(AboutBox, PausesTheRunningTimerAndOkResumesItsFullInterval) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    EXPECT_FALSE(closeTimer().enabled());
    tk.tick(closeTimer());
    EXPECT_FALSE(tk.ended()) << "no close while the about box is open";

    tk.click(a.okButton);
    EXPECT_FALSE(f.aboutBox) << "unloaded";
    EXPECT_TRUE(closeTimer().enabled());
    EXPECT_EQ(closeTimer().interval(), 2000);
    tk.tick(closeTimer());
    EXPECT_TRUE(tk.ended());
}

TEST_F(AboutBox, LeavesADisabledTimerDisabled) {
    auto lines = fullFile();
    lines[11] = "#FALSE#";
    writeFile(lines);
    start();
    tk.click(openAbout().okButton);
    EXPECT_FALSE(closeTimer().enabled());
}

TEST_F(AboutBox, OkResumesTheTimerEvenAfterTheSettingsGateStoppedIt) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    tk.click(*f.settingsCommand);
    ASSERT_TRUE(f.settingsDialog);
    tk.click(a.okButton);
    EXPECT_TRUE(closeTimer().enabled());
}

TEST_F(AboutBox, ClosingByTheFrameDoesNotResumeTheTimer) {
    auto& f = startWithTimer();
    tk.closeByFrame(*openAbout().window);
    EXPECT_FALSE(f.aboutBox);
    EXPECT_FALSE(closeTimer().enabled());
    EXPECT_FALSE(tk.ended());
}

TEST_F(AboutBox, AboutWhileOpenOnlyBringsItForward) {
    startWithTimer();
    auto& a = openAbout();
    EXPECT_EQ(&openAbout(), &a);
    EXPECT_EQ(tk.windowsCreated, 2);
}

// ---- Orders of the about box and the settings dialog ----------------------------

// What the user does; the settings dialog's OK leaves On with 3 seconds or
// Off, and Settings alone opens the dialog through the gate.
enum class Act { About, AboutOk, AboutByFrame, Settings, SettingsOkOn, SettingsOkOff };

struct Step {
    Act act;
    bool closes;  // whether the close timer runs afterwards
    int interval; // and its interval
};

struct Order {
    const char* name;
    std::vector<Step> steps;
};
void PrintTo(const Order& c, std::ostream* os) {
    *os << c.name;
}

class AboutBoxOrder : public AboutBox, public ::testing::WithParamInterface<Order> {
  protected:
    void play(Act act) {
        switch (act) {
        case Act::About:
            openAbout();
            break;
        case Act::AboutOk:
            tk.click(welcome->aboutBox->okButton);
            break;
        case Act::AboutByFrame:
            tk.closeByFrame(*welcome->aboutBox->window);
            break;
        case Act::Settings:
            tk.click(*welcome->settingsCommand);
            break;
        case Act::SettingsOkOn:
        case Act::SettingsOkOff: {
            tk.click(*welcome->settingsCommand);
            auto& d = *welcome->settingsDialog;
            tk.click(act == Act::SettingsOkOn ? d.autoCloseOn : d.autoCloseOff);
            tk.type(d.intervalText, "3");
            tk.click(d.okButton);
            ASSERT_FALSE(d.window->visible()) << "saved";
            break;
        }
        }
    }
};

// Starting with auto-close On after 2 seconds. While an about box is open the
// program never closes by itself; its OK follows the dialog's last OK.
TEST_P(AboutBoxOrder, ClosesOnlyWithNoAboutBoxOpen) {
    startWithTimer();
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        play(step.act);
        EXPECT_EQ(closeTimer().enabled(), step.closes);
        EXPECT_EQ(closeTimer().interval(), step.interval);
        if (!step.closes) {
            tk.tick(closeTimer());
            ASSERT_FALSE(tk.ended());
        }
    }
    if (GetParam().steps.back().closes) {
        tk.tick(closeTimer());
        EXPECT_TRUE(tk.ended());
        EXPECT_FALSE(tk.failed());
    }
}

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
