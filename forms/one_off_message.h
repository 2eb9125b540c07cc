// What the welcome window and the program's start share as plain values: a
// message given on the command line, and how the window ended the program.
// The command line fills the one and the exit status reads the other with no
// window in sight.
#pragma once

#include "toolkit/look.h"

#include <optional>
#include <string>

namespace forms {

// A message given on the command line, shown once instead of the saved
// greeting. The look left out keeps the saved look.
struct OneOffMessage {
    std::string message{};
    std::string title{};
    int timeout = 0; // milliseconds, 0: never
    std::optional<std::string> fontName{};
    std::optional<float> fontSize{};
    bool bold = false; // true: bold whatever was saved
    std::optional<toolkit::Color> color{};
};

// How the window ended the program.
enum class Ending {
    ok,      // its OK button (Enter, Space; Escape on the saved greeting)
    closed,  // its frame, or Escape on a one-off message
    timedOut // its close timer
};

} // namespace forms
