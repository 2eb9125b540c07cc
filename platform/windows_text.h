// Text at the edge of the Windows API: the program keeps UTF-8, the W
// functions take UTF-16. Every crossing goes through these.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 becomes U+FFFD.
std::wstring toUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view utf16);

// Bytes in the system's ANSI code page (CP_ACP), as UTF-8.
std::string ansiToUtf8(std::string_view bytes);

// The system's text for an error code (GetLastError()), in UTF-8, without
// the trailing line end.
std::string systemMessage(unsigned long error);

} // namespace platform
