// The program's exit status for each way its window's run ends. How the
// window reports its ending is the welcome window's tests'; a failed run,
// the toolkit contract's.
#include "app/exit_status.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using forms::Ending;

struct Case {
    const char* name;
    bool runFailed;
    bool oneOff;
    Ending ending;
    int status;
};

class ExitStatus : public ::testing::TestWithParam<Case> {};

TEST_P(ExitStatus, FollowsHowTheRunEnded) {
    const Case& c = GetParam();
    EXPECT_EQ(app::exitStatus(c.runFailed, c.oneOff, c.ending), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    ::testing::Values(Case{"SavedGreetingOk", false, false, Ending::ok, app::exitOk},
                      Case{"SavedGreetingClosed", false, false, Ending::closed, app::exitOk},
                      Case{"SavedGreetingTimedOut", false, false, Ending::timedOut, app::exitOk},
                      Case{"SavedGreetingFailure", true, false, Ending::ok, app::exitFailure},
                      Case{"OneOffOk", false, true, Ending::ok, app::exitOk},
                      Case{"OneOffClosed", false, true, Ending::closed, app::exitClosed},
                      Case{"OneOffTimedOut", false, true, Ending::timedOut, app::exitTimeout},
                      Case{"OneOffFailure", true, true, Ending::closed, app::exitFailure}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
