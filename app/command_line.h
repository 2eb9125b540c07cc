// The program's command line, answered before any window system is touched:
// --help and --version print to standard output, a mistake prints a short
// error and the usage to standard error. Qt's own options (-platform, -style,
// ...) pass through to the application object, which takes them out itself.
#pragma once

#include <optional>

namespace app {

// Exit statuses of the program.
inline constexpr int exitFailure = 1; // a failure reported in a message box, or no display
inline constexpr int exitUsage = 2;   // a mistake on the command line

// The exit status when the command line has been answered and the program
// should end at once; nothing when it should go on and open its window.
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace app
