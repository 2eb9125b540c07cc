// The settings store: values and their conversions, and the file's line
// format (reading and writing). Where the file lives and how its bytes reach
// the disk is each system's own (file.h).
//
// The file holds one value per line, each followed by CR LF:
//   text     "..."      an embedded " is written "", nothing else is escaped, so
//                       a text may span lines
//   Boolean  #TRUE# or #FALSE#
//   number   plain decimal: minus when negative, a period, no grouping
//   Empty    nothing (an empty line)
// Written as UTF-8 without a BOM. The reader is lenient with hand-edited files;
// see parseSettings below.
#include "settings/settings.h"

#include "settings/file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

namespace settings {

std::string configDir;

namespace {

// ---- numbers ----------------------------------------------------------------

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Reads a whole (already trimmed) text as a number: an optional sign, digits
// with an optional fraction after `separator` (at least one digit in all), and
// an optional exponent (e or E, optional sign, digits). Anything else, and a
// result too large for a double, gives nothing; a result too small for a
// double is zero.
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
    if (!separator.empty() && s.substr(i).starts_with(separator)) {
        i += separator.size();
        const std::size_t fracStart = i;
        while (i < n && isDigit(s[i])) {
            ++i;
        }
        fracDigits = s.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty()) {
        return std::nullopt;
    }
    std::string_view expDigits;
    bool expNegative = false;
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
    if (i != n) {
        return std::nullopt;
    }

    // from_chars is independent of the locale; give it the canonical form.
    std::string canonical;
    canonical.reserve(s.size() + 4);
    if (negative) {
        canonical += '-';
    }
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
        exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
    }
    magnitude += expNegative ? -exponent : exponent;
    if (magnitude < 0) {
        return negative ? -0.0 : 0.0;
    }
    return std::nullopt;
}

