// The font dialog: the font chooser shown modally, centred on the main
// window's monitor.
#include "toolkit/qt/font_chooser.h"
#include "toolkit/qt/window.h"

namespace toolkit::qt {

namespace {

class FontDialogImpl final : public FontDialog {
  public:
    explicit FontDialogImpl(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    void showFont() override {
        if (core_->ended) {
            return;
        }
        QPointer<FontChooser> chooser = new OnMainMonitor<FontChooser>(
            *core_, font, color, (flags & effects) != 0, Core::dialogParent());
        const bool chosen = chooser->exec() == QDialog::Accepted && chooser != nullptr;
        if (chosen) {
            font = chooser->chosenFont();
            color = chooser->chosenColor();
        }
        delete chooser.data();
        if (!chosen && cancelError) {
            throw Failure("Cancel was selected.");
        }
    }

  private:
    std::shared_ptr<Core> core_;
};

} // namespace

std::unique_ptr<FontDialog> QtToolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(core_);
}

} // namespace toolkit::qt
