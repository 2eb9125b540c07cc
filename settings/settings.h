// The settings store: the record of the thirteen values that outlive a run,
// where the file that holds them is read from and saved to, and reading and
// writing it whole. Plain C++; the welcome window and the settings dialog read
// the file when they load, the dialog writes it on OK. The values themselves
// are value.h's, their lines line_format.h's.
#pragma once

#include "settings/line_format.h"
#include "settings/value.h"

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace settings {

// A settings file that could not be written; what() names the path and the
// system's reason.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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

// A save that found the file changed since it was read: nothing was written.
// A save given `found` as the version it expects replaces what is there now.
class FileChanged : public WriteError {
  public:
    FileChanged(const std::string& what, FileVersion now)
        : WriteError(what), found(std::move(now)) {}
    FileVersion found;
};

// A save that could not have the save lock within its patience: another
// save holds it, one that is still running or a program that is stopped.
// Nothing was written.
class SaveBusy : public WriteError {
  public:
    using WriteError::WriteError;
};

// How long a save waits for another save's lock, unless told otherwise.
inline constexpr std::chrono::milliseconds lockPatience{3000};

// Line 10 holds the text "true" when a password is set and the Boolean False
// when not.
inline const Value passwordSet{std::string("true")};
inline const Value noPassword{false};

// The thirteen values, in the order of the file's lines.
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
    // Read by a rule both windows share: a value that converts to True
    // (#TRUE#, a number other than 0, the text True) turns auto-close on, and
    // one that is neither True nor False turns it off.
    bool autoDisappear = false;
    // The seconds exactly as typed, written as a text; a hand-edited file may
    // give a number.
    Value interval = std::string();

    // Whether the settings dialog is guarded: line 10 is the text "true".
    bool usesPassword() const { return passFlag == passwordSet; }
};

// The record's fields in the order of their lines.
enum class Field {
    message,
    titleBar,
    fontName,
    fontSize,
    fontBold,
    fontItalic,
    fontUnderline,
    fontStrikethru,
    foreColor,
    passFlag,
    password,
    autoDisappear,
    interval
};

// A settings file as read.
struct SettingsRead {
    // Each field from its line when the file gave that line in a form the
    // field takes, else the field's default.
    Settings settings;
    // How many values the file gave, in order; all of them when complete.
    std::size_t valuesRead = 0;
    std::bitset<valueCount> taken;
    // What was at the path, for a save that must not replace another's.
    FileVersion found;

    bool complete() const { return valuesRead == valueCount; }
    // Whether the file gave the field's line in a form the field takes.
    bool gave(Field field) const;
    // A ValueError unless gave(field): for a reader that stops at the first
    // value it cannot take.
    void require(Field field) const;
};

// The close timer's interval for the seconds of line 13, read with the user's
// decimal separator: a thousand times them in whole milliseconds, rounded
// half to even. A ValueError when they are not a number or the milliseconds
// fall outside 0 to maxIntervalMilliseconds.
inline constexpr std::int64_t maxIntervalMilliseconds = 2147483647;
int intervalMilliseconds(const Value& seconds, const std::string& decimalSeparator);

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

// Reads the values of the file in order, as readSettings does but before they
// become the record; true when all thirteen were read. A path that is not a
// regular file, or a file larger than maxFileSize, stores nothing.
bool readValues(const std::string& path, Values& into, const Wanted& wanted = asTheyCome);

// Reads the file whole. A file that cannot be read gives the defaults and no
// values; its `found` tells what was there.
SettingsRead readSettings(const std::string& path);

// The exact bytes writeSettings puts in the file. A ValueError when the font
// size (or a number as password flag) is not finite.
std::string formatSettings(const Settings& s);

// Replaces the file atomically (temporary file in the same directory, flushed,
// then renamed over the old one), creating a missing directory (mode 0700) and
// the file readable by its owner only (mode 0600). Throws WriteError; on
// failure the old file is untouched. Settings that would make the file larger
// than maxFileSize are a WriteError that names the limit, and nothing is
// written.
// With `expected`, the save compares the file with it while it holds the save
// lock, and throws FileChanged when they differ. It waits at most `patience`
// for another save's lock, then throws SaveBusy.
void writeSettings(const std::string& path, const Settings& s,
                   const std::optional<FileVersion>& expected = std::nullopt,
                   std::chrono::milliseconds patience = lockPatience);

} // namespace settings
