#include "toolkit/qt/font_chooser.h"

#include "i18n/translate.h"
#include "toolkit/qt/conversions.h"
#include "toolkit/qt/families.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace toolkit::qt {

const FontChooser::NamedColor FontChooser::standardColors[16] = {
    {N_("Black"), 0x000000}, {N_("Maroon"), 0x000080},  {N_("Green"), 0x008000},
    {N_("Olive"), 0x008080}, {N_("Navy"), 0x800000},    {N_("Purple"), 0x800080},
    {N_("Teal"), 0x808000},  {N_("Gray"), 0x808080},    {N_("Silver"), 0xC0C0C0},
    {N_("Red"), 0x0000FF},   {N_("Lime"), 0x00FF00},    {N_("Yellow"), 0x00FFFF},
    {N_("Blue"), 0xFF0000},  {N_("Fuchsia"), 0xFF00FF}, {N_("Aqua"), 0xFFFF00},
    {N_("White"), 0xFFFFFF},
};

const float FontChooser::standardSizes[16] = {8,  9,  10, 11, 12, 14, 16, 18,
                                              20, 22, 24, 26, 28, 36, 48, 72};

namespace {

const char* const styleNames[4] = {N_("Regular"), N_("Italic"), N_("Bold"), N_("Bold Italic")};

QString sizeText(float size) {
    return QLocale().toString(static_cast<double>(size), 'g', 6);
}

QIcon swatch(Color color, const QSize& size, qreal ratio) {
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(toQColor(color));
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
    painter.end();
    return QIcon(pixmap);
}

// The family names as a read-only list: QListWidget would make an item of
// each of thousands of names.
class FamilyModel final : public QAbstractListModel {
  public:
    FamilyModel(QStringList names, QObject* parent)
        : QAbstractListModel(parent), names_(std::move(names)) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            return {};
        }
        return names_.at(index.row());
    }

  private:
    QStringList names_;
};

// The width of the widest of `names`. Shaping thousands of names costs
// milliseconds, so a name is measured only when the sum of its characters'
// advances could beat the widest so far: kerning and ligatures of Latin
// letters only narrow a name. Names in other scripts are always measured.
int widestName(const QStringList& names, const QFont& font) {
    const QFontMetrics metrics(font);
    const QFontMetricsF metricsF(font);
    constexpr char16_t latinEnd = 0x0300; // the combining marks follow
    std::array<qreal, latinEnd> advances;
    advances.fill(-1);
    std::vector<qreal> sums; // of advances; negative: to be measured whatever
    sums.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        qreal sum = 0;
        for (const QChar c : name) {
            if (c.unicode() >= latinEnd) {
                sum = -1;
                break;
            }
            qreal& advance = advances[c.unicode()];
            if (advance < 0) {
                advance = metricsF.horizontalAdvance(c);
            }
            sum += advance;
        }
        sums.push_back(sum);
    }
    int widest = 0;
    const auto measure = [&](std::size_t i) {
        widest = std::max(widest, metrics.horizontalAdvance(names[static_cast<qsizetype>(i)]));
    };
    if (!sums.empty()) {
        measure(
            static_cast<std::size_t>(std::max_element(sums.begin(), sums.end()) - sums.begin()));
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (sums[i] < 0 || qRound(sums[i]) > widest) {
            measure(i);
        }
    }
    return widest;
}

} // namespace

