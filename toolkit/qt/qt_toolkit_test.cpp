// The Qt toolkit with real widgets on the offscreen platform.
#include "i18n/start.h"
#include "i18n/translate.h"
#include "toolkit/qt/conversions.h"
#include "toolkit/qt/families.h"
#include "toolkit/qt/font_chooser.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <libintl.h>
#include <string>
#include <utility>
#include <vector>

using namespace toolkit;
using toolkit::qt::FontChooser;
using toolkit::qt::QtToolkit;
using toolkit::qt::widgetOf;

namespace {

constexpr int patience = 10000; // ms: generous, never a speed test

int pxX(Twips twips) {
    return static_cast<int>(
        std::lround(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0));
}
int pxY(Twips twips) {
    return static_cast<int>(
        std::lround(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440.0));
}

// Plays the user at the next modal dialog: `answer` gets it once it is up.
void atNextDialog(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

// The part of a window or box that screen readers call `name`, of the kind
// T, found as the user finds it: the test fails unless there is just one.
template <class T> T* part(QWidget* shown, const QString& name) {
    T* found = nullptr;
    for (T* widget : shown->findChildren<T*>()) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
        if (read != nullptr && read->text(QAccessible::Name) == name) {
            EXPECT_EQ(found, nullptr) << "more than one part called " << name.toStdString();
            found = widget;
        }
    }
    EXPECT_NE(found, nullptr) << "no part called " << name.toStdString();
    return found;
}

// The control a label names (its buddy), where the control's own name is its
// value, as a combo box's is.
template <class T> T* labelled(QWidget* shown, const QString& label) {
    auto* named = qobject_cast<T*>(part<QLabel>(shown, label)->buddy());
    EXPECT_NE(named, nullptr) << "nothing of that kind labelled " << label.toStdString();
    return named;
}

// Runs the event loop until `done` or the patience runs out.
bool waitFor(const std::function<bool()>& done, int ms = patience) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) {
        loop.exec();
    }
    return done();
}

TEST(QtToolkit, PlacesInPixelsFromTwips) {
    QtToolkit tk;
    auto plain = tk.createWindow({"Plain", 4800, 3600, "nosuchpicture"});
    QWidget* label = widgetOf(plain->addLabel({"Hi", {120, 240, 2400, 375}}));
    plain->show();
    QWidget* form = widgetOf(*plain);
    EXPECT_EQ(form->size(), QSize(pxX(4800), pxY(3600)));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // not resizable
    EXPECT_EQ(label->mapTo(form, QPoint(0, 0)), QPoint(pxX(120), pxY(240)));
    EXPECT_EQ(label->size(), QSize(pxX(2400), pxY(375)));
    EXPECT_TRUE(form->windowIcon().isNull());
    EXPECT_EQ(form->windowTitle(), "Plain");

    auto menu = tk.createWindow({"Menu", 4800, 3600});
    menu->addMenuCommand("&Settings");
    QWidget* button = widgetOf(menu->addCommandButton({"OK", {120, 240, 1200, 375}}));
    menu->show();
    const int bar = widgetOf(*menu)->findChild<QMenuBar*>()->height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(widgetOf(*menu)->size(), QSize(pxX(4800), pxY(3600) + bar));
    EXPECT_EQ(button->mapTo(widgetOf(*menu), QPoint(0, 0)), QPoint(pxX(120), bar + pxY(240)));
}

// The program's picture: the window icon once the window has been painted,
// in the sizes title bars and task bars draw; 32 pixels in a picture box.
TEST(QtToolkit, ProgramPictureAsWindowIconAndInPictureBox) {
    QtToolkit tk;
    auto window = tk.createWindow({"Icon", 2000, 1000});
    auto* picture = static_cast<QLabel*>(
        widgetOf(window->addPictureBox({.picture = "tarvelin", .place = {0, 0, 495, 495}})));
    QWidget* form = widgetOf(*window);
    window->show();
    ASSERT_TRUE(waitFor([&] { return !form->windowIcon().isNull(); }));
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)) &&
                sizes.contains(QSize(48, 48)));
    for (const QSize& size : sizes) {
        EXPECT_LE(size.width(), 64);
    }
    const QPixmap shown = picture->pixmap();
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(32, 32));
}

