// A text box: an EDIT control; the multi-line one takes Enter for a new line
// and has a vertical scroll bar.
#include "toolkit/win32/window.h"

#include <algorithm>
#include <vector>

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

    // What the user did not change comes back as it was given: the lone LFs
    // the control shows as CR LF are LFs again.
    std::string text() const override {
        std::wstring now(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
        now.resize(static_cast<std::size_t>(
            GetWindowTextW(hwnd_, now.data(), static_cast<int>(now.size()))));
        if (added_.empty()) {
            return toUtf8(now);
        }
        // The part the user changed lies between what stayed the same at
        // either end; a break the control added belongs to it whole.
        std::size_t start = 0;
        const std::size_t shorter = std::min(shown_.size(), now.size());
        while (start < shorter && shown_[start] == now[start]) {
            ++start;
        }
        std::size_t end = 0;
        while (end < shorter - start &&
               shown_[shown_.size() - 1 - end] == now[now.size() - 1 - end]) {
            ++end;
        }
        const auto addedBefore = [this](std::size_t position) {
            return static_cast<std::size_t>(
                std::lower_bound(added_.begin(), added_.end(), position) - added_.begin());
        };
        if (start > 0 && std::binary_search(added_.begin(), added_.end(), start - 1)) {
            --start; // the added CR without its LF
        }
        const std::size_t kept = shown_.size() - end;
        if (end > 0 && kept > 0 && std::binary_search(added_.begin(), added_.end(), kept - 1)) {
            --end; // the LF of an added CR inside the change
        }
        const std::size_t givenStart = start - addedBefore(start);
        const std::size_t givenEnd = (shown_.size() - end) - addedBefore(shown_.size() - end);
        std::wstring text = given_.substr(0, givenStart);
        text += now.substr(start, now.size() - end - start);
        text += given_.substr(givenEnd);
        return toUtf8(text);
    }
    // The edit control breaks lines only at CR LF: a lone LF is shown as one.
    void setText(const std::string& text) override {
        given_ = toUtf16(text);
        shown_.clear();
        added_.clear();
        if (multiLine_) {
            shown_.reserve(given_.size());
            for (std::size_t i = 0; i < given_.size(); ++i) {
                if (given_[i] == L'\n' && (i == 0 || given_[i - 1] != L'\r')) {
                    added_.push_back(shown_.size());
                    shown_ += L'\r';
                }
                shown_ += given_[i];
            }
        } else {
            shown_ = given_;
        }
        SetWindowTextW(hwnd_, shown_.c_str());
    }

  private:
    bool multiLine_;
    std::wstring given_;
    std::wstring shown_;
    std::vector<std::size_t> added_; // where the control's text has a CR the given one has not
};

} // namespace

TextBox& WindowImpl::addTextBox(const TextBoxDesign& design) {
    auto box = std::make_unique<TextBoxImpl>(*this, design);
    if (!design.accessibleName.empty()) {
        nameField(box->hwnd(), design.accessibleName);
    }
    return adopt(std::move(box), design.tabIndex);
}

} // namespace toolkit::win32
