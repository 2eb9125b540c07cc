/*
 * Turns how the window's run ended into an exit status: a failed run first, then 0 for the saved
 * greeting, then the one-off message's ending.
 */
#include "app/exit_status.h"

namespace app {

int exitStatus(bool runFailed, bool oneOff, forms::Ending ending) {
    if (runFailed) {
        return exitFailure;
    }
    if (!oneOff) {
        return exitOk;
    }
    switch (ending) {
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