// The shortest plain decimal that reads back as the same value (std::to_chars
// fixed). Negative zero is written as 0.
template <typename Float> std::string formatFloat(Float value) {
    if (value == 0) {
        return "0";
    }
    // Fixed notation of a double needs at most about 330 characters (the
    // smallest subnormal has 324 digits after the point).
    std::array<char, 400> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed);
    if (ec != std::errc()) {
        return "0"; // cannot happen with this buffer
    }
    return {buffer.data(), ptr};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// ---- encodings --------------------------------------------------------------

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // bounds of the second byte (no overlongs,
        unsigned char high = 0xBF; // no surrogates, nothing above U+10FFFF)
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (n - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if (next < 0x80 || next > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Windows-1252 needs nothing beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80-0x9F; the five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number, so no
// byte is lost. Every other byte is the code point of the same number.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ---- the line format: reading -------------------------------------------------

// Reads values one at a time from decoded (UTF-8) text.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Reads the next value; nothing when the text has ended (or ends inside an
    // unterminated quote).
    std::optional<Value> next() {
        if (pos_ >= s_.size() && !afterComma_) {
            return std::nullopt;
        }
        afterComma_ = false;
        while (pos_ < s_.size() && isBlank(s_[pos_])) {
            ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '"') {
            return quoted();
        }
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !isDelimiter(s_[pos_])) {
            ++pos_;
        }
        const std::string_view token = trimBlanks(s_.substr(start, pos_ - start));
        skipDelimiter();
        return unquoted(token);
    }

  private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // Consumes one delimiter: a comma, CR LF, LF or a lone CR.
    void skipDelimiter() {
        if (pos_ >= s_.size()) {
            return;
        }
        const char c = s_[pos_++];
        if (c == ',') {
            afterComma_ = true; // a field follows, even if empty at the end
        } else if (c == '\r' && pos_ < s_.size() && s_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::optional<Value> quoted() {
        ++pos_; // the opening quote
        std::string text;
        for (;;) {
            const std::size_t quote = s_.find('"', pos_);
            if (quote == std::string_view::npos) {
                // An unterminated quote: the file was cut short (or the closing
                // quote forgotten). Taking the rest of the file as the text
                // would swallow the values after it silently, so the value is
                // not read.
                pos_ = s_.size();
                return std::nullopt;
            }
            text.append(s_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                text += '"'; // "" is one quote
                ++pos_;
                continue;
            }
            break;
        }
        // Anything between the closing quote and the delimiter is ignored.
        while (pos_ < s_.size() && !isDelimiter(s_[pos_])) {
            ++pos_;
        }
        skipDelimiter();
        return Value(std::move(text));
    }

    static Value unquoted(std::string_view token) {
        if (token.empty()) {
            return {}; // an empty field (e.g. an empty line) is Empty
        }
        if (equalsIgnoringCase(token, "#TRUE#")) {
            return Value(true);
        }
        if (equalsIgnoringCase(token, "#FALSE#")) {
            return Value(false);
        }
        if (const auto number = parseNumber(token, ".")) {
            return Value(*number);
        }
        return Value(std::string(token)); // hand-edited text without quotes
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    bool afterComma_ = false;
};

// ---- the line format: writing -------------------------------------------------

constexpr std::string_view lineEnd = "\r\n";

void writeText(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    out += lineEnd;
}

void writeBoolean(std::string& out, bool b) {
    out += b ? "#TRUE#" : "#FALSE#";
    out += lineEnd;
}

template <typename Float> void writeNumber(std::string& out, Float number, const char* what) {
    if (!std::isfinite(number)) {
        // "nan" or "inf" would read back as a text, not a number.
        throw ValueError(std::string("The ") + what + " is not a finite number");
    }
    out += formatFloat(number);
    out += lineEnd;
}

// Any value is written by its kind. Empty is written as nothing (an empty
// line), which reads back as Empty; writing "" would turn it into an empty
// text.
void writeValue(std::string& out, const Value& value) {
    switch (value.kind()) {
    case Kind::Empty:
        out += lineEnd;
        break;
    case Kind::Text:
        writeText(out, value.toText());
        break;
    case Kind::Boolean:
        writeBoolean(out, value.toBoolean());
        break;
    case Kind::Number:
        writeNumber(out, value.toNumber(), "password flag");
        break;
    }
}

} // namespace

std::string windows1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? cp1252High.at(c - 0x80) : char32_t{c});
    }
    return out;
}

void failToSave(const std::string& path, const std::string& reason) {
    throw WriteError("Could not save the settings to " + path + ": " + reason);
}

Value convertTo(const Value& value, Kind wanted) {
    switch (wanted) {
    case Kind::Empty:
        return value;
    case Kind::Text:
        return Value(value.toText());
    case Kind::Boolean:
        return Value(value.toBoolean());
    case Kind::Number:
        return Value(value.toNumber("."));
    }
    return value;
}

// ---- Value ------------------------------------------------------------------

Kind Value::kind() const {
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
        return formatFloat(*number);
    }
    return {};
}

bool Value::toBoolean() const {
    if (const auto* boolean = std::get_if<bool>(&v_)) {
        return *boolean;
    }
    if (const auto* number = std::get_if<double>(&v_)) {
        if (std::isnan(*number)) {
            throw ValueError("NaN is neither True nor False");
        }
        return *number != 0;
    }
    if (const auto* text = std::get_if<std::string>(&v_)) {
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
    const double d = toNumber();
    constexpr double largest = std::numeric_limits<float>::max();
    // Anything below the midpoint between the largest float and the next power
    // of two rounds to the largest float (as "3.4028235e38" should).
    const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    if (std::isnan(d) || std::fabs(d) >= limit) {
        throw ValueError("Out of single precision range: " + toText());
    }
    if (std::fabs(d) > largest) {
        return static_cast<float>(std::copysign(largest, d));
    }
    return static_cast<float>(d);
}

std::int32_t Value::toLong() const {
    const double d = toNumber();
    if (!std::isfinite(d)) {
        throw ValueError("Out of long integer range: " + toText());
    }
    // Round half to even, whatever the floating-point rounding mode.
    double rounded = std::floor(d);
    const double fraction = d - rounded; // exact
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) {
        rounded += 1;
    }
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        throw ValueError("Out of long integer range: " + toText());
    }
    return static_cast<std::int32_t>(rounded);
}

