// The settings file on the disk, as each system keeps it: where it lives,
// reading and replacing its bytes, and the code page of older files.
// settings.cpp holds the format and what every system shares; one file per
// system (file_posix.cpp, file_windows.cpp) holds the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The whole file, or nothing when it cannot be read, is not a regular file
// (a FIFO, device, socket or directory) or holds more than `limit` bytes.
// Never waits for a writer and never reads more than `limit` + 1 bytes.
std::optional<std::string> readFile(const std::string& path, std::size_t limit);

// Replaces the file atomically with `bytes`; throws WriteError, leaving the
// old file untouched. A save interrupted at any moment (even killed) leaves
// at most its own temporary file beside the file; the next save removes it.
void replaceFile(const std::string& path, std::string_view bytes);

// Text that is not UTF-8, as UTF-8: older files were written in the system's
// 8-bit code page; Windows-1252 where the system has none of its own.
std::string legacyTextToUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);

// The WriteError of a save to `path` that failed for `reason`.
[[noreturn]] void failToSave(const std::string& path, const std::string& reason);

// How long a save waits for another save's lock before it gives up, and
// the reason it then gives.
inline constexpr int lockPatienceMilliseconds = 3000;
inline constexpr const char* savingElsewhere =
    "another Tarvelin is saving the settings at this moment. Please try again.";

} // namespace settings
