// One value of the settings file as it moves between the file and the
// windows: text, Boolean or number, converted where it is used. The line
// format (line_format.h) reads and writes values; the record (settings.h)
// converts them to its fields.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace settings {

// A value that cannot be converted to the kind asked of it.
class ValueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Kind { Empty, Text, Boolean, Number };

// A default-constructed value is Empty, which converts to the empty text,
// False and 0.
class Value {
  public:
    Value() = default;
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(bool boolean) : v_(boolean) {}
    Value(double number) : v_(number) {}

    Kind kind() const;

    // Booleans become "True" and "False" (never "true"); numbers their
    // shortest decimal form with a period.
    std::string toText() const;
    // Texts "True" and "False" in any letter case, numbers (non-zero is True).
    bool toBoolean() const;
    // Texts are read with the given decimal separator; surrounding spaces are
    // allowed, anything else that is not a number is a ValueError.
    double toNumber(const std::string& decimalSeparator = ".") const;
    float toSingle() const;      // ValueError when out of single range
    std::int32_t toLong() const; // rounded half to even; ValueError out of range

    bool operator==(const Value&) const = default;

  private:
    std::variant<std::monostate, std::string, bool, double> v_;
};

// Reads a whole text (already trimmed) as a number: an optional sign, digits
// with an optional fraction after `separator` (at least one digit in all),
// and an optional exponent. Anything else, and a number too large for a
// double, gives nothing; a number too small for a double is zero.
std::optional<double> parseNumber(std::string_view text, std::string_view separator);

// The shortest plain decimal (a period, no exponent) that reads back as the
// same value; negative zero is "0".
std::string formatNumber(double number);
std::string formatNumber(float number);

// The text without the spaces and tabs around it.
std::string_view trimBlanks(std::string_view text);
// Equal but for the letter case of A to Z.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace settings
