// Starting the Qt toolkit on the user's display. Qt ends a program whose
// display does not answer with an abort and a core dump; the program instead
// ends with one line on standard error and its own exit status.
#pragma once

#include "toolkit/qt/qt_toolkit.h"

#include <memory>

namespace app {

// The toolkit on the display, or no return: with no display to open the
// window on, the program ends with exitFailure.
std::unique_ptr<toolkit::qt::QtToolkit> startQtToolkit(int& argc, char** argv);

} // namespace app