TEST(QtToolkit, LabelFontColourAlignment) {
    QtToolkit tk;
    auto window = tk.createWindow({"Labels", 4800, 3600});
    Label& label = window->addLabel({"A & B",
                                     {0, 0, 2400, 600},
                                     0,
                                     Alignment::Center,
                                     Font{"Jester", 14.25F, true},
                                     0x00112233});
    auto* q = static_cast<QLabel*>(widgetOf(label));
    EXPECT_EQ(q->text(), "A & B");
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    EXPECT_TRUE(q->wordWrap());
    EXPECT_EQ(q->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(q->palette().color(QPalette::WindowText), QColor(0x33, 0x22, 0x11));
    EXPECT_DOUBLE_EQ(q->font().pointSizeF(), 14.25);
    EXPECT_TRUE(q->font().bold());
    EXPECT_EQ(q->font().styleHint(), QFont::Serif); // a serif stands in for the missing face
    EXPECT_TRUE(toolkit::qt::isInstalledFamily(q->font().family())); // found once, not by Qt

    label.setFontStrikethru(true);
    label.setFontUnderline(true);
    label.setFontItalic(true);
    label.setForeColor(0x0000FF);
    EXPECT_TRUE(q->font().strikeOut());
    EXPECT_TRUE(q->font().underline());
    EXPECT_TRUE(q->font().italic());
    EXPECT_EQ(q->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label.font(), (Font{"Jester", 14.25F, true, true, true, true})); // as the user chose

    Label& plain = window->addLabel({"Plain", {0, 600, 2400, 300}});
    EXPECT_EQ(plain.font().name, QApplication::font(widgetOf(plain)).family().toStdString());
}

// The settings dialog's Off and On are 195 twips high, lower than Qt's
// indicator: the widget grows to show it whole.
TEST(QtToolkit, LowOptionButtonShowsItsIndicatorAndDisabledCheckBoxIsDisabled) {
    QtToolkit tk;
    auto window = tk.createWindow({"Options", 4800, 3600});
    QWidget* low = widgetOf(window->addOptionButton({"Off", {0, 1500, 615, 195}, 4}));
    EXPECT_GE(low->height(),
              low->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, low));

    CheckBox& check = window->addCheckBox({"Check", {0, 900, 1200, 300}, 3, CheckBox::checked});
    EXPECT_TRUE(static_cast<QAbstractButton*>(widgetOf(check))->isChecked());
    check.setEnabled(false);
    EXPECT_FALSE(widgetOf(check)->isEnabled());
}

TEST(QtToolkit, KeyboardDefaultCancelMenuAndTabOrder) {
    QtToolkit tk;
    auto window = tk.createWindow({"Keys", 4800, 3600});
    int ok = 0;
    int cancel = 0;
    int settings = 0;
    window->addMenuCommand("&Settings").onClick([&] { ++settings; });
    TextBox& memo = window->addTextBox({"", {0, 1200, 2400, 900}, 1, true});
    TextBox& name = window->addTextBox({"Ann", {0, 0, 2400, 300}, 0});
    window->addCommandButton({"OK", {0, 2400, 1200, 375}, 2, true}).onClick([&] { ++ok; });
    window->addCommandButton({"Cancel", {1400, 2400, 1200, 375}, 3, false, true}).onClick([&] {
        ++cancel;
    });
    window->show();
    QWidget* form = widgetOf(*window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(name)); // the first by tab index
    EXPECT_EQ(widgetOf(name)->nextInFocusChain(), widgetOf(memo));

    QTest::keyClick(widgetOf(name), Qt::Key_Return);
    EXPECT_EQ(ok, 1);
    QTest::keyClick(widgetOf(memo), Qt::Key_Return); // a new line, not OK
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(memo.text(), "\n");
    QTest::keyClick(widgetOf(name), Qt::Key_Escape);
    EXPECT_EQ(cancel, 1);
    QTest::keyClick(widgetOf(name), Qt::Key_S, Qt::AltModifier); // QMenuBar runs a command at once
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(name)); // the menu bar keeps no keyboard mode
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(name.text(), "Annx");
}

