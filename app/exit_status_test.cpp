// The program's exit status for each way its window's run ends, on the fake
// toolkit.
#include "app/exit_status.h"
#include "settings/test_dir.h"
#include "toolkit/fake/fake_toolkit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

enum class Act { ok, frame, timer, failure };

struct Case {
    const char* name;
    bool oneOff;
    Act act;
    int status;
};

class ExitStatus : public ::testing::TestWithParam<Case> {
  protected:
    ~ExitStatus() override { std::filesystem::remove_all(dir); }

    // No settings file: the saved greeting's close timer never fires.
    std::filesystem::path dir = settings::test::makeTempDir();
    toolkit::fake::FakeToolkit tk;
};

TEST_P(ExitStatus, FollowsHowTheRunEnded) {
    const Case& c = GetParam();
    std::optional<forms::OneOffMessage> oneOff;
    if (c.oneOff) {
        oneOff = forms::OneOffMessage{.message = "Hi", .timeout = 1000};
    }
    settings::Paths paths;
    paths.own = (dir / "tarvelin.dat").string();
    forms::WelcomeWindow welcome(tk, paths, oneOff);
    welcome.show();
    toolkit::Window& window = tk.mainWindow();
    switch (c.act) {
    case Act::ok:
        tk.click(tk.button(window, "OK"));
        break;
    case Act::frame:
        tk.closeByFrame(window);
        break;
    case Act::timer:
        tk.tick(tk.timer(window));
        break;
    case Act::failure:
        tk.later([] { throw std::runtime_error("Something broke"); });
        break;
    }
    EXPECT_EQ(app::exitStatus(tk.run(), welcome), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    ::testing::Values(Case{"SavedGreetingOk", false, Act::ok, app::exitOk},
                      Case{"SavedGreetingFrame", false, Act::frame, app::exitOk},
                      Case{"SavedGreetingFailure", false, Act::failure, app::exitFailure},
                      Case{"OneOffOk", true, Act::ok, app::exitOk},
                      Case{"OneOffFrame", true, Act::frame, app::exitClosed},
                      Case{"OneOffTimeout", true, Act::timer, app::exitTimeout},
                      Case{"OneOffFailure", true, Act::failure, app::exitFailure}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
