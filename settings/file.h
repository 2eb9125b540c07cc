// The settings file on the disk, as each system keeps it: where it lives,
// reading and replacing its bytes, and the code page of older files.
// settings.cpp holds the format and what every system shares; one file per
// system (file_posix.cpp, file_windows.cpp) holds the rest.
#pragma once

#include "settings/settings.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What is at `path`: the whole file, or, when it is absent, cannot be read, is
// not a regular file (a FIFO, device, socket or directory) or holds more than
// `limit` bytes, what the system tells of it. Never waits for a writer and
// never reads more than `limit` + 1 bytes.
FileVersion readFile(const std::string& path, std::size_t limit);

// Replaces the file atomically with `bytes`; throws WriteError, leaving the
// old file untouched. A save interrupted at any moment (even killed) leaves
// at most its own temporary file beside the file; the next save removes it.
// With `expected`, a file that is no longer that version is a FileChanged.
// Another save's lock is awaited for `patience` at most (then SaveBusy).
void replaceFile(const std::string& path, std::string_view bytes,
                 const std::optional<FileVersion>& expected, std::chrono::milliseconds patience);

// Text that is not UTF-8, as UTF-8: older files were written in the system's
// 8-bit code page; Windows-1252 where the system has none of its own.
std::string legacyTextToUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);

// The message of a save to `path` that failed for `reason`, and its WriteError.
std::string saveFailure(const std::string& path, const std::string& reason);
[[noreturn]] void failToSave(const std::string& path, const std::string& reason);

// The temporary files of saves: the settings file's name behind a dot, then
// this mark, then six letters or digits. No other name is ever removed.
inline constexpr std::string_view temporaryMark = "tmp-";
inline constexpr std::size_t temporaryLetters = 6;

// Whether `name` is a temporary file of a save of the file `fileName`.
bool isTemporaryName(std::string_view name, std::string_view fileName);

// Why a save gave up waiting for another save's lock, and what the user can do.
inline constexpr const char* savingElsewhere =
    "another Tarvelin has begun saving them and has not finished; it may be stopped or not "
    "responding. Close or end that Tarvelin, then save again.";

// Why a save found the file changed since it was read.
inline constexpr const char* changedElsewhere =
    "the file was changed by another program after the settings were read.";

// The FileChanged a save throws when the file at `path` is now `found`.
[[noreturn]] void failChanged(const std::string& path, FileVersion found);

} // namespace settings
