/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page through the Windows calls, and
 * fetches an error's system text. Each conversion calls the API twice: first for the output
 * length, then to fill a string of that size.
 */
#include "platform/windows_text.h"

#include <algorithm>
#include <windows.h>

namespace platform {
namespace {

// Clamps a size to the largest int the API takes, so only that many units of longer input are
// converted.
int length(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF));
}

std::wstring decode(unsigned codePage, DWORD flags, std::string_view bytes) {
    // Empty input returns early, since the API treats a zero length as a failure.
    if (bytes.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(codePage, flags, bytes.data(), length(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), length(bytes.size()), out.data(), n);
    return out;
}

} // namespace

std::wstring toUtf16(std::string_view utf8) {
    return decode(CP_UTF8, 0, utf8);
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length(utf16.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length(utf16.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::string ansiToUtf8(std::string_view bytes) {
    return toUtf8(decode(CP_ACP, 0, bytes));
}

std::string systemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When FormatMessageW fails, text stays null; LocalFree accepts null.
    std::wstring message = n > 0 ? std::wstring(text, n) : L"Error " + std::to_wstring(error);
    LocalFree(text);
    // Trims trailing line ends, spaces and periods, e.g. "Access is denied.\r\n" becomes "Access
    // is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return toUtf8(message);
}

} // namespace platform
