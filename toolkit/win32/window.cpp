// A form: a fixed-size top-level window whose client area is laid out in
// twips at the DPI of the monitor it is on, with its menu bar, controls and
// timers.
#include "toolkit/win32/window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace toolkit::win32 {

namespace {

// Other programs may look for the program's windows by this class name.
constexpr wchar_t windowClass[] = L"TarvelinForm";
// A window of fixed size: title, system menu, minimise and close.
constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The per-monitor DPI functions of Windows 10 1607 and later, found at run
// time: where they are missing, every window has the system DPI.
struct DpiFunctions {
    UINT(WINAPI* forWindow)(HWND) = nullptr;
    int(WINAPI* systemMetrics)(int, UINT) = nullptr;
    BOOL(WINAPI* adjustWindowRect)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* parametersInfo)(UINT, UINT, void*, UINT, UINT) = nullptr;
};

template <class Function> void find(HMODULE module, const char* name, Function& function) {
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const DpiFunctions& dpiFunctions() {
    static const DpiFunctions functions = [] {
        DpiFunctions found;
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        find(user32, "GetDpiForWindow", found.forWindow);
        find(user32, "GetSystemMetricsForDpi", found.systemMetrics);
        find(user32, "AdjustWindowRectExForDpi", found.adjustWindowRect);
        find(user32, "SystemParametersInfoForDpi", found.parametersInfo);
        return found;
    }();
    return functions;
}

// The DPI of the primary monitor when the user logged on.
UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT windowDpi(HWND hwnd) {
    const auto forWindow = dpiFunctions().forWindow;
    return forWindow != nullptr ? forWindow(hwnd) : systemDpi();
}

int systemMetric(int index, UINT dpi) {
    const auto forDpi = dpiFunctions().systemMetrics;
    return forDpi != nullptr ? forDpi(index, dpi) : GetSystemMetrics(index);
}

void adjustWindowRect(RECT& frame, DWORD style, bool menu, DWORD exStyle, UINT dpi) {
    if (const auto forDpi = dpiFunctions().adjustWindowRect) {
        forDpi(&frame, style, menu ? TRUE : FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&frame, style, menu ? TRUE : FALSE, exStyle);
    }
}

HFONT createMessageFont(UINT dpi) {
    if (const auto font = messageFont(dpi)) {
        return CreateFontIndirectW(&*font);
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool isCommandButton(HWND hwnd) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    const auto type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(name, WC_BUTTONW) == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

void setStyleBit(HWND hwnd, LONG_PTR bit, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR wanted = on ? (style | bit) : (style & ~bit);
    if (wanted != style) {
        SetWindowLongPtrW(hwnd, GWL_STYLE, wanted);
    }
}

} // namespace

std::optional<LOGFONTW> messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (const auto forDpi = dpiFunctions().parametersInfo) {
        if (!forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
            return std::nullopt;
        }
        return metrics.lfMessageFont;
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return std::nullopt;
    }
    // The metrics are given for the system DPI.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(systemDpi()));
    return metrics.lfMessageFont;
}

int toPixels(Twips twips, UINT dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / twipsPerInch));
}

LONG fontHeight(float points, UINT dpi) {
    return -static_cast<LONG>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

COLORREF toColorRef(Color color) {
    if (color < 0 || color > 0xFFFFFF) {
        return GetSysColor(COLOR_BTNTEXT);
    }
    return static_cast<COLORREF>(color);
}

HICON loadIcon(HINSTANCE instance, const std::string& name, int size) {
    std::wstring resource = toUtf16(name);
    CharUpperW(resource.data());
    return static_cast<HICON>(LoadImageW(instance, resource.c_str(), IMAGE_ICON, size, size, 0));
}

// ---- Child ------------------------------------------------------------------

Child::Child(WindowImpl& window, const wchar_t* className, const std::string& text, DWORD style,
             DWORD exStyle, const Place& place)
    : window_(window), place_(place) {
    hwnd_ = CreateWindowExW(exStyle, className, toUtf16(text).c_str(),
                            WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window.hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(window.nextControlId())),
                            window.instance(), nullptr);
    if (hwnd_ == nullptr) {
        throw Failure("Could not create a control: " + platform::systemMessage(GetLastError()));
    }
}

void Child::applyFont(HFONT messageFont) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont), TRUE);
}

// ---- the window ---------------------------------------------------------------