// The lines a multi-line box shows: where each visual line of its text
// starts.
std::vector<int> lineStarts(TextBox& box) {
    std::vector<int> starts;
    const auto* edit = qobject_cast<QPlainTextEdit*>(widgetOf(box));
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            starts.push_back(block.position() + block.layout()->lineAt(i).textStart());
        }
    }
    return starts;
}

// A text given while the window is hidden is laid out at the box's own
// width, as one given once it shows; a long word breaks anywhere, words at
// their ends, also after a long word was shown.
TEST(QtToolkit, MultiLineBoxWrapsAtItsWidthWhateverWhenTheTextCame) {
    const std::string sentence = [] {
        std::string words;
        for (int i = 0; i < 60; ++i) {
            words += "word" + std::to_string(i) + " ";
        }
        return words;
    }();
    const std::string longWord(5000, 'w');
    for (const auto& texts : std::vector<std::vector<std::string>>{
             {sentence}, {longWord}, {longWord, sentence}, {sentence + longWord}}) {
        QtToolkit tk;
        auto window = tk.createWindow({"Wrap", 6435, 3165});
        TextBox& early = window->addTextBox({.place = {840, 360, 3615, 1215}, .multiLine = true});
        TextBox& late = window->addTextBox({.place = {840, 1800, 3615, 1215}, .multiLine = true});
        for (const std::string& text : texts) {
            early.setText(text);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetOf(*window)));
        for (const std::string& text : texts) {
            late.setText(text);
        }
        const std::vector<int> starts = lineStarts(late);
        ASSERT_GT(starts.size(), 2U) << texts.back().substr(0, 20);
        EXPECT_EQ(lineStarts(early), starts);
        if (texts.back() == sentence) {
            EXPECT_EQ(sentence[static_cast<std::size_t>(starts[1]) - 1], ' ');
        }
        EXPECT_EQ(early.text(), texts.back());
    }
}

// Qt's own texts, such as the standard buttons of its boxes, speak the
// language of Tarvelin's catalogue: English with none, German with the German
// one (the test qt_toolkit.german runs this with it, in a German locale).
TEST(QtToolkit, StandardButtonsSpeakTheCataloguesLanguage) {
    const struct {
        std::string language;
        std::string yes;
        std::string no;
    } known[] = {{"", "&Yes", "&No"}, {"de", "&Ja", "&Nein"}};
    const auto* expected = std::find_if(std::begin(known), std::end(known), [](const auto& k) {
        return k.language == i18n::language();
    });
    if (expected == std::end(known)) {
        GTEST_SKIP() << "no known texts for " << i18n::language();
    }
    QtToolkit tk;
    atNextDialog([expected](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), expected->yes);
        EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), expected->no);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(tk.yesNoBox("Replace it?"));
}

TEST(QtToolkit, MsgBoxShowsItsTextAndAWarningOnlyWhenAsked) {
    QtToolkit tk;
    for (const auto& [icon, expected] : {std::pair{MsgIcon::None, QMessageBox::NoIcon},
                                         std::pair{MsgIcon::Exclamation, QMessageBox::Warning}}) {
        atNextDialog([expected](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Tarvelin");
            EXPECT_EQ(box->text(), "Could not save");
            EXPECT_EQ(box->icon(), expected);
            box->button(QMessageBox::Ok)->click();
        });
        tk.msgBox("Could not save", icon);
    }
}

