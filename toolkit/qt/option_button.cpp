// An option button: a radio button in the window's one exclusive group. The
// user's choice raises Click; value(true) from the program raises nothing.
#include "toolkit/qt/window.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace toolkit::qt {

namespace {

class OptionButtonImpl final : public ControlImpl<OptionButton> {
  public:
    OptionButtonImpl(WindowImpl& window, const OptionDesign& design)
        : ControlImpl(window, new QRadioButton(qstr(design.caption), window.client())),
          group_(window.optionGroup()) {
        radio()->setAccessibleName(qstr(design.accessibleName));
        group_->addButton(radio());
        setValue(design.value);
        clickOn(radio());
    }
    bool value() const override { return radio()->isChecked(); }
    void setValue(bool chosen) override {
        if (chosen) {
            radio()->setChecked(true);
        } else if (radio()->isChecked()) {
            group_->setExclusive(false); // an exclusive group keeps its choice
            radio()->setChecked(false);
            group_->setExclusive(true);
        }
    }
    void onClick(Handler handler) override { click_ = std::move(handler); }

  private:
    QRadioButton* radio() const { return static_cast<QRadioButton*>(widget_); }
    QButtonGroup* group_;
};

} // namespace

OptionButton& WindowImpl::addOptionButton(const OptionDesign& design) {
    auto& option =
        adopt(std::make_unique<OptionButtonImpl>(*this, design), design.place, design.tabIndex);
    // A design height under the style's indicator (195 twips is 13 pixels)
    // would cut off the indicator's bottom arc, at any scale.
    QWidget* radio = option.widget();
    const int indicator =
        radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, radio);
    radio->resize(radio->width(), std::max(radio->height(), indicator));
    return option;
}

} // namespace toolkit::qt
