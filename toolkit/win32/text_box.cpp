// A text box: an EDIT control; the multi-line one takes Enter for a new line
// and has a vertical scroll bar.
//
// The edit control lays a text out line by line, and wraps a line by
// measuring all that is left of it again for each line it makes: a long
// paragraph costs the square of its length (one word of 64 KiB did not show
// within minutes). A multi-line box therefore wraps only a text whose wrapping
// stays cheap; any other text it shows unwrapped, with a horizontal scroll
// bar, its lines cut into pieces short enough to measure quickly. The pieces'
// breaks, like the CRs before lone LFs, are the control's alone: text()
// gives back the text as it was set, with only the user's changes.
#include "toolkit/win32/window.h"

#include <algorithm>
#include <cstdint>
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

enum class Layout { OneLine, Wrapped, Unwrapped };

DWORD editStyle(Layout layout) {
    switch (layout) {
    case Layout::OneLine:
        return WS_TABSTOP | ES_AUTOHSCROLL;
    case Layout::Wrapped:
        return WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    case Layout::Unwrapped:
        return WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
               ES_AUTOHSCROLL | ES_WANTRETURN;
    }
    return 0;
}

// Wrapping measures each paragraph about as often as it has lines: a text is
// wrapped while the squares of its paragraphs' lengths add up to no more
// than one paragraph of this length would (a fraction of a second).
constexpr std::uint64_t longestCheapParagraph = 4096;
// An unwrapped line is measured once, at a cost that grows faster than its
// length beyond some thousands of characters.
constexpr std::size_t unwrappedPiece = 1024;

bool cheapToWrap(const std::wstring& shown) {
    std::uint64_t cost = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || (shown[i] == L'\n' && i > 0 && shown[i - 1] == L'\r')) {
            const std::uint64_t length = i - start;
            cost += length * length;
            if (cost > longestCheapParagraph * longestCheapParagraph) {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

bool isLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

class TextBoxImpl final : public ControlImpl<TextBox> {
  public:
    TextBoxImpl(WindowImpl& window, const TextBoxDesign& design)
        : ControlImpl(window, WC_EDITW, "",
                      editStyle(design.multiLine ? Layout::Wrapped : Layout::OneLine),
                      WS_EX_CLIENTEDGE, design.place),
          layout_(design.multiLine ? Layout::Wrapped : Layout::OneLine) {
        if (layout_ != Layout::OneLine) {
            SetWindowSubclass(hwnd_, tabLeaves, 0, 0);
        }
        typeWithoutLimit();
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
        if (start > 0 && addedCrBeforeLf(start - 1)) {
            --start; // the added CR without its LF
        }
        const std::size_t kept = shown_.size() - end;
        if (end > 0 && kept > 0 && addedCrBeforeLf(kept - 1)) {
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
        if (layout_ == Layout::OneLine) {
            shown_ = given_;
            SetWindowTextW(hwnd_, shown_.c_str());
            return;
        }
        shown_.reserve(given_.size());
        for (std::size_t i = 0; i < given_.size(); ++i) {
            if (given_[i] == L'\n' && (i == 0 || given_[i - 1] != L'\r')) {
                added_.push_back(shown_.size());
                shown_ += L'\r';
            }
            shown_ += given_[i];
        }
        const Layout layout = cheapToWrap(shown_) ? Layout::Wrapped : Layout::Unwrapped;
        if (layout == Layout::Unwrapped) {
            cutLongLines();
        }
        if (layout != layout_) {
            remake(layout);
        }
        SetWindowTextW(hwnd_, shown_.c_str());
    }

  private:
    // The user may type into any text the box can be given (by default an
    // edit control takes typing only up to 32,767 characters).
    void typeWithoutLimit() { SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0); }

    bool addedCrBeforeLf(std::size_t position) const {
        return position + 1 < shown_.size() && shown_[position] == L'\r' &&
               shown_[position + 1] == L'\n' &&
               std::binary_search(added_.begin(), added_.end(), position) &&
               !std::binary_search(added_.begin(), added_.end(), position + 1);
    }

    // Breaks every line of the shown text after each piece of its length,
    // though never inside a surrogate pair.
    void cutLongLines() {
        std::wstring cut;
        cut.reserve(shown_.size() + shown_.size() / unwrappedPiece * 2);
        std::vector<std::size_t> added;
        std::size_t next = 0; // of added_, in shown_'s positions
        std::size_t lineLength = 0;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            const wchar_t c = shown_[i];
            const bool breakStarts = c == L'\r' && i + 1 < shown_.size() && shown_[i + 1] == L'\n';
            const bool breakEnds = c == L'\n' && i > 0 && shown_[i - 1] == L'\r';
            if (lineLength >= unwrappedPiece && !breakStarts && !breakEnds && !isLowSurrogate(c)) {
                added.push_back(cut.size());
                added.push_back(cut.size() + 1);
                cut += L"\r\n";
                lineLength = 0;
            }
            if (next < added_.size() && added_[next] == i) {
                added.push_back(cut.size());
                ++next;
            }
            cut += c;
            lineLength = breakEnds ? 0 : lineLength + 1;
        }
        shown_ = std::move(cut);
        added_ = std::move(added);
    }

    // An edit control cannot turn its wrapping on or off: a new one takes the
    // old one's place, in the window's order, with its font, state and focus.
    void remake(Layout layout) {
        HWND old = hwnd_;
        RECT place{};
        GetWindowRect(old, &place);
        MapWindowPoints(nullptr, window_.hwnd(), reinterpret_cast<POINT*>(&place), 2);
        const auto keptStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) &
                               (WS_DISABLED | WS_GROUP | WS_VISIBLE);
        hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                WS_CHILD | keptStyle | editStyle(layout), place.left, place.top,
                                place.right - place.left, place.bottom - place.top, window_.hwnd(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(old))),
                                window_.instance(), nullptr);
        if (hwnd_ == nullptr) {
            hwnd_ = old;
            return; // the text shows, if slowly, in the box there is
        }
        layout_ = layout;
        SetWindowPos(hwnd_, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(hwnd_, WM_SETFONT, SendMessageW(old, WM_GETFONT, 0, 0), FALSE);
        SetWindowSubclass(hwnd_, tabLeaves, 0, 0);
        typeWithoutLimit();
        const bool focused = GetFocus() == old;
        window_.replaceChild(old, *this);
        DestroyWindow(old);
        if (focused) {
            SetFocus(hwnd_);
        }
    }

    Layout layout_;
    std::wstring given_;
    std::wstring shown_;
    std::vector<std::size_t>
        added_; // where the control's text has a character the given one has not
};

} // namespace

TextBox& WindowImpl::addTextBox(const TextBoxDesign& design) {
    auto box = std::make_unique<TextBoxImpl>(*this, design);
    if (!design.accessibleName.empty()) {
        nameField(box->hwnd(), design.accessibleName);
    }
    // The text once the box has its font and size, so that it is laid out
    // once.
    TextBox& made = adopt(std::move(box), design.tabIndex);
    made.setText(design.text);
    return made;
}

} // namespace toolkit::win32