FontChooser::FontChooser(const Font& font, Color color, bool effects, QWidget* parent)
    : QDialog(parent), openingSize_(font.size) {
    setWindowTitle(QString::fromUtf8(_("Font")));

    const QFontMetrics metrics(this->font());
    const int ch = std::max(1, metrics.averageCharWidth());
    const int line = metrics.height();
    const int listHeight = 8 * (line + 2) + 4;

    // Family: typed or picked from the installed fonts.
    auto* familyLabel = new QLabel(QString::fromUtf8(_("&Font:")), this);
    familyEdit_ = new QLineEdit(this);
    familyList_ = new QListView(this);
    families_ = installedFamilyList().names;
    folded_ = installedFamilyList().folded;
    const QString name = QString::fromStdString(font.name);
    if (!name.isEmpty() && !isInstalledFamily(name)) {
        // Not installed: kept as the value, listed in its place.
        const QString key = name.toCaseFolded();
        const qsizetype row = lowerBound(folded_, key);
        folded_.insert(row, key);
        families_.insert(row, name);
    }
    familyList_->setModel(new FamilyModel(families_, familyList_));
    familyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Wide enough for the longest name (within reason), no sideways scrolling.
    const int familyWidth = std::clamp(widestName(families_, this->font()) +
                                           style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                           2 * familyList_->frameWidth() + 2 * ch,
                                       24 * ch, 44 * ch);
    familyEdit_->setFixedWidth(familyWidth);
    familyList_->setFixedWidth(familyWidth);
    familyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    familyList_->setUniformItemSizes(true); // else it measures every name to lay out
    familyList_->setFixedHeight(listHeight);
    familyLabel->setBuddy(familyEdit_);
    familyEdit_->setAccessibleName(QString::fromUtf8(_("Font")));
    familyList_->setAccessibleName(QString::fromUtf8(_("Font")));

    // Style.
    auto* styleLabel = new QLabel(QString::fromUtf8(_("Font st&yle:")), this);
    styleEdit_ = new QLineEdit(this);
    styleEdit_->setReadOnly(true);
    styleEdit_->setFocusPolicy(Qt::NoFocus);
    styleList_ = new QListWidget(this);
    for (const char* style : styleNames) {
        styleList_->addItem(QString::fromUtf8(_(style)));
    }
    styleEdit_->setFixedWidth(14 * ch);
    styleList_->setFixedWidth(14 * ch);
    styleList_->setFixedHeight(listHeight);
    styleLabel->setBuddy(styleList_);
    styleEdit_->setAccessibleName(QString::fromUtf8(_("Font style")));
    styleList_->setAccessibleName(QString::fromUtf8(_("Font style")));

    // Size: picked or typed, fractions too.
    auto* sizeLabel = new QLabel(QString::fromUtf8(_("&Size:")), this);
    sizeEdit_ = new QLineEdit(this);
    sizeList_ = new QListWidget(this);
    for (float size : standardSizes) {
        sizeList_->addItem(sizeText(size));
    }
    sizeEdit_->setFixedWidth(8 * ch);
    sizeList_->setFixedWidth(8 * ch);
    sizeList_->setFixedHeight(listHeight);
    sizeLabel->setBuddy(sizeEdit_);
    sizeEdit_->setAccessibleName(QString::fromUtf8(_("Size")));
    sizeList_->setAccessibleName(QString::fromUtf8(_("Size")));

    // Effects.
    auto* effectsGroup = new QGroupBox(QString::fromUtf8(_("Effects")), this);
    strikeout_ = new QCheckBox(QString::fromUtf8(_("Stri&keout")), effectsGroup);
    underline_ = new QCheckBox(QString::fromUtf8(_("&Underline")), effectsGroup);
    auto* colorLabel = new QLabel(QString::fromUtf8(_("Co&lor:")), effectsGroup);
    colorBox_ = new QComboBox(effectsGroup);
    const QSize swatchSize(line * 3 / 2, std::max(4, metrics.ascent() - 2));
    colorBox_->setIconSize(swatchSize);
    const qreal ratio = devicePixelRatioF();
    bool standard = false;
    for (const NamedColor& named : standardColors) {
        colorBox_->addItem(swatch(named.color, swatchSize, ratio), QString::fromUtf8(_(named.name)),
                           QVariant::fromValue(static_cast<int>(named.color)));
        standard = standard || named.color == color;
    }
    if (!standard) {
        colorBox_->addItem(swatch(color, swatchSize, ratio), QString::fromUtf8(_("Custom")),
                           QVariant::fromValue(static_cast<int>(color)));
    }
    colorBox_->setCurrentIndex(colorBox_->findData(QVariant::fromValue(static_cast<int>(color))));
    colorLabel->setBuddy(colorBox_);
    auto* effectsLayout = new QVBoxLayout(effectsGroup);
    effectsLayout->addWidget(strikeout_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorBox_);
    effectsLayout->addStretch(1);
    effectsGroup->setVisible(effects);

    // Sample: a fixed area, so that a large size does not grow the dialog.
    auto* sampleGroup = new QGroupBox(QString::fromUtf8(_("Sample")), this);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz"), sampleGroup);
    sample_->setTextFormat(Qt::PlainText);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setFrameShadow(QFrame::Sunken);
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sample_->setMinimumSize(16 * ch, 4 * line);
    sample_->setAutoFillBackground(true);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(sample_);

    // OK and Cancel.
    auto* ok = new QPushButton(QString::fromUtf8(_("OK")), this);
    auto* cancel = new QPushButton(QString::fromUtf8(_("Cancel")), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FontChooser::accept);
    connect(cancel, &QPushButton::clicked, this, &FontChooser::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(ch * 2);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(familyEdit_, 1, 0);
    grid->addWidget(styleEdit_, 1, 1);
    grid->addWidget(sizeEdit_, 1, 2);
    grid->addWidget(familyList_, 2, 0);
    grid->addWidget(styleList_, 2, 1);
    grid->addWidget(sizeList_, 2, 2);
    grid->addWidget(effectsGroup, 3, 0);
    grid->addWidget(sampleGroup, 3, 1, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Top left to bottom right.
    setTabOrder(familyEdit_, familyList_);
    setTabOrder(familyList_, styleList_);
    setTabOrder(styleList_, sizeEdit_);
    setTabOrder(sizeEdit_, sizeList_);
    setTabOrder(sizeList_, strikeout_);
    setTabOrder(strikeout_, underline_);
    setTabOrder(underline_, colorBox_);
    setTabOrder(colorBox_, ok);
    setTabOrder(ok, cancel);

    // The opening values.
    familyEdit_->setText(name);
    familyTyped(name);
    styleList_->setCurrentRow((font.bold ? 2 : 0) + (font.italic ? 1 : 0));
    styleEdit_->setText(styleList_->currentItem()->text());
    sizeEdit_->setText(sizeText(font.size));
    sizeTyped(sizeEdit_->text());
    strikeout_->setChecked(font.strikethru);
    underline_->setChecked(font.underline);

    connect(familyEdit_, &QLineEdit::textEdited, this, &FontChooser::familyTyped);
    familyEdit_->installEventFilter(this);
    for (QAbstractItemView* list :
         std::initializer_list<QAbstractItemView*>{familyList_, styleList_, sizeList_}) {
        list->installEventFilter(this);
    }
    connect(familyList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!typing_) {
                    familyEdit_->setText(current.data().toString());
                }
                updateSample();
            });
    connect(styleList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        styleEdit_->setText(text);
        updateSample();
    });
    connect(sizeEdit_, &QLineEdit::textEdited, this, &FontChooser::sizeTyped);
    connect(sizeList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!typing_) {
            sizeEdit_->setText(text);
        }
        updateSample();
    });
    connect(strikeout_, &QCheckBox::toggled, this, &FontChooser::updateSample);
    connect(underline_, &QCheckBox::toggled, this, &FontChooser::updateSample);
    connect(colorBox_, &QComboBox::currentIndexChanged, this, &FontChooser::updateSample);
    // Screen readers find a box's choice in its list's selection, which Qt
    // 6.4 does not give them: they read it as the box's description.
    const auto describeColor = [this] {
        colorBox_->setAccessibleDescription(colorBox_->currentText());
    };
    describeColor();
    connect(colorBox_, &QComboBox::currentIndexChanged, this, describeColor);

    familyEdit_->selectAll();
    familyEdit_->setFocus();
    updateSample();
}

