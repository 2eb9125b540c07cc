// The prompt box: a modal dialog with the prompt, an input field (masked for
// passwords), OK and Cancel, titled with the program's name. It is built in
// memory from a dialog template, so the dialog manager gives it the keyboard
// of every dialog box and lays it out in dialog units for the DPI.
#include "i18n/translate.h"
#include "toolkit/win32/window.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace toolkit::win32 {

namespace {

constexpr WORD buttonClass = 0x0080;
constexpr WORD editClass = 0x0081;
constexpr WORD staticClass = 0x0082;
constexpr WORD answerId = 100;
constexpr WORD promptId = 101;

// "MS Shell Dlg" 8 at 96 DPI, where the system names no message font.
LOGFONTW shellFont() {
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    return font;
}

// A DLGTEMPLATEEX and its DLGITEMTEMPLATEEXs, laid out as DialogBoxIndirect
// reads them: WORDs, with each item on a DWORD boundary. The extended form
// carries the whole font: the forms' message font, its size in points.
class DialogTemplate {
  public:
    DialogTemplate(DWORD style, const std::wstring& title, short width, short height) {
        words_.push_back(1);      // version
        words_.push_back(0xFFFF); // extended
        dword(0);                 // help id
        dword(0);                 // extended style
        dword(style | DS_SETFONT);
        countAt_ = words_.size();
        words_.push_back(0); // number of items
        shorts({0, 0, width, height});
        words_.push_back(0); // no menu
        words_.push_back(0); // the dialog class
        text(title);
        const LOGFONTW font = messageFont(USER_DEFAULT_SCREEN_DPI).value_or(shellFont());
        words_.push_back(static_cast<WORD>(
            std::lround(std::abs(font.lfHeight) * 72.0 / USER_DEFAULT_SCREEN_DPI)));
        words_.push_back(static_cast<WORD>(font.lfWeight));
        words_.push_back(static_cast<WORD>(font.lfItalic | font.lfCharSet << 8));
        text(font.lfFaceName);
    }

    void add(WORD cls, WORD id, DWORD style, short x, short y, short width, short height,
             const std::wstring& caption) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);
        }
        dword(0); // help id
        dword(0); // extended style
        dword(WS_CHILD | WS_VISIBLE | style);
        shorts({x, y, width, height});
        dword(id);
        words_.push_back(0xFFFF);
        words_.push_back(cls);
        text(caption);
        words_.push_back(0); // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void shorts(std::initializer_list<short> values) {
        for (const short value : values) {
            words_.push_back(static_cast<WORD>(value));
        }
    }
    void text(const std::wstring& value) {
        words_.insert(words_.end(), value.begin(), value.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE; // the focus goes to the input field, first in the tab order
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* answer = reinterpret_cast<std::wstring*>(GetWindowLongPtrW(dialog, DWLP_USER));
            HWND field = GetDlgItem(dialog, answerId);
            answer->assign(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
            answer->resize(static_cast<std::size_t>(
                GetWindowTextW(field, answer->data(), static_cast<int>(answer->size()))));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

std::string Win32Toolkit::inputBox(const std::string& prompt, Echo echo) {
    if (core_->ended()) {
        return {};
    }
    // Sizes in dialog units, after the layout of the system's own prompts:
    // the prompt beside OK and Cancel, the input field across the bottom.
    DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                          toUtf16(appTitle), 250, 82);
    dialog.add(editClass, answerId,
               WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (echo == Echo::Password ? ES_PASSWORD : 0),
               7, 61, 236, 14, L"");
    dialog.add(buttonClass, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 193, 7, 50, 14, toUtf16(_("OK")));
    dialog.add(buttonClass, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 193, 25, 50, 14,
               toUtf16(_("Cancel")));
    dialog.add(staticClass, promptId, SS_LEFT | SS_NOPREFIX, 7, 7, 180, 48, toUtf16(prompt));

    std::wstring answer;
    const BoxOnMainMonitor centred(*core_);
    const INT_PTR result =
        DialogBoxIndirectParamW(core_->instance, dialog.get(), core_->dialogOwner(),
                                promptProcedure, reinterpret_cast<LPARAM>(&answer));
    if (result != IDOK || core_->ended()) {
        return {};
    }
    return toUtf8(answer);
}

} // namespace toolkit::win32
