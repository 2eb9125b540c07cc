// The font chooser of the Qt toolkit, built on plain Qt widgets: font family,
// style and size lists, an Effects group (strikeout, underline, colour), a
// live sample, OK and Cancel. It opens on the values it is given and keeps a
// family that is not installed as the value, listed and selected.
#pragma once

#include "toolkit/toolkit.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;

namespace toolkit::qt {

class FontChooser : public QDialog {
  public:
    // The 16 standard colours the Color list offers, by name.
    struct NamedColor {
        const char* name;
        Color color; // 0x00BBGGRR
    };
    static const NamedColor standardColors[16];
    static const float standardSizes[16];

    // `effects`: show the Effects group (strikeout, underline, colour).
    FontChooser(const Font& font, Color color, bool effects, QWidget* parent = nullptr);

    // The values as chosen so far (whole: family, size, style, effects).
    // The size is the one typed or picked; when it is not a valid size the
    // size the chooser opened with.
    Font chosenFont() const;
    Color chosenColor() const;

    // Takes the choice unless the size is not a valid one, which it reports.
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<float> typedSize() const;
    QString familyName() const;
    static void announceCurrentItem(QAbstractItemView* list);
    void familyTyped(const QString& text);
    void sizeTyped(const QString& text);
    void updateSample();

    float openingSize_;
    bool typing_ = false;
    bool erasing_ = false; // a key that erases text was pressed in the family field
    QStringList families_; // listed: the installed ones and the opening one
    QStringList folded_;   // the same, case-folded, in the same order
    QLineEdit* familyEdit_ = nullptr;
    QListView* familyList_ = nullptr;
    QLineEdit* styleEdit_ = nullptr;
    QListWidget* styleList_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QListWidget* sizeList_ = nullptr;
    QCheckBox* strikeout_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* colorBox_ = nullptr;
    QLabel* sample_ = nullptr;
};

} // namespace toolkit::qt