// Qt's question box also closes by Escape, giving No; a Win32 one cannot be
// closed but by its buttons.
TEST(QtToolkit, QuestionBoxClosedByEscapeIsNo) {
    QtToolkit tk;
    atNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(tk.yesNoBox("Replace it?"));
}

// A window unloaded by its own handler, deep in an event of its widgets
// (see the contract), takes its widgets along once that event is over.
TEST(QtToolkit, WindowUnloadedByItsOwnHandlerTakesItsWidgetsAlong) {
    QtToolkit tk;
    auto window = tk.createWindow({"Unloads", 2000, 1000});
    CommandButton& button = window->addCommandButton({"Close", {0, 0, 1200, 375}});
    button.onClick([&] { window.reset(); });
    window->show();
    QPointer<QWidget> form = widgetOf(*window);
    tk.later([&] { static_cast<QAbstractButton*>(widgetOf(button))->click(); });
    EXPECT_EQ(tk.run(), Outcome::ended);
    EXPECT_TRUE(form.isNull());
}

TEST(QtToolkit, InstalledFamiliesSortedOnceEachAndKnownInAnyLetterCase) {
    const QStringList families = toolkit::qt::installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    for (qsizetype i = 1; i < families.size(); ++i) {
        EXPECT_LT(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0)
            << families[i - 1].toStdString() << " before " << families[i].toStdString();
    }
    QStringList folded;
    for (const QString& family : families) {
        EXPECT_TRUE(toolkit::qt::isInstalledFamily(family.toUpper())) << family.toStdString();
        EXPECT_TRUE(toolkit::qt::isInstalledFamily(family.toLower())) << family.toStdString();
        folded.append(family.toCaseFolded());
    }
    folded.removeDuplicates();
    EXPECT_EQ(folded.size(), families.size());
    EXPECT_FALSE(toolkit::qt::isInstalledFamily("Jester"));
    EXPECT_FALSE(toolkit::qt::isInstalledFamily(""));
}

// Qt is given an installed family in place of a name it would have to search
// for: the one Qt itself would have drawn, so nothing looks different.
TEST(QtToolkit, FamilyNotInstalledDrawnInQtsOwnStandInAndInstalledOneKept) {
    const struct {
        const char* family;
        QFont::StyleHint hint;
    } missing[] = {{"Jester", QFont::Serif},
                   // Names that fontconfig's configuration maps to metric-compatible families.
                   {"Times New Roman", QFont::Serif},
                   {"Arial", QFont::SansSerif},
                   {"courier  new", QFont::Monospace},
                   {"Tarvelin Sans Missing", QFont::SansSerif},
                   {"Tarvelin Mono Missing", QFont::Monospace},
                   {"Tarvelin Script Missing", QFont::Cursive}};
    for (const auto& row : missing) {
        const QString drawn = toolkit::qt::drawnFamily(row.family, row.hint);
        EXPECT_TRUE(toolkit::qt::isInstalledFamily(drawn))
            << row.family << " → " << drawn.toStdString();
        QFont asked{QString::fromLatin1(row.family)};
        asked.setStyleHint(row.hint);
        EXPECT_EQ(drawn, QFontInfo(asked).family()) << row.family;
    }
    // Qt's own generic names ("Sans Serif") come back as the font they stand for.
    for (const QString& family : toolkit::qt::installedFamilies()) {
        const QFont drawn = toolkit::qt::toQFont(Font{family.toStdString(), 10}, QFont());
        EXPECT_EQ(QFontInfo(drawn).family(), QFontInfo(QFont(family, 10)).family())
            << family.toStdString();
    }
    for (const char* installed : {"liberation serif", "DejaVu Sans"}) {
        EXPECT_EQ(toolkit::qt::toQFont(Font{installed, 10}, QFont()).family(), installed);
    }
}

