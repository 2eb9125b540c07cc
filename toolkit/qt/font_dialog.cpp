// The font dialog: the font chooser shown modally, centred on the main
// window's monitor.
#include "toolkit/qt/font_chooser.h"
#include "toolkit/qt/window.h"

namespace toolkit::qt {

namespace {

std::optional<FontChoice> chooseFont(Core& core, const FontDialog& opening) {
    QPointer<FontChooser> chooser = new OnMainMonitor<FontChooser>(
        core, opening.font, opening.color, (opening.flags & FontDialog::effects) != 0,
        Core::dialogParent());
    std::optional<FontChoice> choice;
    if (chooser->exec() == QDialog::Accepted && chooser != nullptr) {
        choice = FontChoice{chooser->chosenFont(), chooser->chosenColor()};
    }
    delete chooser.data();
    return choice;
}

} // namespace

std::unique_ptr<FontDialog> QtToolkit::createFontDialog() {
    return std::make_unique<FontDialogImpl>(
        *core_, [core = core_](const FontDialog& opening) { return chooseFont(*core, opening); });
}

} // namespace toolkit::qt
