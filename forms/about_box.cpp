/*
 * Builds the about box from a Design that holds each control's caption, place, tab index and look,
 * lets makeRoom adjust that design before any control exists, then creates the window and its
 * controls from it. OK and the frame's close both hide the window, end the held ClosingPause with
 * how the box went, and then call discard.
 */
#include "forms/about_box.h"

#include "forms/room.h"
#include "i18n/translate.h"
#include "tarvelin/version.h"

#include <utility>

namespace forms {

using namespace toolkit;

// The box as designed for English, with room made for its captions.
struct AboutBox::Design {
    // Client size is given in the same units as the controls' places below; presentsMessage is
    // passed through to the toolkit.
    WindowDesign window{
        .caption = "Tarvelin", .clientWidth = 2985, .clientHeight = 3120, .presentsMessage = true};
    PictureDesign picture{.picture = "tarvelin", .place = {240, 120, 495, 495}, .tabIndex = 1};
    LabelDesign nameLabel{.caption = "Tarvelin",
                          .place = {960, 120, 2055, 495},
                          .tabIndex = 2,
                          .font = Font{.name = "Jester", .size = 15.75F}};
    // A three-line caption: name with version, a translated credit line, and a final line.
    LabelDesign creditsLabel{.caption = "Tarvelin " TARVELIN_VERSION "\n" +
                                        std::string(_("by the Tarvelin contributors")) + "\n2026",
                             .place = {240, 840, 2535, 855},
                             .tabIndex = 0,
                             .alignment = Alignment::Center};
    LabelDesign addressLabel{.caption = "",
                             .place = {0, 2040, 3015, 255},
                             .tabIndex = 3,
                             .alignment = Alignment::Center,
                             .foreColor = black};
    // One button is marked both default and cancel, so it serves both roles.
    ButtonDesign okButton{.caption = _("OK"),
                          .place = {960, 2520, 1095, 375},
                          .tabIndex = 4,
                          .isDefault = true,
                          .isCancel = true};

    // makeRoom receives the window design and every control design together, so it can change them
    // before createWindow reads them.
    explicit Design(const Toolkit& tk) {
        makeRoom(tk, window, {picture, nameLabel, creditsLabel, addressLabel, okButton});
    }
};

// Design(tk) is a temporary that lives until the delegated constructor has finished reading it.
AboutBox::AboutBox(Toolkit& tk, ClosingPause closingPause, std::function<void()> discardThis)
    : AboutBox(tk, std::move(closingPause), std::move(discardThis), Design(tk)) {}

// Members are initialized in declaration order, so window exists before each add call that fills a
// control reference.
AboutBox::AboutBox(Toolkit& tk, ClosingPause closingPause, std::function<void()> discardThis,
                   const Design& design)
    : pause(std::move(closingPause)), discard(std::move(discardThis)),
      window(tk.createWindow(design.window)), picture(window->addPictureBox(design.picture)),
      nameLabel(window->addLabel(design.nameLabel)),
      creditsLabel(window->addLabel(design.creditsLabel)),
      addressLabel(window->addLabel(design.addressLabel)),
      okButton(window->addCommandButton(design.okButton)) {
    okButton.onClick([this] { onOk(); });
    window->onFrameClose([this] { onFrameClose(); });
}

void AboutBox::show() {
    window->show();
}

// Hiding comes first, then the pause ends with ok; discard is last because it asks for the box to
// go, and nothing touches members after it.
void AboutBox::onOk() {
    window->hide();
    pause.end(ClosingPause::End::ok);
    discard();
}

// Closing by the frame leaves the welcome window's closing stopped.
void AboutBox::onFrameClose() {
    // Same order as onOk, differing only in the End passed on.
    window->hide();
    pause.end(ClosingPause::End::frame);
    discard();
}

} // namespace forms
