// A label: plain text, word-wrapped, in its own font and colour or the
// toolkit's font for labels.
#include "toolkit/backend.h"
#include "toolkit/qt/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>

namespace toolkit::qt {

namespace {

// Wraps one QLabel made as a child of the given parent; caption_ keeps the caption exactly as
// given, so caption() returns it unchanged while the QLabel holds the Qt string.
class LabelImpl final : public LabelBase, public Native, public Part {
  public:
    LabelImpl(QWidget* parent, const LabelDesign& design)
        : label_(new QLabel(parent)), caption_(design.caption) {
        // Plain text, so a caption such as <b> shows literally rather than as rich text.
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        setText(caption_);
        // Every alignment keeps the text at the top; any value other than Right or Center falls
        // through to Left.
        switch (design.alignment) {
        case Alignment::Right:
            label_->setAlignment(Qt::AlignRight | Qt::AlignTop);
            break;
        case Alignment::Center:
            label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            break;
        case Alignment::Left:
        default:
            label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        }
        if (design.font) {
            requireFontSize(design.font->size);
            font_ = *design.font;
            label_->setFont(toQFont(font_, QApplication::font(label_)));
        } else {
            // With no font in the design, the widget keeps the application's label font, and font_
            // records that font's family, size and styles so it matches what is shown.
            const QFont own = QApplication::font(label_);
            font_ = Font{own.family().toStdString(),
                         static_cast<float>(own.pointSizeF()),
                         own.bold(),
                         own.italic(),
                         own.underline(),
                         own.strikeOut()};
        }
        setForeColor(design.foreColor);
    }

    QWidget* widget() const override { return label_; }

    std::string caption() const override { return caption_; }
    // Resetting the text also re-checks its direction, so a new caption in another script can flip
    // the label.
    void setCaption(const std::string& text) override {
        caption_ = text;
        setText(text);
    }

  private:
    // The label reads in its text's direction, and its alignment follows it:
    // Left is the side the text starts from.
    void setText(const std::string& text) {
        label_->setLayoutDirection(readsRightToLeft(text, QGuiApplication::isRightToLeft())
                                       ? Qt::RightToLeft
                                       : Qt::LeftToRight);
        label_->setText(qstr(text));
    }

    void fontChanged() override { label_->setFont(toQFont(font_, QApplication::font(label_))); }
    void colorChanged() override {
        // QLabel draws its text in the WindowText role; the palette is copied, changed and set
        // back.
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, toQColor(color_));
        label_->setPalette(palette);
    }

    QLabel* label_;
    std::string caption_;
};

} // namespace

Label& WindowImpl::addLabel(const LabelDesign& design) {
    auto label = std::make_unique<LabelImpl>(client(), design);
    place(label->widget(), design.place);
    return keep(std::move(label));
}

} // namespace toolkit::qt
