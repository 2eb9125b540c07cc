// A check box: value 0 (unchecked) or 1 (checked); any other is refused.
#include "toolkit/qt/window.h"

#include <QCheckBox>

namespace toolkit::qt {

namespace {

class CheckBoxImpl final : public ControlImpl<CheckBox> {
  public:
    CheckBoxImpl(WindowImpl& window, const CheckDesign& design)
        : ControlImpl(window, new QCheckBox(qstr(design.caption), window.client())) {
        // Goes through setValue, so the design's value is checked by requireCheckValue as any
        // later value is.
        setValue(design.value);
    }
    // Reads the widget's state back as the `checked` or `unchecked` constant.
    int value() const override { return box()->isChecked() ? checked : unchecked; }
    void setValue(int value) override {
        requireCheckValue(value);
        box()->setChecked(value == checked);
    }

  private:
    // The widget made in the constructor is always a QCheckBox, so the cast holds.
    QCheckBox* box() const { return static_cast<QCheckBox*>(widget_); }
};

} // namespace

CheckBox& WindowImpl::addCheckBox(const CheckDesign& design) {
    return adopt(std::make_unique<CheckBoxImpl>(*this, design), design.place, design.tabIndex);
}

} // namespace toolkit::qt
