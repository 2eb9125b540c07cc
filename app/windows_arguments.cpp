#include "app/windows_arguments.h"

namespace app {

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// How many times `c` comes in a row from `at` on.
std::size_t runOf(std::wstring_view line, std::size_t at, wchar_t c) {
    const std::size_t end = line.find_first_not_of(c, at);
    return (end == line.npos ? line.size() : end) - at;
}

} // namespace

std::vector<std::wstring> splitWindowsCommandLine(std::wstring_view line) {
    std::vector<std::wstring> argv;
    if (line.empty()) {
        return argv;
    }
    // The program's name is a path, where a backslash is only a separator:
    // quoted up to the next quote, else up to the next blank.
    std::size_t at = 0;
    if (line[0] == L'"') {
        const std::size_t end = line.find(L'"', 1);
        argv.emplace_back(line.substr(1, end == line.npos ? line.npos : end - 1));
        at = end == line.npos ? line.size() : end + 1;
    } else {
        while (at < line.size() && !isBlank(line[at])) {
            ++at;
        }
        argv.emplace_back(line.substr(0, at));
    }

    std::wstring argument;
    bool inArgument = false; // "" is an argument of its own; blanks are none
    bool quoted = false;
    while (at < line.size()) {
        const wchar_t c = line[at];
        if (isBlank(c) && !quoted) {
            if (inArgument) {
                argv.push_back(std::move(argument));
                argument.clear();
                inArgument = false;
            }
            ++at;
            continue;
        }
        inArgument = true;
        if (c == L'\\') {
            // Backslashes are literal unless a quote follows them: then they
            // are halved, and an odd one left over makes the quote literal.
            const std::size_t backslashes = runOf(line, at, L'\\');
            at += backslashes;
            if (at < line.size() && line[at] == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                    ++at;
                }
            } else {
                argument.append(backslashes, L'\\');
            }
        } else if (c == L'"') {
            // A run of quotes opens and closes quoting in turn, and every
            // third quote, counting the open quote it may close, is a literal
            // one: "" inside quotes is a quote, and quoting ends there.
            const std::size_t quotes = runOf(line, at, L'"');
            at += quotes;
            const std::size_t run = quotes + (quoted ? 1 : 0);
            argument.append(run / 3, L'"');
            quoted = run % 3 == 1;
        } else {
            argument += c;
            ++at;
        }
    }
    if (inArgument) {
        argv.push_back(std::move(argument));
    }
    return argv;
}

} // namespace app