TEST(QtToolkit, FontChooserOpensOnValuesAndCancelChangesNothing) {
    QtToolkit tk;
    auto dialog = tk.createFontDialog();
    const Font opening{"Jester", 14.25F, true, true, true, false};
    dialog->font = opening;
    dialog->color = 0x808000; // Teal
    dialog->flags = FontDialog::effects;
    atNextDialog([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Font");
        EXPECT_EQ(part<QLineEdit>(shown, "Font")->text(), "Jester"); // kept though not installed
        EXPECT_EQ(part<QListView>(shown, "Font")->currentIndex().data().toString(), "Jester");
        EXPECT_EQ(part<QListWidget>(shown, "Font style")->currentItem()->text(), "Bold Italic");
        EXPECT_EQ(part<QLineEdit>(shown, "Size")->text(), QLocale().toString(14.25));
        EXPECT_TRUE(part<QCheckBox>(shown, "Underline")->isChecked());
        EXPECT_FALSE(part<QCheckBox>(shown, "Strikeout")->isChecked());
        EXPECT_EQ(labelled<QComboBox>(shown, "Color:")->currentText(), "Teal");
        EXPECT_TRUE(part<QGroupBox>(shown, "Effects")->isVisibleTo(shown));
        part<QCheckBox>(shown, "Strikeout")->setChecked(true);
        part<QPushButton>(shown, "Cancel")->click();
    });
    dialog->showFont();
    EXPECT_EQ(dialog->font, opening);
    EXPECT_EQ(dialog->color, 0x808000);

    dialog->cancelError = true;
    dialog->flags = 0;
    dialog->color = 0x123456;
    atNextDialog([](QWidget* shown) {
        EXPECT_FALSE(part<QGroupBox>(shown, "Effects")->isVisibleTo(shown));
        EXPECT_EQ(labelled<QComboBox>(shown, "Color:")->currentText(), "Custom");
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    try {
        dialog->showFont();
        ADD_FAILURE() << "no Failure on Cancel";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Cancel was selected.");
    }
    EXPECT_EQ(dialog->font, opening);
}

TEST(QtToolkit, FontChooserChoiceComesBackWhole) {
    QtToolkit tk;
    auto dialog = tk.createFontDialog();
    dialog->flags = FontDialog::effects;
    QString family;
    atNextDialog([&family](QWidget* shown) {
        auto* families = part<QListView>(shown, "Font");
        families->setCurrentIndex(
            families->model()->index(families->currentIndex().row() == 0 ? 1 : 0, 0));
        family = families->currentIndex().data().toString();
        EXPECT_EQ(part<QLineEdit>(shown, "Font")->text(), family);
        part<QListWidget>(shown, "Font style")->setCurrentRow(2); // Bold
        auto* size = part<QLineEdit>(shown, "Size");
        size->clear();
        QTest::keyClicks(size, QLocale().toString(11.5));
        part<QCheckBox>(shown, "Strikeout")->setChecked(true);
        auto* color = labelled<QComboBox>(shown, "Color:");
        color->setCurrentIndex(color->findText("Red"));
        const QLabel* sample = part<QLabel>(shown, "AaBbYyZz");
        EXPECT_EQ(sample->font().pointSizeF(), 11.5);
        EXPECT_TRUE(sample->font().strikeOut());
        part<QPushButton>(shown, "OK")->click();
    });
    dialog->showFont();
    EXPECT_EQ(dialog->font, (Font{family.toStdString(), 11.5F, true, false, false, true}));
    EXPECT_EQ(dialog->color, 0x0000FF);
}

TEST(QtToolkit, FontChooserFamilyFollowsTypedText) {
    const QStringList installed = toolkit::qt::installedFamilies();
    ASSERT_FALSE(installed.isEmpty());
    // The first listed family a typed prefix starts, in any letter case.
    const auto firstStarting = [&](const QString& prefix) {
        for (const QString& family : installed) {
            if (family.startsWith(prefix, Qt::CaseInsensitive)) {
                return family;
            }
        }
        return QString();
    };
    FontChooser chooser(Font{"Jester", 10}, 0, false);
    chooser.show();
    auto* edit = part<QLineEdit>(&chooser, "Font");
    auto* list = part<QListView>(&chooser, "Font");
    const auto current = [list] { return list->currentIndex().data().toString(); };

    // The family not installed is listed in its sorted place.
    const int row = list->currentIndex().row();
    ASSERT_EQ(current(), "Jester");
    ASSERT_EQ(list->model()->rowCount(), installed.size() + 1);
    for (int other : {row - 1, row + 1}) {
        if (other >= 0 && other < list->model()->rowCount()) {
            const QString name = list->model()->index(other, 0).data().toString();
            EXPECT_EQ(name.compare("Jester", Qt::CaseInsensitive) < 0, other < row) << other;
        }
    }

    const auto type = [edit](const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    for (const QString& family :
         {installed.front(), installed[installed.size() / 2], installed.back()}) {
        SCOPED_TRACE(family.toStdString());
        // A prefix picks the first family it starts and completes its name.
        const QString prefix = family.left(3).toLower();
        const QString expected = firstStarting(prefix);
        type(prefix);
        EXPECT_EQ(current(), expected);
        if (expected.compare(prefix, Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(edit->text(), prefix + expected.mid(prefix.size()));
            EXPECT_EQ(edit->selectedText(), expected.mid(prefix.size()));
            // Backspace takes the completion away, and it stays away.
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), prefix);
        }
        // The whole name in other letters picks it, spelled as listed.
        type(family.toUpper());
        EXPECT_EQ(current(), family);
        EXPECT_EQ(edit->text(), family.toUpper());
        EXPECT_EQ(chooser.chosenFont().name, family.toStdString());
    }
    // A name no family starts: none is selected, the name stays as typed.
    type("Jesterz");
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(chooser.chosenFont().name, "Jesterz");
    type("jESTER");
    EXPECT_EQ(current(), "Jester");
    EXPECT_EQ(chooser.chosenFont().name, "Jester");
    // Picking from the list writes the name into the field.
    list->setCurrentIndex(list->model()->index(0, 0));
    EXPECT_EQ(edit->text(), list->model()->index(0, 0).data().toString());
}

// Tab passes through each list without picking from it: a family typed that
// no family starts and a size no list item is stay as they were.
TEST(QtToolkit, FontChooserTabbedThroughKeepsWhatIsTyped) {
    FontChooser chooser(Font{"Jester", 14.25F}, 0, true);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    auto* family = part<QLineEdit>(&chooser, "Font");
    family->clear();
    QTest::keyClicks(family, "Jesterz");
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(family->text(), "Jesterz");
    EXPECT_EQ(part<QLineEdit>(&chooser, "Size")->text(), QLocale().toString(14.25));
    EXPECT_EQ(chooser.chosenFont(), (Font{"Jesterz", 14.25F}));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // test discovery: no display needed
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The texts stay English unless the run names its language
    // (TARVELIN_LANGUAGE): then the catalogue the locale chooses, as the
    // program takes it, from the build tree; the run fails rather than pass in
    // English when that catalogue is not found.
    if (const char* expected = std::getenv("TARVELIN_LANGUAGE")) {
        i18n::start();
        bindtextdomain("tarvelin", TARVELIN_BUILT_CATALOGUES);
        if (i18n::language() != expected) {
            std::fprintf(stderr, "the catalogue of %s was not found (language: \"%s\")\n", expected,
                         i18n::language().c_str());
            return 1;
        }
    }
    // The QApplication, with Qt's own texts translated, as the program makes it.
    QtToolkit program(argc, argv);
    return RUN_ALL_TESTS();
}
