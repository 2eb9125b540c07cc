// The toolkit itself: the message loop, dispatch and ending, later(), the
// message box and the user's decimal separator.
#include "toolkit/win32/win32_toolkit.h"

#include "toolkit/backend.h"
#include "toolkit/win32/window.h"

#include <commctrl.h>
#include <exception>

namespace toolkit::win32 {

namespace {

constexpr wchar_t messengerClass[] = L"TarvelinMessenger";
constexpr UINT runLater = WM_APP;

LRESULT CALLBACK messengerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == runLater) {
        auto* core = reinterpret_cast<Core*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (core != nullptr && !core->deferred.empty()) {
            Handler next = std::move(core->deferred.front());
            core->deferred.pop_front();
            core->dispatch(std::move(next));
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// ---- dispatch and ending ------------------------------------------------------

// Takes the handler by value: running it may destroy the control that holds it.
void Core::dispatch(Handler handler) { // NOLINT(performance-unnecessary-value-param)
    if (ended || !handler) {
        return;
    }
    runHandler(handler, [this](const std::string& message) { fail(message); });
}

// An uncaught failure: no further event runs; the user reads the failure,
// then the program ends with exit status 1.
void Core::fail(const std::string& what) {
    if (ended) {
        return;
    }
    ended = true;
    status = 1;
    for (WindowImpl* window : windows) {
        window->stopTimers();
    }
    const BoxOnMainMonitor centred(*this);
    MessageBoxW(dialogOwner(), toUtf16(what).c_str(), toUtf16(appTitle).c_str(),
                MB_OK | MB_ICONERROR);
    finish(1);
}

// Every window closes at once; a modal box still open goes with the loop.
void Core::finish(int exitStatus) {
    ended = true;
    status = exitStatus;
    for (WindowImpl* window : windows) {
        window->stopTimers();
        ShowWindow(window->hwnd(), SW_HIDE);
    }
    if (running) {
        PostQuitMessage(exitStatus);
    }
}

// The last window unloaded while the program runs: nothing is left to raise
// an event, so the program ends (unless a window comes meanwhile).
void Core::windowGone() {
    if (!running || ended || !windows.empty()) {
        return;
    }
    deferred.emplace_back([this] {
        if (running && !ended && windows.empty()) {
            finish(0);
        }
    });
    PostMessageW(messenger, runLater, 0, 0);
}

HWND Core::dialogOwner() const {
    HWND active = GetActiveWindow();
    return active != nullptr && isForm(active) ? active : nullptr;
}

HMONITOR Core::mainMonitor() const {
    return mainWindow != nullptr ? MonitorFromWindow(mainWindow, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

bool Core::isForm(HWND hwnd) const {
    for (const WindowImpl* window : windows) {
        if (window->hwnd() == hwnd) {
            return true;
        }
    }
    return false;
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
    core_->messenger = CreateWindowExW(0, messengerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, nullptr);
    if (core_->messenger == nullptr) {
        throw Failure("Could not start: " + platform::systemMessage(GetLastError()));
    }
    SetWindowLongPtrW(core_->messenger, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(core_.get()));
}

Win32Toolkit::~Win32Toolkit() {
    SetWindowLongPtrW(core_->messenger, GWLP_USERDATA, 0);
    DestroyWindow(core_->messenger);
}

// The dialog manager gives every form the keyboard of a dialog box: Tab and
// the arrow keys move the focus, Enter and Escape press buttons.
int Win32Toolkit::run() {
    if (core_->ended) {
        return core_->status;
    }
    core_->running = true;
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        HWND form = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (form != nullptr && core_->isForm(form) && IsDialogMessageW(form, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    core_->running = false;
    return core_->ended ? core_->status : static_cast<int>(msg.wParam);
}

std::unique_ptr<Window> Win32Toolkit::createWindow(const WindowDesign& design) {
    return std::make_unique<WindowImpl>(core_, design);
}

void Win32Toolkit::msgBox(const std::string& text, MsgIcon icon) {
    if (core_->ended) {
        return;
    }
    const BoxOnMainMonitor centred(*core_);
    MessageBoxW(core_->dialogOwner(), toUtf16(text).c_str(), toUtf16(appTitle).c_str(),
                MB_OK | (icon == MsgIcon::Exclamation ? MB_ICONWARNING : 0));
}

bool Win32Toolkit::yesNoBox(const std::string& question) {
    if (core_->ended) {
        return false;
    }
    const BoxOnMainMonitor centred(*core_);
    const int answer =
        MessageBoxW(core_->dialogOwner(), toUtf16(question).c_str(), toUtf16(appTitle).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    return answer == IDYES && !core_->ended;
}

void Win32Toolkit::end() {
    if (!core_->ended) {
        core_->finish(0);
    }
}

bool Win32Toolkit::ended() const {
    return core_->ended;
}

void Win32Toolkit::later(Handler handler) {
    core_->deferred.push_back(std::move(handler));
    PostMessageW(core_->messenger, runLater, 0, 0);
}

std::string Win32Toolkit::decimalSeparator() const {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0) {
        return ".";
    }
    return toUtf8(separator);
}

} // namespace toolkit::win32
