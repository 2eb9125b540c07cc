// The font dialog: the font chooser shown modally, centred on the main
// window's monitor.
#include "toolkit/qt/font_chooser.h"
#include "toolkit/qt/window.h"

namespace toolkit::qt {

namespace {

class FontDialogImpl final : public FontDialogBase {
  public:
    explicit FontDialogImpl(std::shared_ptr<Core> core)
        : FontDialogBase(*core), core_(std::move(core)) {}

  private:
    std::optional<FontChoice> choose() override {
        QPointer<FontChooser> chooser = new OnMainMonitor<FontChooser>(
            *core_, font, color, (flags & effects) != 0, Core::dialogParent());
        std::optional<FontChoice> choice;
        if (chooser->exec() == QDialog::Accepted && chooser != nullptr) {
            choice = FontChoice{chooser->chosenFont(), chooser->chosenColor()};
        }
        delete chooser.data();
        return choice;
    }

    std::shared_ptr<Core> core_;
};

} // namespace

std::unique_ptr<FontDialog> QtToolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(core_);
}

} // namespace toolkit::qt
