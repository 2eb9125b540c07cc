#include "app/exit_status.h"

namespace app {

int exitStatus(toolkit::Outcome outcome, const forms::WelcomeWindow& welcome) {
    if (outcome == toolkit::Outcome::failed) {
        return exitFailure;
    }
    if (!welcome.showsOneOff()) {
        return exitOk;
    }
    switch (welcome.ending()) {
    case forms::Ending::ok:
        return exitOk;
    case forms::Ending::closed:
        return exitClosed;
    case forms::Ending::timedOut:
        return exitTimeout;
    }
    return exitOk;
}

} // namespace app
