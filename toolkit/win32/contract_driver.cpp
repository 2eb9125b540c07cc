// The contract on the Win32 toolkit with real controls (under Wine in CI):
// the user's clicks, keys and characters go to the controls, and each box is
// answered once it is up: a message with OK, the others as the test queued.
#include "toolkit/contract/driver.h"
#include "toolkit/win32/window.h"

#include <algorithm>
#include <initguid.h> // before oleacc.h: IID_IAccessible defined here
#include <oleacc.h>
#include <stdexcept>
#include <utility>

namespace toolkit::contract {

namespace {

class Win32Driver;
Win32Driver* current = nullptr; // for the thread's timer procedures

// What a window or control tells a screen reader through its accessible
// object, as the screen reader asks for it.
struct Told {
    long role = 0;
    std::string name;
};

Told told(HWND hwnd) {
    IAccessible* accessible = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(found)) {
        throw std::runtime_error("no accessible object: " + platform::systemMessage(found));
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Told told;
    VARIANT role{};
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
        told.role = role.lVal;
    }
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        told.name = platform::toUtf8(name);
        SysFreeString(name);
    }
    accessible->Release();
    return told;
}

class Win32Driver final : public DriverFor<win32::Win32Toolkit> {
  public:
    Win32Driver() : DriverFor(GetModuleHandleW(nullptr)) {
        CoInitialize(nullptr); // for the accessible objects
        current = this;
        answer_ = SetTimer(nullptr, 0, 10, &Win32Driver::answerBoxes);
    }
    ~Win32Driver() override {
        KillTimer(nullptr, answer_);
        current = nullptr;
        CoUninitialize();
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
    // The frame's close button gives the window SC_CLOSE.
    void closeByFrame(Window& window) override {
        SendMessageW(dynamic_cast<win32::WindowImpl&>(window).hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    // The key where the focus is, handed to the dialog manager as the
    // program's message loop does.
    void pressEscape(Window& window) override {
        HWND form = dynamic_cast<win32::WindowImpl&>(window).hwnd();
        HWND focus = GetFocus();
        MSG key{};
        key.hwnd = focus != nullptr && IsChild(form, focus) ? focus : form;
        key.message = WM_KEYDOWN;
        key.wParam = VK_ESCAPE;
        key.lParam = 1;
        if (!IsDialogMessageW(form, &key)) {
            TranslateMessage(&key);
            DispatchMessageW(&key);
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
    bool toldMessage(Window& window) override {
        return told(dynamic_cast<win32::WindowImpl&>(window).hwnd()).role == ROLE_SYSTEM_DIALOG;
    }
    std::string toldText(Label& label) override {
        return told(dynamic_cast<win32::Child&>(label).hwnd()).name;
    }
    std::string toldName(Control& control) override {
        return told(dynamic_cast<win32::Child&>(control).hwnd()).name;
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

    // Answers the first box (a dialog box) not yet answered, and stops there.
    static BOOL CALLBACK answerBox(HWND hwnd, LPARAM) {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (current == nullptr || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(hwnd) ||
            hwnd == current->answered_) {
            return TRUE;
        }
        current->answered_ = hwnd;
        current->mirrored_.push_back((GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
        current->answer(hwnd);
        return FALSE;
    }

    // A message with OK; a question and a prompt with the answer queued, else
    // as cancelled; the font chooser cancelled.
    void answer(HWND box) {
        HWND message = GetDlgItem(box, messageTextId);
        if (GetDlgItem(box, IDNO) != nullptr) {
            answerWith(box, questionShown({textOf(box), textOf(message)}));
        } else if (HWND field = FindWindowExW(box, nullptr, L"Edit", nullptr)) {
            const bool masked = (GetWindowLongPtrW(field, GWL_STYLE) & ES_PASSWORD) != 0;
            const auto [typed, press] = promptShown(
                {textOf(box), textOf(FindWindowExW(box, nullptr, L"Static", nullptr)), masked});
            SetFocus(field);
            for (const wchar_t unit : platform::toUtf16(typed)) {
                SendMessageW(field, WM_CHAR, unit, 1);
            }
            answerWith(box, press);
        } else if (message != nullptr) {
            boxes_.push_back(textOf(message));
            answerWith(box, Press::Ok);
        } else {
            answerWith(box, Press::Cancel);
        }
    }

    // Presses a button of the box, as its click does, or Enter where the
    // focus is, for the box's own message loop.
    static void answerWith(HWND box, Press press) {
        if (press == Press::Enter) {
            HWND focus = GetFocus();
            PostMessageW(focus != nullptr && IsChild(box, focus) ? focus : box, WM_KEYDOWN,
                         VK_RETURN, 1);
            return;
        }
        const int id = press == Press::Ok    ? IDOK
                       : press == Press::Yes ? IDYES
                       : press == Press::No  ? IDNO
                                             : IDCANCEL;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    }

    static std::string textOf(HWND hwnd) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
        return platform::toUtf8(text);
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
