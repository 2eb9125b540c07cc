// Policies' values and key files (policy.h).
#include "settings/policy.h"

#include "settings/settings.h"
#include "toolkit/look.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace settings {

namespace {

// An exact, case-sensitive match against the thirteen names in policyNames, so "Colour" is not a
// policy.
bool isPolicyName(std::string_view name) {
    return std::find(policyNames.begin(), policyNames.end(), name) != policyNames.end();
}

// A decimal number with '.', as the settings file's numbers are written.
bool isDecimal(std::string_view text, double& number) {
    // With chars_format::fixed, an exponent is not read. "1e2" stops at 'e', so stop differs from
    // end and the text is refused, as "14,25" is at its comma. A parsed "nan" is refused by
    // isfinite.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
    return !text.empty() && error == std::errc() && stop == end && std::isfinite(number);
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The key file's escapes in a value; false for one it does not know.
bool unescape(std::string_view raw, std::string& value) {
    // Cleared first, so the output holds only this value's text.
    value.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        // A backslash as the last character has nothing to escape and fails the whole value.
        if (++i == raw.size()) {
            return false;
        }
        switch (raw[i]) {
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case 'r':
            value += '\r';
            break;
        // Values are trimmed before they are unescaped, so "today\s" keeps the trailing space that
        // "today " would lose.
        case 's':
            value += ' ';
            break;
        case '\\':
            value += '\\';
            break;
        default:
            // Any other escape refuses the value: "C:\Fonts" fails at \F.
            return false;
        }
    }
    return true;
}

// Spaces and tabs go from both ends. A CR goes only from the end, which takes the CR of a CRLF
// line along with any blanks before it.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (blank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string policyValueProblem(std::string_view name, std::string_view text) {
    double number = 0;
    if (name == "Message" || name == "TitleBarText" || name == "FontName") {
        // Free text has only a length bound: exactly maxFileSize bytes passes, one byte more does
        // not.
        if (text.size() > maxFileSize) {
            return "longer than the settings file's limit of " + std::string(maxFileSizeText);
        }
        return {};
    }
    if (name == "FontSize") {
        return isDecimal(text, number) && toolkit::isFontSize(static_cast<float>(number))
                   ? std::string()
                   : "not a size in points above 0 and up to " +
                         std::to_string(static_cast<int>(toolkit::maxFontSize));
    }
    if (name == "FontBold" || name == "FontItalic" || name == "FontUnderline" ||
        name == "FontStrikethrough" || name == "AutoClose") {
        return text == "0" || text == "1" ? std::string() : "neither 0 nor 1";
    }
    if (name == "TextColour") {
        // Seven characters: '#' then six hex digits in either case, so "#00a0FF" passes and
        // "#00A0F" or "#00A0FG" do not.
        return text.size() == 7 && text[0] == '#' &&
                       std::all_of(text.begin() + 1, text.end(), isHexDigit)
                   ? std::string()
                   : "not a colour as #RRGGBB";
    }
    if (name == "AutoCloseSeconds") {
        try {
            // intervalMilliseconds is called only for its range check. Its result is dropped, and
            // a ValueError becomes the range message. A text it accepts must still be a fixed
            // decimal, so the two failures give different reasons.
            intervalMilliseconds(Value(std::string(text)), ".");
            return isDecimal(text, number) ? std::string() : "not a decimal number with '.'";
        } catch (const ValueError&) {
            return "not a number of seconds from 0 to " + secondsText(maxIntervalMilliseconds, ".");
        }
    }
    if (name == "Password") {
        // Only the prefix and the absence of spaces, tabs, CR and LF are checked here, so
        // "$argon2id$v=19 m" fails on its space. Empty means no password.
        return text.empty() || (text.starts_with("$argon2id$") &&
                                text.find_first_of(" \t\r\n") == std::string_view::npos)
                   ? std::string()
                   : "not a hash as tarvelin --hash-password prints it";
    }
    if (name == "SettingsDialog") {
        return text == "enabled" || text == "disabled" ? std::string()
                                                       : "neither enabled nor disabled";
    }
    return "not a policy's name";
}

void addPolicyKeyFile(std::string_view text, const std::string& source, Policies& into) {
    bool inPolicy = false;
    // Counts every physical line, blank and comment lines too, so each source names the file's own
    // line number.
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // Drops the line and its '\n'. For a last line without '\n', find gave npos, clamped
        // above, and the clamp here keeps the removal within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::string where = source + ":" + std::to_string(++number);
        // The '#' test runs after trimming, so an indented comment counts too. A '#' later in the
        // line, as in TextColour=#FF0000, is part of the value.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any header opens or closes the group. Only the exact "[Policy]" turns reading on;
            // each other header is reported once, and its Name=Value lines are then skipped
            // without a reason of their own.
            inPolicy = line == "[Policy]";
            if (!inPolicy) {
                into.ignored.push_back({where, "a group other than [Policy]"});
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        // Checked before the group, so a line without '=' is reported whichever group it stands
        // in.
        if (equals == std::string_view::npos) {
            into.ignored.push_back({where, "not a Name=Value line"});
            continue;
        }
        if (!inPolicy) {
            continue; // the group's line said why
        }
        // Split at the first '=', so a value may itself hold '='. The name is trimmed, so "Message
        // = x" works.
        const std::string name(trimmed(line.substr(0, equals)));
        std::string value;
        std::string problem;
        if (!isPolicyName(name)) {
            problem = "not a policy's name";
        } else if (!unescape(trimmed(line.substr(equals + 1)), value)) {
            problem = "an escape other than \\n \\t \\r \\s \\\\";
        } else {
            problem = policyValueProblem(name, value);
        }
        if (problem.empty()) {
            // Assignment replaces an earlier value of the same name along with its source:
            // FontSize=12 followed later by FontSize=14.25 leaves 14.25.
            into.values[name] = {std::move(value), where};
        } else {
            // The reason is prefixed with the name, as in "Colour: not a policy's name".
            into.ignored.push_back({where, problem.insert(0, name + ": ")});
        }
    }
}

} // namespace settings
