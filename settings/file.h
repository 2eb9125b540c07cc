// The settings file on the disk, as each system keeps it: reading and
// replacing its bytes. file.cpp holds what every system shares; one file per
// system (file_posix.cpp, file_windows.cpp) holds the rest, and where the
// file lives (settings.h).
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

// The temporary files of saves: the settings file's name behind a dot, then
// this mark, then six letters or digits. No other name is ever removed.
inline constexpr std::string_view temporaryMark = "tmp-";
inline constexpr std::size_t temporaryLetters = 6;

// Whether `name` is a temporary file of a save of the file `fileName`.
bool isTemporaryName(std::string_view name, std::string_view fileName);

} // namespace settings
