// The settings store: the thirteen values that outlive a run, the path of the
// file that holds them, and its line format. Plain C++; the welcome window and
// the settings dialog read the file when they load, the dialog writes it on OK.
#pragma once

#include <array>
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

// A settings file that could not be written; what() names the path and the
// system's reason.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Kind { Empty, Text, Boolean, Number };

// One value as it moves between the file and the windows: text, Boolean or
// number, converted where it is used. A default-constructed value is Empty,
// which converts to the empty text, False and 0.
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

// Line 10 holds the text "true" when a password is set and the Boolean False
// when not.
inline const Value passwordSet{std::string("true")};
inline const Value noPassword{false};

// The thirteen values in the order of the file, with the kinds they are
// written as.
struct Settings {
    std::string message;
    std::string titleBar;
    std::string fontName;
    float fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;
    std::int32_t foreColor = 0; // 0x00BBGGRR
    Value passFlag = noPassword;
    std::string password;
    bool autoDisappear = false;
    std::string interval; // seconds exactly as typed
};

inline constexpr std::size_t valueCount = 13;

// No real greeting comes near this size. A larger file reads as one that
// cannot be read, and a save that would make the file larger is refused.
inline constexpr std::size_t maxFileSize = std::size_t{1} << 20;
inline constexpr std::string_view maxFileSizeText = "1 MiB";

using Values = std::array<Value, valueCount>;
// The kind a caller wants in each place; Empty takes the value as it comes.
using Wanted = std::array<Kind, valueCount>;
inline constexpr Wanted asTheyCome{};

// A value converted to the kind wanted (Empty: unchanged). Throws ValueError.
Value convertTo(const Value& value, Kind wanted);

// The directory that stands for the system's configuration directory, as last
// found by settingsPath(); empty when none could be found.
extern std::string configDir;

// Finds the configuration directory ($XDG_CONFIG_HOME when set and absolute,
// else $HOME/.config, else the user database's home followed by /.config),
// stores it in configDir and returns the file to read: configDir +
// "/tarvelin.dat", or when that does not exist the first tarvelin.dat along
// $XDG_CONFIG_DIRS (default /etc/xdg). On Windows: file_windows.cpp.
std::string settingsPath();

// The choice settingsPath() makes, from its three inputs (any may be null).
std::string configDirFrom(const char* xdgConfigHome, const char* home, const char* passwdHome);

// Reads the thirteen values in order, storing each in `into` as soon as it is
// read. Returns true when all thirteen were read; on false the values read
// before the failure stay stored. A value that cannot be converted to the
// kind `wanted` for its place is a failure of that value. A path that is not
// a regular file, or a file larger than maxFileSize, stores nothing.
bool readSettings(const std::string& path, Values& into, const Wanted& wanted = asTheyCome);

// Parses the bytes of a settings file as readSettings does (for tests and the
// fuzzer). Returns the number of values stored.
std::size_t parseSettings(std::string_view bytes, Values& into, const Wanted& wanted = asTheyCome);

// The exact bytes writeSettings puts in the file.
std::string formatSettings(const Settings& s);

// Replaces the file atomically (temporary file in the same directory, flushed,
// then renamed over the old one), creating a missing directory (mode 0700) and
// the file readable by its owner only (mode 0600). Throws WriteError; on
// failure the old file is untouched. Settings that would make the file larger
// than maxFileSize are a WriteError that names the limit, and nothing is
// written.
void writeSettings(const std::string& path, const Settings& s);

} // namespace settings
