// A check box: Value 1 ticked, 0 not; anything else is refused.
#include "toolkit/win32/window.h"

namespace toolkit::win32 {

namespace {

class CheckBoxImpl final : public ControlImpl<CheckBox> {
  public:
    // BS_AUTOCHECKBOX lets a click tick and untick the box by itself; design.value goes through
    // setValue and its requireCheckValue check at creation.
    CheckBoxImpl(WindowImpl& window, const CheckDesign& design)
        : ControlImpl(window, WC_BUTTONW, design.caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                      design.place) {
        setValue(design.value);
    }
    int leastHeight() const override { return lineHeight(hwnd_); }
    int value() const override {
        // Any state other than BST_CHECKED reads as unchecked.
        return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED ? checked : unchecked;
    }
    void setValue(int value) override {
        requireCheckValue(value);
        SendMessageW(hwnd_, BM_SETCHECK, value == checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

} // namespace

CheckBox& WindowImpl::addCheckBox(const CheckDesign& design) {
    return adopt(std::make_unique<CheckBoxImpl>(*this, design), design.tabIndex);
}

} // namespace toolkit::win32
