// The toolkit itself: the running program's message loop, failure box and
// queue, the message box and the user's decimal separator.
#include "toolkit/win32/win32_toolkit.h"

#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <algorithm>
#include <commctrl.h>

namespace toolkit::win32 {

namespace {

// Class of the hidden message-only window that receives runLater.
constexpr wchar_t messengerClass[] = L"TarvelinMessenger";
// Each runLater message runs exactly one queued handler.
constexpr UINT runLater = WM_APP;

LRESULT CALLBACK messengerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == runLater) {
        // The constructor stores the Core here and the destructor clears it, so a runLater still
        // queued after teardown is ignored.
        auto* core = reinterpret_cast<Core*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (core != nullptr) {
            core->runNext();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// ---- the running program ------------------------------------------------------

void Core::showFailure(const std::string& message) {
    // While this guard lives, a hook centres the box on the main window's monitor and mirrors it
    // in right-to-left mode.
    const BoxOnMainMonitor centred(*this);
    MessageBoxW(dialogOwner(), toUtf16(message).c_str(), toUtf16(appTitle).c_str(),
                MB_OK | MB_ICONERROR | boxDirection());
}

// The dialog manager gives every window the keyboard of a dialog box: Tab and
// the arrow keys move the focus, Enter and Escape press buttons.
int Core::loop() {
    MSG msg{};
    // GetMessageW gives 0 on WM_QUIT and -1 on error; either ends the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Keys sent to a control go to its top-level form's dialog manager; messages for other
        // windows are dispatched normally.
        HWND window = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (window != nullptr && isLoadedWindow(window) && IsDialogMessageW(window, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // For WM_QUIT this is the exit code given to PostQuitMessage, here 0.
    return static_cast<int>(msg.wParam);
}

// A modal box still open goes with the loop.
void Core::leaveLoop() {
    if (looping()) {
        PostQuitMessage(0);
    }
}

void Core::post(Handler handler) {
    // One posted message per queued handler keeps the count of runLater messages matched to the
    // queue, which runs first in, first out.
    deferred.push_back(std::move(handler));
    PostMessageW(messenger, runLater, 0, 0);
}

void Core::runNext() {
    if (!deferred.empty()) {
        // Popped before the call, so a handler that posts again goes behind the rest.
        Handler next = std::move(deferred.front());
        deferred.pop_front();
        next();
    }
}

HWND Core::dialogOwner() const {
    HWND active = GetActiveWindow();
    // A box is owned only by the program's own active window; otherwise it has no owner.
    return active != nullptr && isLoadedWindow(active) ? active : nullptr;
}

HMONITOR Core::mainMonitor() const {
    // Without a main window, the monitor holding point (0, 0), falling back to the primary.
    return mainWindow != nullptr ? MonitorFromWindow(mainWindow, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

bool Core::isLoadedWindow(HWND hwnd) const {
    return std::any_of(loadedWindows().begin(), loadedWindows().end(),
                       [hwnd](const LoadedWindow* window) {
                           return static_cast<const WindowImpl*>(window)->hwnd() == hwnd;
                       });
}

// ---- the toolkit ----------------------------------------------------------------

Win32Toolkit::Win32Toolkit(HINSTANCE instance) : core_(std::make_shared<Core>()) {
    core_->instance = instance;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls); // the visual styles' controls (comctl32 v6)

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = messengerProcedure;
    cls.hInstance = instance;
    cls.lpszClassName = messengerClass;
    RegisterClassExW(&cls);
    // HWND_MESSAGE makes a window that is never shown but still receives posted messages.
    core_->messenger = CreateWindowExW(0, messengerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, nullptr);
    if (core_->messenger == nullptr) {
        throw Failure("Could not start: " + platform::systemMessage(GetLastError()));
    }
    SetWindowLongPtrW(core_->messenger, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(core_.get()));
}

Win32Toolkit::~Win32Toolkit() {
    setRightToLeft(false);
    // Cleared before destroying, so a late runLater finds no Core.
    SetWindowLongPtrW(core_->messenger, GWLP_USERDATA, 0);
    DestroyWindow(core_->messenger);
}

Outcome Win32Toolkit::run() {
    return core_->run();
}

std::unique_ptr<Window> Win32Toolkit::createWindow(const WindowDesign& design) {
    return std::make_unique<WindowImpl>(core_, design);
}

void Win32Toolkit::msgBox(const std::string& text, MsgIcon icon) {
    // Once the program has ended, no box is shown.
    if (core_->ended()) {
        return;
    }
    const BoxOnMainMonitor centred(*core_);
    MessageBoxW(core_->dialogOwner(), toUtf16(text).c_str(), toUtf16(appTitle).c_str(),
                MB_OK | (icon == MsgIcon::Exclamation ? MB_ICONWARNING : 0) |
                    core_->boxDirection());
}

bool Win32Toolkit::yesNoBox(const std::string& question) {
    if (core_->ended()) {
        return false;
    }
    const BoxOnMainMonitor centred(*core_);
    const int answer =
        MessageBoxW(core_->dialogOwner(), toUtf16(question).c_str(), toUtf16(appTitle).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | core_->boxDirection());
    return answer == IDYES && !core_->ended();
}

void Win32Toolkit::end() {
    if (!core_->ended()) {
        core_->end();
    }
}

bool Win32Toolkit::ended() const {
    return core_->ended();
}

void Win32Toolkit::later(Handler handler) {
    core_->later(std::move(handler));
}

void Win32Toolkit::setRightToLeft(bool on) {
    core_->rightToLeft = on;
    // The process layout applies to windows created afterwards with no owner.
    SetProcessDefaultLayout(on ? LAYOUT_RTL : 0);
}

std::string Win32Toolkit::decimalSeparator() const {
    wchar_t separator[8] = {};
    // If the locale call fails, the separator falls back to ".".
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0) {
        return ".";
    }
    return toUtf8(separator);
}

} // namespace toolkit::win32
