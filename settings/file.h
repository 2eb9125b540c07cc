// The settings file on the disk, as each system keeps it: where it lives, and
// reading and replacing its bytes. settings.cpp holds the format; one file per
// system (file_posix.cpp) holds these.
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

} // namespace settings
