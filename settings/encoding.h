// Text encodings of settings files: they are written as UTF-8, and older
// files in the system's 8-bit code page.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// A file's text as UTF-8: a UTF-8 BOM at the start is skipped; if the rest is
// valid UTF-8 it is used as it is, else the whole of it is read in the
// system's older code page (legacyTextToUtf8).
std::string fileTextToUtf8(std::string_view bytes);

// Whether the bytes are UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// Text that is not UTF-8, as UTF-8: older files were written in the system's
// 8-bit code page; Windows-1252 where the system has none of its own.
std::string legacyTextToUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);

} // namespace settings
