// The contract on the Win32 toolkit with real controls (under Wine in CI):
// the user's clicks and characters go to the controls, and message boxes are
// answered with OK once they are up, other boxes cancelled.
#include "toolkit/contract/driver.h"
#include "toolkit/win32/window.h"

#include <algorithm>

namespace toolkit::contract {

namespace {

class Win32Driver;
Win32Driver* current = nullptr; // for the thread's timer procedures

class Win32Driver final : public DriverFor<win32::Win32Toolkit> {
  public:
    Win32Driver() : DriverFor(GetModuleHandleW(nullptr)) {
        current = this;
        answer_ = SetTimer(nullptr, 0, 10, &Win32Driver::answerBoxes);
    }
    ~Win32Driver() override {
        KillTimer(nullptr, answer_);
        current = nullptr;
    }
    Win32Driver(const Win32Driver&) = delete;
    Win32Driver& operator=(const Win32Driver&) = delete;

    void click(CommandButton& button) override { press(button); }
    void click(OptionButton& option) override { press(option); }
    void typeAtEnd(TextBox& box, const std::string& text) override {
        HWND edit = dynamic_cast<win32::Child&>(box).hwnd();
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        const LRESULT end = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
        for (const wchar_t unit : platform::toUtf16(text)) {
            SendMessageW(edit, WM_CHAR, unit, 1);
        }
    }
    std::vector<std::string> boxesShown() const override { return boxes_; }
    std::vector<bool> boxesMirrored() const override { return mirrored_; }

    std::optional<Place> seen(Window& window, Label& label) override {
        return seenOf(window, dynamic_cast<win32::Child&>(label).hwnd());
    }
    std::optional<Place> seen(Window& window, Control& control) override {
        return seenOf(window, dynamic_cast<win32::Child&>(control).hwnd());
    }
    // Where a click across the middle of the menu bar finds the command, as
    // the system hit-tests it (MenuItemFromPoint). The menu bar mirrors with
    // its window (WS_EX_LAYOUTRTL), but GetMenuItemRect gives a mirrored
    // bar's commands from the left as if it were not mirrored (under Wine).
    std::optional<Place> seenMenuCommand(Window& window, std::size_t n) override {
        HWND hwnd = dynamic_cast<win32::WindowImpl&>(window).hwnd();
        MENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        if (!GetMenuBarInfo(hwnd, OBJID_MENU, 0, &bar)) {
            return std::nullopt;
        }
        const LONG middle = (bar.rcBar.top + bar.rcBar.bottom) / 2;
        std::optional<RECT> hit;
        for (LONG x = bar.rcBar.left; x < bar.rcBar.right; ++x) {
            if (MenuItemFromPoint(hwnd, bar.hMenu, POINT{x, middle}) == static_cast<int>(n)) {
                if (!hit) {
                    hit = RECT{x, bar.rcBar.top, x + 1, bar.rcBar.bottom};
                }
                hit->right = x + 1;
            }
        }
        if (!hit) {
            return std::nullopt;
        }
        return fromClientLeft(window, *hit);
    }
    // SS_LEFT is the side a label's text starts from: the right in a label
    // laid out from the right.
    Alignment seenAlignment(Label& label) override {
        HWND hwnd = dynamic_cast<win32::Child&>(label).hwnd();
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & SS_TYPEMASK;
        const bool mirrored = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        if (style == SS_CENTER) {
            return Alignment::Center;
        }
        return (style == SS_RIGHT) != mirrored ? Alignment::Right : Alignment::Left;
    }
    bool readsRightToLeft(Label& label) override {
        HWND hwnd = dynamic_cast<win32::Child&>(label).hwnd();
        return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    }

  private:
    static constexpr int notEnded = -1;

    static std::optional<Place> seenOf(Window& window, HWND control) {
        RECT onScreen{};
        GetWindowRect(control, &onScreen);
        return fromClientLeft(window, onScreen);
    }

    // A rectangle on the screen, from the top left of the window's client area
    // as seen (a mirrored window's client origin is at its right), in twips.
    static Place fromClientLeft(Window& window, const RECT& onScreen) {
        auto& form = dynamic_cast<win32::WindowImpl&>(window);
        RECT client{};
        GetClientRect(form.hwnd(), &client);
        POINT corners[2] = {{0, 0}, {client.right, client.bottom}};
        MapWindowPoints(form.hwnd(), HWND_DESKTOP, corners, 2);
        const LONG left = std::min(corners[0].x, corners[1].x);
        const LONG top = std::min(corners[0].y, corners[1].y);
        const auto twips = [&form](LONG pixels) {
            return static_cast<Twips>(pixels * twipsPerInch / static_cast<LONG>(form.dpi()));
        };
        return {twips(onScreen.left - left), twips(onScreen.top - top),
                twips(onScreen.right - onScreen.left), twips(onScreen.bottom - onScreen.top)};
    }
    static constexpr int messageTextId = 0xFFFF; // the text of a message box

    void limitLoop(std::chrono::milliseconds limit) override {
        timeUp_ = SetTimer(nullptr, 0, static_cast<UINT>(limit.count()), &Win32Driver::timeUp);
    }
    void unlimitLoop() override { KillTimer(nullptr, timeUp_); }

    template <class T> static void press(T& control) {
        SendMessageW(dynamic_cast<win32::Child&>(control).hwnd(), BM_CLICK, 0, 0);
    }

    static void CALLBACK timeUp(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(notEnded); }

    static void CALLBACK answerBoxes(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), &Win32Driver::answerBox, 0);
    }

    // Answers the first box (a dialog box) not yet answered, and stops
    // there: a message with OK, a question with No, the others with Cancel.
    static BOOL CALLBACK answerBox(HWND hwnd, LPARAM) {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (current == nullptr || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(hwnd) ||
            hwnd == current->answered_) {
            return TRUE;
        }
        current->answered_ = hwnd;
        current->mirrored_.push_back((GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
        HWND text = GetDlgItem(hwnd, messageTextId);
        WPARAM answer = IDCANCEL;
        if (GetDlgItem(hwnd, IDNO) != nullptr) {
            answer = IDNO;
        } else if (text != nullptr) {
            std::wstring message(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
            message.resize(static_cast<std::size_t>(
                GetWindowTextW(text, message.data(), static_cast<int>(message.size()))));
            current->boxes_.push_back(platform::toUtf8(message));
            answer = IDOK;
        }
        PostMessageW(hwnd, WM_COMMAND, answer, 0);
        return FALSE;
    }

    UINT_PTR answer_ = 0;
    UINT_PTR timeUp_ = 0;
    HWND answered_ = nullptr;
    std::vector<std::string> boxes_;
    std::vector<bool> mirrored_;
};

} // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<Win32Driver>();
}

} // namespace toolkit::contract
