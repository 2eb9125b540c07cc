// The about box and how it pauses the welcome window's close timer.
#include "forms/about_box.h"
#include "tests/form_fixture.h"

namespace tests {
namespace {

class AboutBox : public FormTest {
  protected:
    // Starts with auto-close On after 2 seconds.
    forms::Form1& startWithTimer() {
        writeFile(fullFile());
        auto& f = start();
        EXPECT_TRUE(f.Timer1.enabled());
        return f;
    }
    forms::Form3& openAbout() {
        tk.click(form1->mnuAbout);
        return *form1->form3;
    }
};

TEST_F(AboutBox, ShowsItsDesign) {
    start();
    auto& a = openAbout();
    EXPECT_EQ(a.window->caption(), "Tarvelin");
    EXPECT_TRUE(a.window->visible());
    EXPECT_EQ(a.Label1.caption(), "Tarvelin");
    EXPECT_EQ(a.Label1.font(), (toolkit::Font{"Jester", 15.75F}));
    EXPECT_NE(a.Label2.caption().find("Tarvelin contributors"), std::string::npos);
}

TEST_F(AboutBox, PausesTheRunningTimerAndOkResumesItsFullInterval) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    EXPECT_EQ(a.timerWasOn, 1);
    EXPECT_FALSE(f.Timer1.enabled());
    tk.tick(f.Timer1);
    EXPECT_FALSE(tk.ended) << "no close while the about box is open";

    tk.click(a.Command1);
    EXPECT_FALSE(f.form3) << "unloaded";
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_EQ(f.Timer1.interval(), 2000);
    tk.tick(f.Timer1);
    EXPECT_TRUE(tk.ended);
}

TEST_F(AboutBox, LeavesADisabledTimerDisabled) {
    auto& f = start();
    f.Timer1.setEnabled(false);
    auto& a = openAbout();
    EXPECT_EQ(a.timerWasOn, 0);
    tk.click(a.Command1);
    EXPECT_FALSE(f.Timer1.enabled());
}

TEST_F(AboutBox, OkResumesTheTimerEvenAfterTheSettingsGateStoppedIt) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    tk.click(f.mnuChange);
    ASSERT_TRUE(f.form2);
    tk.click(a.Command1);
    EXPECT_TRUE(f.Timer1.enabled());
}

TEST_F(AboutBox, ClosingByTheFrameDoesNotResumeTheTimer) {
    auto& f = startWithTimer();
    tk.closeByFrame(*openAbout().window);
    EXPECT_FALSE(f.form3);
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(tk.ended);
}

TEST_F(AboutBox, AboutWhileOpenOnlyBringsItForward) {
    auto& f = startWithTimer();
    auto& a = openAbout();
    f.Timer1.setEnabled(false); // as the settings gate would
    auto& again = openAbout();
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(again.timerWasOn, 1) << "the load does not run again";
    EXPECT_EQ(tk.windowsCreated, 2);
}

} // namespace
} // namespace tests
