// The program's exit statuses, every one of them here, and the one it gives
// once its window's run has ended. --help (command_line.cpp), the manual page
// (desktop/tarvelin.1.in, EXIT STATUS) and the README tell users this same
// table; the test exit_statuses (check_exit_statuses.py) holds them to it.
#pragma once

#include "forms/one_off_message.h"

namespace app {

// Those of a one-off message are those that scripts know from other message
// programs.
inline constexpr int exitOk = 0;      // OK, every end of the saved greeting, --help, --version
inline constexpr int exitClosed = 1;  // a one-off message closed without OK
inline constexpr int exitUsage = 2;   // a mistake on the command line
inline constexpr int exitFailure = 3; // no display to open the window on, or a failed handler
inline constexpr int exitTimeout = 5; // a one-off message closed by its timeout

// The exit status once the window's run has ended: a failed run (a handler
// failed), every end of the saved greeting, or how a one-off message was
// closed.
int exitStatus(bool runFailed, bool oneOff, forms::Ending ending);

} // namespace app