// Notes the keys that erase text in the family field: the text left is not
// to be completed again. A list that takes the keyboard tells screen readers
// its current item, as it does when the current item changes, so that they
// say which font, style or size is picked, not only how many there are.
bool FontChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == familyEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        erasing_ = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                   key->matches(QKeySequence::Cut);
    }
    if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
        if (auto* list = qobject_cast<QAbstractItemView*>(watched)) {
            // After the list's own news that it has the keyboard, which
            // follows this event.
            QMetaObject::invokeMethod(
                list, [list] { announceCurrentItem(list); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FontChooser::announceCurrentItem(QAbstractItemView* list) {
    const QModelIndex current = list->currentIndex();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
    QAccessibleInterface* item =
        table && current.isValid() ? table->cellAt(current.row(), current.column()) : nullptr;
    if (item) {
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(view->indexOfChild(item));
        QAccessible::updateAccessibility(&focus);
    }
}

// Typing a family picks the first listed one it starts (an exact match
// first) and completes the text with the rest of its name, selected, so that
// typing on replaces it; a name no listed family starts stays as typed.
void FontChooser::familyTyped(const QString& text) {
    // Erasing (the completion too) is not a prefix to complete again.
    const bool deleting = std::exchange(erasing_, false);
    typing_ = true;
    qsizetype row = rowOf(folded_, text);
    if (row < 0 && !text.isEmpty()) {
        // The list is sorted by folded names: those starting with the text
        // follow where the text would go.
        const QString key = text.toCaseFolded();
        row = lowerBound(folded_, key);
        if (row < folded_.size() && folded_[row].startsWith(key)) {
            const QString& family = families_[row];
            if (!deleting && familyEdit_->cursorPosition() == text.size()) {
                familyEdit_->setText(text + family.mid(text.size()));
                familyEdit_->setSelection(static_cast<int>(text.size()),
                                          static_cast<int>(family.size() - text.size()));
            }
        } else {
            row = -1;
        }
    }
    const QModelIndex index = familyList_->model()->index(static_cast<int>(row), 0);
    familyList_->setCurrentIndex(index); // the view's, as the size's
    if (index.isValid()) {
        familyList_->scrollTo(index, QAbstractItemView::PositionAtTop);
    }
    typing_ = false;
    updateSample();
}

void FontChooser::sizeTyped(const QString& /*text*/) {
    typing_ = true;
    int row = -1;
    if (const std::optional<float> size = typedSize()) {
        const auto* found = std::find(std::begin(standardSizes), std::end(standardSizes), *size);
        row = found == std::end(standardSizes)
                  ? -1
                  : static_cast<int>(found - std::begin(standardSizes));
    }
    // Through the view, which then knows that no item is current on purpose:
    // Tab into the list does not make the first one current.
    const QModelIndex index = sizeList_->model()->index(row, 0);
    sizeList_->setCurrentIndex(index);
    if (index.isValid()) {
        sizeList_->scrollTo(index);
    }
    typing_ = false;
    updateSample();
}

std::optional<float> FontChooser::typedSize() const {
    const QString text = sizeEdit_->text().trimmed();
    bool ok = false;
    double size = QLocale().toDouble(text, &ok);
    if (!ok) {
        size = QLocale::c().toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(size) || size <= 0 || size > maxFontSize) {
        return std::nullopt;
    }
    return static_cast<float>(size);
}

// The family as typed, spelled as listed when it is one of the list.
QString FontChooser::familyName() const {
    const QString text = familyEdit_->text().trimmed();
    const qsizetype row = rowOf(folded_, text);
    return row < 0 ? text : families_[row];
}

Font FontChooser::chosenFont() const {
    Font font;
    font.name = familyName().toStdString();
    font.size = typedSize().value_or(openingSize_);
    const int style = std::max(0, styleList_->currentRow());
    font.bold = style >= 2;
    font.italic = style % 2 == 1;
    font.underline = underline_->isChecked();
    font.strikethru = strikeout_->isChecked();
    return font;
}

Color FontChooser::chosenColor() const {
    return static_cast<Color>(colorBox_->currentData().toInt());
}

void FontChooser::accept() {
    if (familyName().isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8(_("Choose a font from the list or type its name.")));
        familyEdit_->setFocus();
        return;
    }
    if (!typedSize()) {
        QMessageBox::warning(
            this, windowTitle(),
            QString::fromStdString(
                i18n::format(_("The size must be a number of points, at most %s."),
                             {QString::number(static_cast<double>(maxFontSize)).toStdString()})));
        sizeEdit_->setFocus();
        sizeEdit_->selectAll();
        return;
    }
    QDialog::accept();
}

void FontChooser::updateSample() {
    if (sample_ == nullptr || colorBox_ == nullptr) {
        return; // still being built
    }
    Font font = chosenFont();
    if (font.name.empty()) {
        font.name = this->font().family().toStdString();
    }
    sample_->setFont(toQFont(font, this->font()));
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, toQColor(chosenColor()));
    sample_->setPalette(palette);
}

} // namespace toolkit::qt