WindowImpl::WindowImpl(std::shared_ptr<Core> core, const WindowDesign& design)
    : core_(std::move(core)), caption_(design.caption), icon_(design.icon),
      clientWidth_(design.clientWidth), clientHeight_(design.clientHeight),
      escapeCloses_(design.escapeCloses) {
    // The class carries the first window's icons at the system DPI, which
    // every window then shows from its start. A window sets icons of its own
    // only at another DPI or with another picture: Wine hands each icon set
    // later to the X server again, a few milliseconds before the first paint.
    static const std::pair<std::string, UINT> classIcons = [&design, instance = core_->instance] {
        const UINT dpi = systemDpi();
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = &WindowImpl::procedure;
        cls.hInstance = instance;
        cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        cls.lpszClassName = windowClass;
        cls.hIcon = loadIcon(instance, design.icon, systemMetric(SM_CXICON, dpi));
        cls.hIconSm = loadIcon(instance, design.icon, systemMetric(SM_CXSMICON, dpi));
        RegisterClassExW(&cls);
        return std::pair{design.icon, dpi};
    }();
    CreateWindowExW(WS_EX_CONTROLPARENT | (core_->rightToLeft ? WS_EX_LAYOUTRTL : 0), windowClass,
                    toUtf16(caption_).c_str(), windowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                    nullptr, nullptr, core_->instance, this);
    if (hwnd_ == nullptr) {
        throw Failure("Could not create a window: " + platform::systemMessage(GetLastError()));
    }
    if (design.presentsMessage) {
        presentsMessage(hwnd_);
    }
    dpi_ = windowDpi(hwnd_);
    if (std::pair{icon_, dpi_} != classIcons) {
        loadIcons();
    }
    messageFont_ = createMessageFont(dpi_);
    core_->windowLoaded(*this);
    if (!core_->mainWindowMade) {
        core_->mainWindowMade = true;
        core_->mainWindow = hwnd_;
    }
}

WindowImpl::~WindowImpl() {
    core_->windowUnloaded(*this);
    if (core_->mainWindow == hwnd_) {
        core_->mainWindow = nullptr;
    }
    stopTimers();
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0); // no handler of this window runs any more
    DestroyWindow(hwnd_);                       // and its controls and menu with it
    parts_.clear();
    DeleteObject(messageFont_);
    if (bigIcon_ != nullptr) {
        DestroyIcon(bigIcon_);
    }
    if (smallIcon_ != nullptr) {
        DestroyIcon(smallIcon_);
    }
}

// The title bar's and the task bar's icons, sized for the window's DPI.
void WindowImpl::loadIcons() {
    HICON oldBig = bigIcon_;
    HICON oldSmall = smallIcon_;
    bigIcon_ = loadIcon(core_->instance, icon_, systemMetric(SM_CXICON, dpi_));
    smallIcon_ = loadIcon(core_->instance, icon_, systemMetric(SM_CXSMICON, dpi_));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    if (oldBig != nullptr) {
        DestroyIcon(oldBig);
    }
    if (oldSmall != nullptr) {
        DestroyIcon(oldSmall);
    }
}

void WindowImpl::setCaption(const std::string& text) {
    caption_ = text;
    SetWindowTextW(hwnd_, toUtf16(text).c_str());
}

void WindowImpl::show() {
    layOut();
    if (!focus_.shownBefore()) {
        centre();
    }
    Child* showingFocus = focus_.showing(canFocus).value_or(nullptr);
    HWND focus = showingFocus != nullptr ? showingFocus->hwnd() : nullptr;
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
    if (focus != nullptr) {
        lastFocus_ = focus;
        SetFocus(focus);
    }
}

void WindowImpl::hide() {
    ShowWindow(hwnd_, SW_HIDE);
}

// Centred on the primary monitor when it is the main window, else on the
// main window's.
void WindowImpl::centre() {
    const HMONITOR monitor = hwnd_ == core_->mainWindow
                                 ? MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                                 : core_->mainMonitor();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const UINT before = dpi_;
        centreOn(hwnd_, monitor);
        if (dpi_ == before) {
            break; // else it moved to a monitor of another DPI and was resized: again
        }
    }
}

