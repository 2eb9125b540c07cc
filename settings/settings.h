// The settings store: the record of the thirteen values that outlive a run,
// where the file that holds them is read from and saved to, and reading and
// writing it whole. Plain C++; the welcome window and the settings dialog read
// the file when they load, the dialog writes it on OK. The values themselves
// are value.h's, their lines line_format.h's.
#pragma once

#include "settings/line_format.h"
#include "settings/value.h"

#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace settings {

// A settings file that could not be written: the path and the system's own
// reason. Nothing was written.
class WriteError : public std::runtime_error {
  public:
    WriteError(std::string path, std::string reason)
        : std::runtime_error(path + ": " + reason), path(std::move(path)),
          reason(std::move(reason)) {}
    std::string path;
    std::string reason;
};

// What a read found at the settings path. A save that is given it replaces
// the file only while the file is still as the read found it.
struct FileVersion {
    enum class State {
        Absent, // nothing there
        Read,   // a file, read whole
        Unread, // something that was not read: too large, not a regular
                // file, not readable
    };
    State state = State::Absent;
    // Read: the bytes read. Unread: what the system tells of the thing there
    // (which it is, its size and time), enough to tell it from another.
    std::string seen;

    bool operator==(const FileVersion&) const = default;
};

// A save that found the file changed since it was read.
// A save given `found` as the version it expects replaces what is there now.
class FileChanged : public WriteError {
  public:
    FileChanged(std::string path, FileVersion now)
        : WriteError(std::move(path), "changed since it was read"), found(std::move(now)) {}
    FileVersion found;
};

// A save that could not have the save lock within its patience: another
// save holds it, one that is still running or a program that is stopped.
class SaveBusy : public WriteError {
  public:
    explicit SaveBusy(std::string path) : WriteError(std::move(path), "save lock held") {}
};

// Settings that would make the file `size` bytes, more than maxFileSize.
class TooLarge : public WriteError {
  public:
    TooLarge(std::string path, std::size_t bytes)
        : WriteError(std::move(path), "larger than the limit"), size(bytes) {}
    std::size_t size;
};

// How long a save waits for another save's lock, unless told otherwise.
inline constexpr std::chrono::milliseconds lockPatience{3000};

// Line 10 holds the text "true" when a password is set and the Boolean False
// when not.
inline const Value passwordSet{std::string("true")};
inline const Value noPassword{false};

// The thirteen values, in the order of the file's lines (fields below), each
// at its design value: what a field keeps when its line is missing or its
// conversion refuses the line's value.
struct Settings {
    std::string message;
    std::string titleBar;
    std::string fontName;
    float fontSize = 0; // points
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;
    std::int32_t foreColor = 0; // 0x00BBGGRR
    // passwordSet or noPassword; a hand-edited file's other values are kept
    // as they are, and none of them sets a password.
    Value passFlag = noPassword;
    std::string password; // a hash (password.h)
    bool autoDisappear = false;
    // The seconds exactly as typed; a hand-edited file may give a number.
    Value interval = std::string();

    // Whether the settings dialog is guarded: line 10 is the text "true".
    bool usesPassword() const { return passFlag == passwordSet; }

    bool operator==(const Settings&) const = default;
};

// How a field takes the value of its line, and how it writes it.
enum class Conversion {
    text,        // any value, as its text; written as a text
    single,      // a number in single range; written as a number
    boolean,     // True or False; written as #TRUE# or #FALSE#
    onOff,       // as boolean, but a value that is neither True nor False is Off:
                 // auto-close, the same for both windows
    longInteger, // a number rounded to a long integer; written as one
    asItComes,   // any value, kept as it is; written by its kind
    keptAsText,  // any value, kept as it is; written as its text
};

// One line of the file: the record's field that holds it, and its
// conversion.
struct Field {
    using Member = std::variant<std::string Settings::*, float Settings::*, bool Settings::*,
                                std::int32_t Settings::*, Value Settings::*>;
    Member member;
    Conversion conversion;
    const char* name; // in a ValueError for a number that is not finite
};

// The file's lines in order: reading, writing, and the settings dialog's load
// all follow this table.
inline constexpr std::array<Field, valueCount> fields = {{
    {&Settings::message, Conversion::text, "message"},
    {&Settings::titleBar, Conversion::text, "title bar text"},
    {&Settings::fontName, Conversion::text, "font name"},
    {&Settings::fontSize, Conversion::single, "font size"},
    {&Settings::fontBold, Conversion::boolean, "bold"},
    {&Settings::fontItalic, Conversion::boolean, "italic"},
    {&Settings::fontUnderline, Conversion::boolean, "underline"},
    {&Settings::fontStrikethru, Conversion::boolean, "strikethrough"},
    {&Settings::foreColor, Conversion::longInteger, "colour"},
    {&Settings::passFlag, Conversion::asItComes, "password flag"},
    {&Settings::password, Conversion::text, "password"},
    {&Settings::autoDisappear, Conversion::onOff, "auto-close"},
    {&Settings::interval, Conversion::keptAsText, "interval"},
}};

