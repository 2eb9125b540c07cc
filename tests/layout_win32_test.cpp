// Every window of Tarvelin's own shows its captions whole on real Win32
// controls, at the DPI the check is given (tests/CMakeLists.txt runs it under
// Wine at 96, 144 and 192: 100, 150 and 200 %): in English, each language of po/LINGUAS
// and the pseudo-language, chosen one after another in this one program. The
// same check as layout_test.cpp on Qt: each control's text fits its box, no
// control's text or box runs into another's or out of its window's client
// area, the menu bar holds its commands on one line inside the window, and
// under the pseudo-language every line of text is bracketed. Texts are
// measured as the controls draw them: in the control's own font (WM_GETFONT)
// with DrawTextW. The message boxes (MessageBoxW) and the font chooser
// (ChooseFontW) are the system's own dialogs, laid out by Windows: not
// checked here.
#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "forms/welcome_window.h"
#include "i18n/start.h"
#include "i18n/translate.h"
#include "platform/windows_text.h"
#include "tarvelin/version.h"
#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace {

using platform::toUtf8;
using Captioned = toolkit::Toolkit::Captioned;

UINT expectedDpi = USER_DEFAULT_SCREEN_DPI;

// A language as the check chooses it: by a Windows language tag, and the
// language its catalogue's header then names.
struct Language {
    std::string tag;
    std::string chosen;
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.tag;
}

// English, each language of po/LINGUAS (TARVELIN_LANGUAGES, "pt_BR" asked
// for as "pt-BR") and the pseudo-language, under the tag of Windows' own
// pseudo-locale.
std::vector<Language> languages() {
    std::vector<Language> all{{"en", ""}};
    std::istringstream linguas(TARVELIN_LANGUAGES);
    for (std::string language; linguas >> language;) {
        std::string tag = language;
        std::replace(tag.begin(), tag.end(), '_', '-');
        all.push_back({tag, language});
    }
    all.push_back({"qps-ploc", "en@pseudo"});
    return all;
}

// What the user sees of a control, in screen coordinates: where its text
// (and box) or, without a caption, the control itself is drawn.
struct Seen {
    std::string name;
    RECT drawn{};
    bool fits = true;
    bool translated = true; // a text the program gives, not the user
    std::string need;       // the text's size and its room, when cut
};

std::wstring textOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), text.size())));
    return text;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

RECT screenRect(HWND hwnd) {
    RECT at{};
    GetWindowRect(hwnd, &at);
    return at;
}

// The client area in screen coordinates, left to right even when mirrored.
RECT clientOnScreen(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    if (client.left > client.right) {
        std::swap(client.left, client.right);
    }
    return client;
}

SIZE sizeOf(const RECT& r) {
    return {r.right - r.left, r.bottom - r.top};
}

// The text as the control draws it, in its own font: its size within a
// width (for wrapping), and the width of a digit in that font.
struct Measured {
    SIZE size;
    INT digit;
};

Measured measure(HWND control, const std::wstring& text, UINT format, LONG width) {
    HDC dc = GetDC(control);
    HGDIOBJ before = nullptr;
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))) {
        before = SelectObject(dc, font);
    }
    RECT bounds{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | format);
    INT digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    if (before != nullptr) {
        SelectObject(dc, before);
    }
    ReleaseDC(control, dc);
    return {sizeOf(bounds), digit};
}

// A span of `width` starting `offset` from the control's start side: its
// left, or its right when its layout is mirrored.
RECT spanFromStart(HWND control, const RECT& at, LONG offset, LONG width, LONG height) {
    const bool mirrored = (GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const LONG left = mirrored ? at.right - offset - width : at.left + offset;
    return {left, at.top, left + width, at.top + height};
}

// A text of `size` in a room of `room`.
Seen text(const std::wstring& caption, const RECT& drawn, SIZE size, SIZE room) {
    const bool fits = size.cx <= room.cx && size.cy <= room.cy;
    return {toUtf8(caption), drawn, fits, true,
            std::to_string(size.cx) + "x" + std::to_string(size.cy) + " in " +
                std::to_string(room.cx) + "x" + std::to_string(room.cy)};
}

// A label (STATIC): its text wraps in its box, aligned as the control aligns
// it.
Seen label(HWND control, const std::wstring& text) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    RECT room{};
    GetClientRect(control, &room);
    const DWORD kind = style & SS_TYPEMASK;
    const bool wraps = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
    const UINT format = DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE) |
                        ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0U);
    const SIZE size = measure(control, text, format, room.right).size;
    LONG offset = 0;
    if (kind == SS_CENTER) {
        offset = (room.right - size.cx) / 2;
    } else if (kind == SS_RIGHT) {
        offset = room.right - size.cx;
    }
    return ::text(text, spanFromStart(control, screenRect(control), offset, size.cx, size.cy), size,
                  sizeOf(room));
}

// A command button's caption inside its frame; a check box's or option
// button's beside its box, after the gap the control leaves (half a digit).
Seen button(HWND control, const std::wstring& caption, Captioned kind) {
    const UINT dpi = GetDpiForWindow(control);
    RECT room{};
    GetClientRect(control, &room);
    const Measured text = measure(control, caption, DT_SINGLELINE, 0);
    const RECT at = screenRect(control);
    if (kind == Captioned::CommandButton) {
        const int edgeX = GetSystemMetricsForDpi(SM_CXEDGE, dpi);
        const int edgeY = GetSystemMetricsForDpi(SM_CYEDGE, dpi);
        return ::text(caption, at, text.size, {room.right - 2 * edgeX, room.bottom - 2 * edgeY});
    }
    const LONG box = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + text.digit / 2;
    const LONG drawn = std::min(room.right, box + text.size.cx + 1);
    return ::text(caption, spanFromStart(control, at, 0, drawn, at.bottom - at.top), text.size,
                  {room.right - box, room.bottom});
}