void centreOn(HWND window, HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT& work = info.rcWork;
    const int x = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
    const int y = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

HHOOK boxHook = nullptr;
HMONITOR boxMonitor = nullptr;
bool boxMirrored = false;

// Mirrors a box that has laid itself out from the left: each control stands
// where it stood, now measured from the right edge. (An owned box takes no
// layout from the process's default, and under Wine none from MB_RTLREADING.)
void mirror(HWND box) {
    if ((GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0) {
        return;
    }
    std::vector<std::pair<HWND, POINT>> places;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&place), 2);
        places.emplace_back(child, POINT{place.left, place.top});
    }
    SetWindowLongPtrW(box, GWL_EXSTYLE, GetWindowLongPtrW(box, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    for (const auto& [child, at] : places) {
        SetWindowPos(child, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A box lays itself out in its WM_INITDIALOG and shows after it.
LRESULT CALLBACK afterBoxMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_INITDIALOG &&
        (GetWindowLongPtrW(sent->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
        if (boxMirrored) {
            mirror(sent->hwnd);
        }
        if (boxMonitor != nullptr) {
            centreOn(sent->hwnd, boxMonitor);
            boxMonitor = nullptr; // the box's own boxes open where it says
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

} // namespace

BoxOnMainMonitor::BoxOnMainMonitor(const Core& core) {
    boxMonitor = core.mainMonitor();
    boxMirrored = core.rightToLeft;
    boxHook = SetWindowsHookExW(WH_CALLWNDPROCRET, afterBoxMessage, nullptr, GetCurrentThreadId());
}

BoxOnMainMonitor::~BoxOnMainMonitor() {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    boxMonitor = nullptr;
    boxMirrored = false;
}

// The client area in twips at the window's DPI, under the menu bar.
void WindowImpl::layOut() {
    const int width = toPixels(clientWidth_, dpi_);
    const int height = toPixels(clientHeight_, dpi_);
    RECT frame{0, 0, width, height};
    adjustWindowRect(frame, windowStyle, menu_ != nullptr, WS_EX_CONTROLPARENT, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar too long for one line wraps and takes more of the height.
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.bottom < height) {
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top + (height - client.bottom),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A place a line tall at 96 DPI can be short of the line at another DPI,
// where the font's line rounds up (Tahoma's is 13 pixels at 96 DPI, 21
// rather than 19.5 at 144): the control grows about its middle to hold its
// caption whole.
void WindowImpl::place(Child& child) const {
    const Place& p = child.place();
    int top = toPixels(p.top, dpi_);
    int height = toPixels(p.height, dpi_);
    if (const int least = child.leastHeight(); least > height) {
        top -= (least - height) / 2;
        height = least;
    }
    SetWindowPos(child.hwnd(), nullptr, toPixels(p.left, dpi_), top, toPixels(p.width, dpi_),
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int lineHeight(HWND control) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HDC dc = GetDC(control);
    HGDIOBJ before = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (before != nullptr) {
        SelectObject(dc, before);
    }
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

void WindowImpl::dpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    HFONT old = messageFont_;
    messageFont_ = createMessageFont(dpi_);
    for (Child* child : focus_.order()) {
        child->applyFont(messageFont_);
        place(*child);
    }
    DeleteObject(old);
    loadIcons();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

void WindowImpl::adoptChild(std::unique_ptr<Child> child, int tabIndex) {
    Child* made = child.get();
    parts_.push_back(std::move(child));
    children_[made->hwnd()] = made;
    // The dialog manager tabs in the order of the child windows.
    const std::optional<Child*> before = focus_.add(made, tabIndex);
    HWND after = before ? (*before)->hwnd() : HWND_TOP;
    SetWindowPos(made->hwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    made->applyFont(messageFont_);
    place(*made);
    regroup();
    putLabelsBeforeFields();
}

void WindowImpl::replaceChild(HWND old, Child& child) {
    children_.erase(old);
    children_[child.hwnd()] = &child;
    for (auto& [field, name] : namedFields_) {
        if (field == old) {
            field = child.hwnd();
        }
    }
    if (lastFocus_ == old) {
        lastFocus_ = child.hwnd();
    }
}

void WindowImpl::putLabelsBeforeFields() {
    for (const auto& [field, name] : namedFields_) {
        for (const auto& [label, caption] : labels_) {
            if (caption != name) {
                continue;
            }
            HWND before = GetWindow(field, GW_HWNDPREV);
            if (before != label) {
                SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            break;
        }
    }
}

// Option buttons next to each other in the tab order form one group, which
// the arrow keys move within and Tab enters at its chosen button; every
// other control is a group of its own.
void WindowImpl::regroup() {
    bool afterOption = false;
    for (Child* child : focus_.order()) {
        const bool option =
            std::find(options_.begin(), options_.end(), child->hwnd()) != options_.end();
        setStyleBit(child->hwnd(), WS_GROUP, !option || !afterOption);
        afterOption = option;
    }
}

void WindowImpl::chooseOption(HWND chosen) {
    for (HWND option : options_) {
        const bool on = option == chosen;
        SendMessageW(option, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        setStyleBit(option, WS_TABSTOP, on);
    }
}

bool WindowImpl::canFocus(Child* child) {
    HWND hwnd = child->hwnd();
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowEnabled(hwnd);
}

HWND WindowImpl::firstFocusable() const {
    Child* first = focus_.first(canFocus).value_or(nullptr);
    return first != nullptr ? first->hwnd() : nullptr;
}

void WindowImpl::focus(Child& control) {
    if (IsWindowVisible(hwnd_)) {
        lastFocus_ = control.hwnd();
        SetFocus(control.hwnd());
    } else {
        focus_.askWhileHidden(&control);
    }
}

UINT WindowImpl::addMenuItem(const std::string& caption, std::function<void()> onCommand) {
    if (menu_ == nullptr) {
        menu_ = CreateMenu();
        SetMenu(hwnd_, menu_);
    }
    const UINT id = nextMenuId_++;
    AppendMenuW(menu_, MF_STRING, id, toUtf16(caption).c_str());
    menuItems_[id] = std::move(onCommand);
    // A hidden window draws its menu bar and takes its height when shown.
    if (visible()) {
        DrawMenuBar(hwnd_);
        layOut();
    }
    return id;
}

UINT_PTR WindowImpl::addTimerId(std::function<void()> onTick) {
    const UINT_PTR id = nextTimerId_++;
    timers_[id] = std::move(onTick);
    return id;
}

void WindowImpl::stopTimers() {
    for (const auto& [id, tick] : timers_) {
        KillTimer(hwnd_, id);
    }
}

// Enter presses the focused command button, else the default one.
HWND WindowImpl::buttonForEnter() const {
    HWND focused = GetFocus();
    if (focused != nullptr && children_.contains(focused) && isCommandButton(focused)) {
        return focused;
    }
    return defaultButton_;
}

bool WindowImpl::press(HWND button) {
    if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) {
        return false;
    }
    SendMessageW(button, BM_CLICK, 0, 0);
    return true;
}

// ---- messages -------------------------------------------------------------------

LRESULT CALLBACK WindowImpl::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<WindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->handle(message, wParam, lParam)
                           : DefWindowProcW(hwnd, message, wParam, lParam);
}

// A handler may unload this window: nothing here touches the window after
// calling one.
LRESULT WindowImpl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        auto* from = reinterpret_cast<HWND>(lParam);
        if (from != nullptr) {
            if (const auto found = children_.find(from); found != children_.end()) {
                found->second->command(HIWORD(wParam));
            }
            return 0;
        }
        const UINT id = LOWORD(wParam);
        if (id == IDCANCEL) { // Escape, from the dialog manager
            if (!press(cancelButton_) && escapeCloses_) {
                SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            }
        } else if (const auto found = menuItems_.find(id); found != menuItems_.end()) {
            const std::function<void()> run = found->second;
            run();
        }
        return 0;
    }
    case DM_GETDEFID:
        if (HWND button = buttonForEnter(); button != nullptr) {
            return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        if (const auto found = children_.find(reinterpret_cast<HWND>(lParam));
            found != children_.end()) {
            if (HBRUSH brush = found->second->color(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_TIMER:
        if (const auto found = timers_.find(wParam); found != timers_.end()) {
            const std::function<void()> tick = found->second;
            tick();
            return 0;
        }
        break;
    case WM_CLOSE:
        if (closeHandler_) {
            core_->dispatch(closeHandler_);
        } else {
            hide();
        }
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focused = GetFocus();
            if (focused != nullptr && IsChild(hwnd_, focused)) {
                lastFocus_ = focused;
            }
        } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
            SetFocus(lastFocus_);
        } else if (HWND first = firstFocusable()) {
            SetFocus(first);
        }
        return 0;
    case WM_DPICHANGED:
        dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace toolkit::win32
