// The about box and how it pauses the welcome window's close timer.
#include "forms/about_box.h"
#include "tests/form_fixture.h"

namespace tests {
namespace {

class AboutBox : public FormTest {
  protected:
    // Starts with auto-close On after 2 seconds.
    forms::WelcomeWindow& startWithTimer() {
        writeFile(fullFile());
        auto& f = start();
        EXPECT_TRUE(f.closeTimer.enabled());
        return f;
    }
    forms::AboutBox& openAbout() {
        tk.click(welcome->aboutCommand);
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
    EXPECT_TRUE(a.pausedTheTimer);
    EXPECT_FALSE(f.closeTimer.enabled());
    tk.tick(f.closeTimer);
    EXPECT_FALSE(tk.ended()) << "no close while the about box is open";

    tk.click(a.okButton);
    EXPECT_FALSE(f.aboutBox) << "unloaded";
    EXPECT_TRUE(f.closeTimer.enabled());
    EXPECT_EQ(f.closeTimer.interval(), 2000);
    tk.tick(f.closeTimer);
    EXPECT_TRUE(tk.ended());
}

TEST_F(AboutBox, LeavesADisabledTimerDisabled) {
    auto& f = start();
    f.closeTimer.setEnabled(false);
    auto& a = openAbout();
    EXPECT_FALSE(a.pausedTheTimer);
    tk.click(a.okButton);
    EXPECT_FALSE(f.closeTimer.enabled());
}

TEST_F(AboutBox, OkResumesTheTimerEvenAfterTheSettingsGateStoppedIt) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    tk.click(f.settingsCommand);
    ASSERT_TRUE(f.settingsDialog);
    tk.click(a.okButton);
    EXPECT_TRUE(f.closeTimer.enabled());
}

TEST_F(AboutBox, ClosingByTheFrameDoesNotResumeTheTimer) {
    auto& f = startWithTimer();
    tk.closeByFrame(*openAbout().window);
    EXPECT_FALSE(f.aboutBox);
    EXPECT_FALSE(f.closeTimer.enabled());
    EXPECT_FALSE(tk.ended());
}

TEST_F(AboutBox, AboutWhileOpenOnlyBringsItForward) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    f.closeTimer.setEnabled(false); // as the settings gate would
    auto& again = openAbout();
    EXPECT_EQ(&again, &a);
    EXPECT_TRUE(again.pausedTheTimer) << "the load does not run again";
    EXPECT_EQ(tk.windowsCreated, 2);
}

} // namespace
} // namespace tests
