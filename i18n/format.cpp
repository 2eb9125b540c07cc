/*
 * Fills a translated pattern with its arguments, one pass over the pattern, either in order (%s)
 * or by position (%N$s). Anything it cannot fill is copied unchanged.
 */
#include "i18n/translate.h"

#include <cstddef>

namespace i18n {

std::string format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A lone '%' at the very end is copied as it is.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        std::size_t at = i + 1;
        if (pattern[at] == '%') {
            out += '%';
            i = at;
            continue;
        }
        std::size_t chosen = next;
        std::size_t number = 0;
        std::size_t digits = at;
        while (digits < pattern.size() && pattern[digits] >= '0' && pattern[digits] <= '9') {
            number = number * 10 + static_cast<std::size_t>(pattern[digits] - '0');
            ++digits;
        }
        // A positional number must be at least 1 and end with '$'. It picks arguments[number-1]
        // and leaves the sequential counter alone. Any other '%' uses up the next sequential slot.
        if (digits > at && digits < pattern.size() && pattern[digits] == '$' && number > 0) {
            chosen = number - 1;
            at = digits + 1;
        } else {
            ++next;
        }
        // Example: in "%4$s" with three arguments, chosen is 3, which is out of range. So the '%'
        // is kept and "4$s" is copied by the next steps.
        if (at < pattern.size() && pattern[at] == 's' && chosen < arguments.size()) {
            out += arguments.begin()[chosen];
            i = at;
        } else {
            // Not a directive this function knows: kept as written.
            out += '%';
        }
    }
    return out;
}

} // namespace i18n
