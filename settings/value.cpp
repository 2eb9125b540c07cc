// Values and their conversions. Every conversion is independent of the
// locale: the caller names the decimal separator where a user's text is read.
#include "settings/value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace settings {

namespace {

// Only the ASCII digits 0 to 9 count, whatever the locale, so any other digit character makes
// parseNumber reject the text.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only space and tab are blanks here; a newline or any other whitespace stays in the text and
// makes parsing fail.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Fixed notation of a double needs at most about 330 characters (the smallest
// subnormal has 324 digits after the point).
template <typename Float> std::string formatFloat(Float value) {
    // Zero is answered before to_chars, and since -0.0 == 0 holds, negative zero also comes out as
    // "0".
    if (value == 0) {
        return "0";
    }
    std::array<char, 400> buffer{};
    // Without a precision, to_chars gives the shortest digits that read back as the same value,
    // here always without an exponent, so 1e21 gives "1000000000000000000000".
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed);
    if (ec != std::errc()) {
        return "0"; // cannot happen with this buffer
    }
    return {buffer.data(), ptr};
}

} // namespace

// The result is a view into the caller's text; an all-blank text gives an empty view.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The sizes are compared first because the three-iterator std::equal reads as many characters of b
// as a has; only A to Z are folded, so other letters must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// One pass reads sign, integer digits, separator and fraction, then exponent, and rebuilds a
// canonical text for from_chars; for example "-1,5e2" with separator "," gives intDigits "1",
// fracDigits "5", expDigits "2", canonical "-1.5e2", and -150.
std::optional<double> parseNumber(std::string_view s, std::string_view separator) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t intStart = i;
    while (i < n && isDigit(s[i])) {
        ++i;
    }
    const std::string_view intDigits = s.substr(intStart, i - intStart);
    std::string_view fracDigits;
    // An empty separator allows no fraction at all; a separator of several characters must match
    // exactly.
    if (!separator.empty() && s.substr(i).starts_with(separator)) {
        i += separator.size();
        const std::size_t fracStart = i;
        while (i < n && isDigit(s[i])) {
            ++i;
        }
        fracDigits = s.substr(fracStart, i - fracStart);
    }
    // A sign or separator alone is rejected, while "5." and ".5" are accepted because one side has
    // digits.
    if (intDigits.empty() && fracDigits.empty()) {
        return std::nullopt;
    }
    std::string_view expDigits;
    bool expNegative = false;
    // An exponent letter needs at least one digit after its optional sign, so "1e" and "1e+" give
    // nothing.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        const std::size_t expStart = i;
        while (i < n && isDigit(s[i])) {
            ++i;
        }
        expDigits = s.substr(expStart, i - expStart);
        if (expDigits.empty()) {
            return std::nullopt;
        }
    }
    // Any character left over, such as an inner blank or a second separator, rejects the whole
    // text.
    if (i != n) {
        return std::nullopt;
    }

    // from_chars is independent of the locale; give it the canonical form.
    std::string canonical;
    canonical.reserve(s.size() + 4);
    if (negative) {
        canonical += '-';
    }
    // A missing integer part becomes "0", so ".5" reads as "0.5"; a leading '+' is dropped because
    // from_chars does not accept it.
    canonical += intDigits.empty() ? std::string_view("0") : intDigits;
    if (!fracDigits.empty()) {
        canonical += '.';
        canonical += fracDigits;
    }
    if (!expDigits.empty()) {
        canonical += 'e';
        if (expNegative) {
            canonical += '-';
        }
        canonical += expDigits;
    }
    double value = 0;
    const char* first = canonical.data();
    const char* last = first + canonical.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) {
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    if (ec != std::errc::result_out_of_range) {
        return std::nullopt;
    }
    // Out of range: too large, or too small (then it is zero). The decimal
    // exponent of the first significant digit tells which.
    const auto firstNonZero = [](std::string_view digits) { return digits.find_first_not_of('0'); };
    // The magnitude is the decimal exponent of the first significant digit before the e part, for
    // example "000123" gives 6 - 3 - 1 = 2 and "0.004" gives -2 - 1 = -3; adding the exponent,
    // "0.004e-400" gives -403 and becomes zero, while "12e400" gives 401 and gives nothing.
    long long magnitude = 0;
    if (const auto p = firstNonZero(intDigits); p != std::string_view::npos) {
        magnitude = static_cast<long long>(intDigits.size() - p) - 1;
    } else if (const auto q = firstNonZero(fracDigits); q != std::string_view::npos) {
        magnitude = -static_cast<long long>(q) - 1;
    } else {
        return negative ? -0.0 : 0.0;
    }
    long long exponent = 0;
    for (const char c : expDigits) {
        // The exponent is capped at 1000000 so a long run of digits cannot overflow; any value
        // that large is out of range anyway.
        exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
    }
    magnitude += expNegative ? -exponent : exponent;
    if (magnitude < 0) {
        return negative ? -0.0 : 0.0;
    }
    return std::nullopt;
}

