// A picture box: one of the program's pictures at 32 pixels, without a
// border.
#include "toolkit/qt/window.h"

#include <QIcon>
#include <QLabel>

namespace toolkit::qt {

namespace {

class PictureBoxImpl final : public PictureBox, public Native, public Part {
  public:
    PictureBoxImpl(QWidget* parent, const PictureDesign& design) : label_(new QLabel(parent)) {
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_->setFrameShape(QFrame::NoFrame);
        const QIcon icon = pictureIcon(design.picture);
        if (!icon.isNull()) {
            // The pixmap is 32 by 32 logical pixels at the parent's device pixel ratio, so a 2.0
            // ratio asks the icon for 64 by 64; a null icon leaves the label empty.
            label_->setPixmap(icon.pixmap(QSize(32, 32), parent->devicePixelRatioF()));
        }
    }
    QWidget* widget() const override { return label_; }

  private:
    QLabel* label_;
};

} // namespace

// Placed in the window's client area like a label, then handed to keep, whose returned reference
// is what the caller gets.
PictureBox& WindowImpl::addPictureBox(const PictureDesign& design) {
    auto picture = std::make_unique<PictureBoxImpl>(client(), design);
    place(picture->widget(), design.place);
    return keep(std::move(picture));
}

} // namespace toolkit::qt