// The line (from 1) that holds `member`.
constexpr std::size_t lineOf(Field::Member member) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].member == member) {
            return i + 1;
        }
    }
    throw std::logic_error("not a field of the file");
}

// A settings file as read.
struct SettingsRead {
    // Each field from its line when the field's conversion took the line's
    // value, else its design value.
    Settings settings;
    // How many values the file gave, in order; all of them when complete.
    std::size_t valuesRead = 0;
    // Which lines (from 0) their field's conversion took.
    std::bitset<valueCount> taken;
    // What was at the path, for a save that must not replace another's.
    FileVersion found;

    bool complete() const { return valuesRead == valueCount; }
    // `design` with every field whose line was taken replaced by the file's:
    // what a window that loads value by value shows.
    Settings over(Settings design) const;
};

// The part of the file the welcome window loads, as older versions did: its
// values in order, up to the first line its field's conversion refused or,
// at the last line, seconds the close timer cannot take.
struct LoadedPart {
    std::size_t lines = 0;        // lines 1 to `lines`; none of an incomplete file
    int intervalMilliseconds = 0; // when all thirteen are taken
};
LoadedPart loadedPart(const SettingsRead& file, const std::string& decimalSeparator);

// The close timer's interval for the seconds of line 13, read with the user's
// decimal separator: a thousand times them in whole milliseconds, rounded
// half to even. A ValueError when they are not a number or the milliseconds
// fall outside 0 to maxIntervalMilliseconds.
inline constexpr std::int64_t maxIntervalMilliseconds = 2147483647;
int intervalMilliseconds(const Value& seconds, const std::string& decimalSeparator);
// Milliseconds as seconds with the given decimal separator and three
// decimals: 2147483647 is "2147483.647".
std::string secondsText(std::int64_t milliseconds, const std::string& decimalSeparator);

// No real greeting comes near this size. A larger file reads as one that
// cannot be read, and a save that would make the file larger is refused.
inline constexpr std::size_t maxFileSize = std::size_t{1} << 20;
inline constexpr std::string_view maxFileSizeText = "1 MiB";

// Where the settings live, found once when the program starts (settingsPaths).
struct Paths {
    // The user's own file. Every save goes here, and it is read as soon as
    // anything is there.
    std::string own;
    // The file read while the user has none of their own (see settingsPaths),
    // or empty.
    std::string shared;

    // The file to read now.
    std::string readFrom() const;
    const std::string& saveTo() const { return own; }
};

// On POSIX systems the user's own file is tarvelin.dat in configDirFrom's
// directory, and the shared one the first regular file tarvelin.dat along
// $XDG_CONFIG_DIRS (default /etc/xdg), an administrator's. Windows:
// file_windows.cpp.
Paths settingsPaths();

// The user's configuration directory: $XDG_CONFIG_HOME when set and absolute,
// else $HOME/.config, else the home the user database gives followed by
// /.config; empty when there is none. The user database is asked only when
// neither variable serves, as looking a user up may take a name service's
// time.
std::string configDirFrom(const char* xdgConfigHome, const char* home,
                          const std::function<const char*()>& userDatabaseHome);

// Reads the file whole. A file that cannot be read gives the design values
// and no values read; its `found` tells what was there.
SettingsRead readSettings(const std::string& path);
// The record of a file's bytes, as readSettings makes it (`found` is left
// Absent).
SettingsRead settingsFrom(std::string_view bytes);

// The exact bytes writeSettings puts in the file. A ValueError when the font
// size (or a number as password flag) is not finite.
std::string formatSettings(const Settings& s);

// Replaces the file atomically (temporary file in the same directory, flushed,
// then renamed over the old one), creating a missing directory (mode 0700) and
// the file readable by its owner only (mode 0600). Throws WriteError; on
// failure the old file is untouched. Settings that would make the file larger
// than maxFileSize are a TooLarge, and nothing is written.
// With `expected`, the save compares the file with it while it holds the save
// lock, and throws FileChanged when they differ. It waits at most `patience`
// for another save's lock, then throws SaveBusy.
void writeSettings(const std::string& path, const Settings& s,
                   const std::optional<FileVersion>& expected = std::nullopt,
                   std::chrono::milliseconds patience = lockPatience);

} // namespace settings