std::optional<Captioned> buttonKind(HWND control) {
    switch (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return Captioned::CommandButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return Captioned::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Captioned::OptionButton;
    default:
        return std::nullopt;
    }
}

// The window's visible controls, in the toolkit's terms: labels (STATIC),
// picture boxes (STATIC with an icon), command buttons, check boxes and
// option buttons (BUTTON), text boxes (EDIT), whose text is the user's.
std::vector<Seen> controlsOf(HWND form) {
    std::vector<HWND> children;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM found) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::vector<Seen> seen;
    for (HWND child : children) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        const std::wstring kind = classOf(child);
        const std::wstring text = textOf(child);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (_wcsicmp(kind.c_str(), WC_STATICW) == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            seen.push_back({"picture box", screenRect(child), true, false, {}});
        } else if (_wcsicmp(kind.c_str(), WC_STATICW) == 0) {
            if (!text.empty()) {
                seen.push_back(label(child, text));
            }
        } else if (_wcsicmp(kind.c_str(), WC_BUTTONW) == 0 && buttonKind(child)) {
            seen.push_back(button(child, text, *buttonKind(child)));
        } else {
            seen.push_back({toUtf8(kind), screenRect(child), true, false, {}});
        }
    }
    return seen;
}

bool pseudo() {
    return i18n::language() == "en@pseudo";
}

// Under the pseudo-language, each line of a text is bracketed or the
// program's own.
void expectTranslated(const std::string& text) {
    if (!pseudo()) {
        return;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const bool own = line.empty() || line == "Tarvelin" ||
                         line == "Tarvelin " TARVELIN_VERSION || line == "2026";
        EXPECT_TRUE(own || (line.front() == '[' && line.back() == ']'))
            << "not from the catalogue: " << line;
    }
}

bool intersect(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != 0;
}

bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

void expectFits(HWND form) {
    const std::string title = toUtf8(textOf(form));
    SCOPED_TRACE(title);
    EXPECT_EQ(GetDpiForWindow(form), expectedDpi);
    expectTranslated(title);
    const RECT client = clientOnScreen(form);
    const std::vector<Seen> controls = controlsOf(form);
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Seen& a = controls[i];
        EXPECT_TRUE(a.fits) << "cut: " << a.name << ", " << a.need;
        EXPECT_TRUE(contains(client, a.drawn)) << "out of its window: " << a.name << " "
                                               << describe(a.drawn) << " in " << describe(client);
        if (a.translated) {
            expectTranslated(a.name);
        }
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(intersect(a.drawn, controls[j].drawn))
                << a.name << " runs into " << controls[j].name;
        }
    }
    if (HMENU bar = GetMenu(form)) {
        RECT first{};
        GetMenuItemRect(form, bar, 0, &first);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            wchar_t caption[256] = {};
            GetMenuStringW(bar, static_cast<UINT>(i), caption, 256, MF_BYPOSITION);
            const std::string name = toUtf8(caption);
            RECT at{};
            ASSERT_TRUE(GetMenuItemRect(form, bar, static_cast<UINT>(i), &at)) << name;
            EXPECT_EQ(at.top, first.top) << "on a second line: " << name;
            EXPECT_TRUE(at.left >= client.left && at.right <= client.right)
                << "out of its window: " << name << " " << describe(at) << " in "
                << describe(client);
            expectTranslated(name);
        }
    }
}

// Runs what the windows queued, then gives the one window shown.
HWND shownForm() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::vector<HWND> shown;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) {
            if (IsWindowVisible(hwnd)) {
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.size(), 1U) << "windows shown";
    return shown.empty() ? nullptr : shown.front();
}

// A folder of the test's own for the settings file, which stays unwritten.
std::filesystem::path settingsFolder() {
    static const std::filesystem::path folder = [] {
        auto made = std::filesystem::temp_directory_path() /
                    ("tarvelin-layout-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

class Layout : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        i18n::start({GetParam().tag});
        ASSERT_EQ(i18n::language(), GetParam().chosen) << "its catalogue was not found";
        tk.setRightToLeft(i18n::rightToLeft());
    }
    void TearDown() override { i18n::start({"en"}); }

    toolkit::win32::Win32Toolkit tk{GetModuleHandleW(nullptr)};
    settings::Paths paths{.own = (settingsFolder() / "tarvelin.dat").string(), .shared = {}};
};

TEST_P(Layout, WelcomeWindowAndItsMenu) {
    forms::WelcomeWindow welcome(tk, paths);
    welcome.show();
    HWND form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_P(Layout, OneOffMessage) {
    // The script's own texts, bracketed as the pseudo-language's are.
    forms::WelcomeWindow welcome(tk, paths,
                                 forms::OneOffMessage{.message = "[Hi]", .title = "[Note]"});
    welcome.show();
    HWND form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_P(Layout, SettingsDialog) {
    forms::SettingsDialog dialog(tk, paths, {});
    dialog.show();
    HWND form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_P(Layout, AboutBox) {
    forms::AboutBox about(tk, forms::ClosingPause([](forms::ClosingPause::End) {}), [] {});
    about.show();
    HWND form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::ValuesIn(languages()),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             std::string name = info.param.tag;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

// Usage: layout_win32_test DPI [gtest options]. The check fails rather than
// pass at another DPI than the one it is given.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_win32_test DPI\n");
        return 2;
    }
    expectedDpi = static_cast<UINT>(std::atoi(argv[1]));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (dpi != static_cast<int>(expectedDpi)) {
        std::fprintf(stderr, "the screen has %d DPI, not %u\n", dpi, expectedDpi);
        return 1;
    }
    const int failed = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(settingsFolder(), ignored);
    return failed;
}
