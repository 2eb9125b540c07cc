// What a screen reader finds of the visible windows on a Windows desktop,
// for the end-to-end tests under Wine: each top-level window with its title,
// whether it is mirrored and its client area, and the controls on it with
// their class, text and place, all on the screen in pixels, and whether each
// is enabled, has the keyboard focus and (a check box or an option) is
// checked: what tells a test that a window is ready for a key and that the
// key took. Written to the standard output as one JSON array.
#include "platform/windows_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string quoted(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : platform::toUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            wsprintfA(escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A window's text as it answers WM_GETTEXT, which reaches other processes.
std::wstring textOf(HWND hwnd) {
    wchar_t text[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &length);
    return text;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::string rect(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
    return text;
}

bool mirrored(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

const char* boolean(bool value) {
    return value ? "true" : "false";
}

// The control with the keyboard focus in the window's thread, which may be
// another process's.
HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                             : nullptr;
}

// A button's check state, which BM_GETCHECK gives across processes; none
// for other controls.
const char* checkedOf(HWND hwnd) {
    if (classOf(hwnd) != L"Button") {
        return "null";
    }
    DWORD_PTR state = 0;
    SendMessageTimeoutW(hwnd, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return boolean(state == BST_CHECKED);
}

std::string out = "[";

BOOL CALLBACK addControl(HWND hwnd, LPARAM focus) {
    RECT place{};
    GetWindowRect(hwnd, &place);
    out += "\n  {\"class\": " + quoted(classOf(hwnd)) + ", \"text\": " + quoted(textOf(hwnd)) +
           ", \"place\": " + rect(place) + ", \"mirrored\": " + boolean(mirrored(hwnd)) +
           ", \"visible\": " + boolean(IsWindowVisible(hwnd) != 0) +
           ", \"enabled\": " + boolean(IsWindowEnabled(hwnd) != 0) +
           ", \"focused\": " + boolean(reinterpret_cast<HWND>(focus) == hwnd) +
           ", \"checked\": " + checkedOf(hwnd) + "},";
    return TRUE;
}

BOOL CALLBACK addWindow(HWND hwnd, LPARAM) {
    if (!IsWindowVisible(hwnd)) {
        return TRUE;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT corners[2] = {{0, 0}, {client.right, client.bottom}};
    MapWindowPoints(hwnd, HWND_DESKTOP, corners, 2);
    const RECT onScreen{std::min(corners[0].x, corners[1].x), corners[0].y,
                        std::max(corners[0].x, corners[1].x), corners[1].y};
    out += "\n{\"title\": " + quoted(textOf(hwnd)) + ", \"mirrored\": " + boolean(mirrored(hwnd)) +
           ", \"client\": " + rect(onScreen) + ", \"controls\": [";
    EnumChildWindows(hwnd, addControl, reinterpret_cast<LPARAM>(focusOf(hwnd)));
    if (out.back() == ',') {
        out.pop_back();
    }
    out += "]},";
    return TRUE;
}

} // namespace

int main() {
    EnumWindows(addWindow, 0);
    if (out.back() == ',') {
        out.pop_back();
    }
    out += "]\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
              nullptr);
    return 0;
}
