// The program's command line, one parser for Linux and Windows, answered
// before any window opens: --help and --version, a one-off message with its
// look and timeout, or nothing (the saved greeting). The window toolkit's own
// options (Qt's -platform, -style, ...) pass through untouched, to be taken
// out by the toolkit itself.
#pragma once

#include "app/exit_status.h"
#include "forms/one_off_message.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

using forms::OneOffMessage;

// What each system's program brings to the command line.
struct Conventions {
    std::string_view programName{};
    std::string_view settingsFile{}; // where the saved greeting lives, for --help
    // The toolkit's own options, with and without a value; they may begin with
    // one dash or two, where the program's own begin with two.
    std::span<const std::string_view> toolkitOptions{};
    std::span<const std::string_view> toolkitFlags{};
    // Standard input's bytes as UTF-8.
    std::string (*decodeInput)(std::string bytes) = nullptr;
};

// The program ends at once: the text goes to standard output with status 0,
// else to standard error.
struct Answer {
    int status = exitOk;
    std::string text;
};

// The program goes on to open its window: the saved greeting, or a one-off
// message.
struct WindowToOpen {
    std::optional<OneOffMessage> oneOff;
    // The toolkit's options as it reads them, each value a separate argument.
    std::vector<std::string> toolkitArguments;
};

// `arguments` without the program's name. `--message -` reads the message
// from `input`, up to the settings file's size limit.
std::variant<Answer, WindowToOpen> parseCommandLine(const std::vector<std::string>& arguments,
                                                    const Conventions& conventions,
                                                    std::FILE* input);

} // namespace app
