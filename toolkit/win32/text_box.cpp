// A text box: an EDIT control; the multi-line one takes Enter for a new line
// and has a vertical scroll bar.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

// Tab leaves a multi-line text box as it leaves every other control; the
// edit control would take it for a tab character.
LRESULT CALLBACK tabLeaves(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                           DWORD_PTR /*data*/) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB &&
            GetKeyState(VK_CONTROL) >= 0) {
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        }
        return code;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, tabLeaves, 0);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

DWORD editStyle(bool multiLine) {
    if (multiLine) {
        return WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    }
    return WS_TABSTOP | ES_AUTOHSCROLL;
}

class TextBoxImpl final : public ControlImpl<TextBox> {
  public:
    TextBoxImpl(WindowImpl& window, const TextBoxDesign& design)
        : ControlImpl(window, WC_EDITW, "", editStyle(design.multiLine), WS_EX_CLIENTEDGE,
                      design.place),
          multiLine_(design.multiLine) {
        if (multiLine_) {
            SetWindowSubclass(hwnd_, tabLeaves, 0, 0);
        }
        setText(design.text);
    }

    std::string text() const override {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
        return toUtf8(text);
    }
    // The edit control breaks lines only at CR LF.
    void setText(const std::string& text) override {
        std::wstring wide = toUtf16(text);
        if (multiLine_) {
            std::wstring lines;
            lines.reserve(wide.size());
            for (std::size_t i = 0; i < wide.size(); ++i) {
                if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) {
                    lines += L'\r';
                }
                lines += wide[i];
            }
            wide = std::move(lines);
        }
        SetWindowTextW(hwnd_, wide.c_str());
    }

  private:
    bool multiLine_;
};

} // namespace

TextBox& addTextBox(WindowImpl& window, const TextBoxDesign& design) {
    return window.adopt(std::make_unique<TextBoxImpl>(window, design), design.tabIndex);
}

} // namespace toolkit::win32