// ---- reading ----------------------------------------------------------------

// The rules, for files written by writeSettings and by hand:
// - A UTF-8 BOM at the start is skipped. If the rest is valid UTF-8 it is used
//   as it is, else the whole file is read in the system's older code page
//   (legacyTextToUtf8).
// - Values are separated by a comma or a line end (CR LF, LF or a lone CR); the
//   last may lack its line end.
// - A value beginning with " (after spaces and tabs) is a text up to the
//   closing quote, line breaks included; "" inside it is one quote. Anything
//   after the closing quote up to the next comma or line end is ignored. A
//   quote left open at the end of the file fails that value.
// - Any other value runs to the next comma or line end and is trimmed of spaces
//   and tabs: nothing is Empty, #TRUE# and #FALSE# (any letter case) are
//   Booleans, a number with a period is a Number, anything else a Text.
// - The file ends before a value when nothing is left to read, unless a comma
//   came last (the empty field after it is Empty).
// - Exactly thirteen values are read; anything after them is ignored.
std::size_t parseSettings(std::string_view bytes, Values& into, const Wanted& wanted) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) {
        bytes.remove_prefix(bom.size());
    }
    std::string decoded;
    std::string_view text = bytes;
    if (!isValidUtf8(bytes)) {
        decoded = legacyTextToUtf8(bytes);
        text = decoded;
    }
    Reader reader(text);
    for (std::size_t i = 0; i < valueCount; ++i) {
        auto value = reader.next();
        if (!value) {
            return i;
        }
        try {
            into.at(i) = convertTo(*value, wanted.at(i));
        } catch (const ValueError&) {
            return i;
        }
    }
    return valueCount;
}

bool readSettings(const std::string& path, Values& into, const Wanted& wanted) {
    try {
        const std::optional<std::string> bytes = readFile(path, maxFileSize);
        return bytes && parseSettings(*bytes, into, wanted) == valueCount;
    } catch (const std::bad_alloc&) {
        return false; // no memory left even for maxFileSize: as if unreadable
    }
}

// ---- writing ----------------------------------------------------------------

// Throws ValueError when fontSize (or a Number passFlag) is not finite: there
// is no way to write it that reads back as a number.
std::string formatSettings(const Settings& s) {
    std::string out;
    out.reserve(256 + s.message.size() + s.titleBar.size() + s.fontName.size() + s.password.size() +
                s.interval.size());
    writeText(out, s.message);
    writeText(out, s.titleBar);
    writeText(out, s.fontName);
    writeNumber(out, s.fontSize, "font size");
    writeBoolean(out, s.fontBold);
    writeBoolean(out, s.fontItalic);
    writeBoolean(out, s.fontUnderline);
    writeBoolean(out, s.fontStrikethru);
    out += std::to_string(s.foreColor);
    out += lineEnd;
    writeValue(out, s.passFlag);
    writeText(out, s.password);
    writeBoolean(out, s.autoDisappear);
    writeText(out, s.interval);
    return out;
}

void writeSettings(const std::string& path, const Settings& s) {
    std::string bytes;
    try {
        bytes = formatSettings(s);
    } catch (const ValueError& e) {
        failToSave(path, e.what());
    }
    // Every reader would take a larger file for an unreadable one.
    if (bytes.size() > maxFileSize) {
        failToSave(path, "they would take " + std::to_string(bytes.size()) +
                             " bytes, more than the limit of " + std::string(maxFileSizeText) +
                             " (" + std::to_string(maxFileSize) +
                             " bytes). Shorten the message or the title bar text.");
    }
    replaceFile(path, bytes);
}

} // namespace settings