// The double and float overloads give the shortest digits for their own type, so 0.1F formats as
// "0.1" and not as the double nearest to it.
std::string formatNumber(double number) {
    return formatFloat(number);
}

std::string formatNumber(float number) {
    return formatFloat(number);
}

// ---- Value ------------------------------------------------------------------

Kind Value::kind() const {
    // The indexes follow the order of the variant's alternatives (monostate, string, bool,
    // double); reordering the variant means changing these cases.
    switch (v_.index()) {
    case 1:
        return Kind::Text;
    case 2:
        return Kind::Boolean;
    case 3:
        return Kind::Number;
    default:
        return Kind::Empty;
    }
}

std::string Value::toText() const {
    if (const auto* text = std::get_if<std::string>(&v_)) {
        return *text;
    }
    if (const auto* boolean = std::get_if<bool>(&v_)) {
        return *boolean ? "True" : "False";
    }
    if (const auto* number = std::get_if<double>(&v_)) {
        // Numbers are always written with a period, whatever separator they were read with.
        return formatFloat(*number);
    }
    return {};
}

bool Value::toBoolean() const {
    if (const auto* boolean = std::get_if<bool>(&v_)) {
        return *boolean;
    }
    if (const auto* number = std::get_if<double>(&v_)) {
        // NaN throws instead of counting as non-zero, which would make it True.
        if (std::isnan(*number)) {
            throw ValueError("NaN is neither True nor False");
        }
        return *number != 0;
    }
    if (const auto* text = std::get_if<std::string>(&v_)) {
        // Texts such as "yes" or "1" throw; the message quotes the untrimmed text.
        const std::string_view trimmed = trimBlanks(*text);
        if (equalsIgnoringCase(trimmed, "true")) {
            return true;
        }
        if (equalsIgnoringCase(trimmed, "false")) {
            return false;
        }
        throw ValueError("Not True or False: \"" + *text + "\"");
    }
    return false;
}

double Value::toNumber(const std::string& decimalSeparator) const {
    if (const auto* number = std::get_if<double>(&v_)) {
        return *number;
    }
    if (const auto* boolean = std::get_if<bool>(&v_)) {
        // True converts to -1, not 1.
        return *boolean ? -1.0 : 0.0;
    }
    if (const auto* text = std::get_if<std::string>(&v_)) {
        if (const auto number = parseNumber(trimBlanks(*text), decimalSeparator)) {
            return *number;
        }
        throw ValueError("Not a number: \"" + *text + "\"");
    }
    return 0;
}

float Value::toSingle() const {
    // The default "." separator is used here and in toLong, so a text written with another
    // separator throws in both.
    const double d = toNumber();
    constexpr double largest = std::numeric_limits<float>::max();
    // Anything below the midpoint between the largest float and the next power
    // of two rounds to the largest float (as "3.4028235e38" should).
    const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    if (std::isnan(d) || std::fabs(d) >= limit) {
        throw ValueError("Out of single precision range: " + toText());
    }
    // Values between the largest float and the limit are clamped to the largest float with their
    // sign.
    if (std::fabs(d) > largest) {
        return static_cast<float>(std::copysign(largest, d));
    }
    return static_cast<float>(d);
}

std::int32_t Value::toLong() const {
    const double d = toNumber();
    // A stored double can be infinite or NaN; both fail here before any rounding.
    if (!std::isfinite(d)) {
        throw ValueError("Out of long integer range: " + toText());
    }
    // Round half to even, whatever the floating-point rounding mode.
    double rounded = std::floor(d);
    const double fraction = d - rounded; // exact
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) {
        rounded += 1;
    }
    // The range is checked after rounding, so 2147483647.4 gives 2147483647 while 2147483647.5
    // rounds to 2147483648 and throws.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        throw ValueError("Out of long integer range: " + toText());
    }
    return static_cast<std::int32_t>(rounded);
}

} // namespace settings
