// Starting the Qt toolkit on the user's display, with the options Qt takes
// from the command line. Qt ends a program whose display does not answer
// with an abort and a core dump; the program instead ends with one line on
// standard error and its own exit status.
#pragma once

#include "toolkit/qt/qt_toolkit.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The options that Qt takes out of the arguments itself, with a value and
// without; the command line passes them through.
extern const std::span<const std::string_view> qtOptions;
extern const std::span<const std::string_view> qtFlags;

// The toolkit on the display, given the program's name and Qt's options as
// the command line passed them through, or no return: with no display to open
// the window on, the program ends with exitFailure.
std::unique_ptr<toolkit::qt::QtToolkit> startQtToolkit(const char* programName,
                                                       const std::vector<std::string>& qtArguments);

} // namespace app
