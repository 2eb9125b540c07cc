// Every window shows its captions whole in the user's language: each
// control's text fits its box, no control's text or box runs into another's
// or out of its window, and the menu bar holds its commands on one line. Run
// once per language of po/LINGUAS, English and the pseudo-language, at each
// scale (tests/CMakeLists.txt), on real Qt widgets with no display. Under
// the pseudo-language every text is bracketed, so any line not bracketed
// skipped the catalogue; only the program's name and credits are its own.
#include "forms/about_box.h"
#include "forms/settings_dialog.h"
#include "forms/welcome_window.h"
#include "i18n/start.h"
#include "i18n/translate.h"
#include "tarvelin/version.h"
#include "toolkit/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the user sees of a control, in its window's coordinates: where its
// text (and box) or, without a caption, the control itself is drawn.
struct Seen {
    QString name;
    QRect drawn;
    bool fits = true;
};

QString shown(QString caption) {
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

bool isControl(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
}

// A button's text against the room its style gives the text.
Seen button(QAbstractButton* widget, const QRect& at) {
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = widget->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(widget) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(widget) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const QRect room = widget->style()->subElementRect(contents, &option, widget);
    const int text = widget->fontMetrics().horizontalAdvance(shown(widget->text()));
    Seen seen{widget->text(), at, text <= room.width()};
    if (contents != QStyle::SE_PushButtonContents) {
        seen.drawn.setWidth(std::min(at.width(), room.left() + text + 1));
    }
    return seen;
}

std::vector<Seen> controlsOf(QWidget* form) {
    std::vector<Seen> found;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(form) || !isControl(widget)) {
            continue;
        }
        bool inside = false;
        for (QWidget* up = widget->parentWidget(); up != form; up = up->parentWidget()) {
            inside = inside || isControl(up);
        }
        if (inside) {
            continue;
        }
        const QRect at(widget->mapTo(form, QPoint(0, 0)), widget->size());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) {
                if (!label->pixmap().isNull()) {
                    found.push_back({QString(), at});
                }
                continue;
            }
            // A label naming a control marks its access key as buttons do.
            const QString caption =
                label->buddy() != nullptr ? shown(label->text()) : label->text();
            const QRect room = label->contentsRect();
            const QRect text = label->fontMetrics().boundingRect(
                room, static_cast<int>(label->alignment()) | Qt::TextWordWrap, caption);
            found.push_back({label->text(), text.translated(at.topLeft()),
                             text.width() <= room.width() && text.height() <= room.height()});
        } else if (auto* pressed = qobject_cast<QAbstractButton*>(widget)) {
            found.push_back(button(pressed, at));
        } else {
            found.push_back({widget->accessibleName(), at});
        }
    }
    return found;
}

bool pseudo() {
    return i18n::language() == "en@pseudo";
}

// Under the pseudo-language, each line of a text is bracketed or the
// program's own.
void expectTranslated(const QString& text) {
    if (!pseudo()) {
        return;
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const bool own = line.isEmpty() || line == QStringLiteral("Tarvelin") ||
                         line == QStringLiteral("Tarvelin " TARVELIN_VERSION) ||
                         line == QStringLiteral("2026") ||
                         line == QStringLiteral("AaBbYyZz"); // the font chooser's sample
        EXPECT_TRUE(own || (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))))
            << "not from the catalogue: " << line.toStdString();
    }
}

void expectFits(QWidget* form) {
    SCOPED_TRACE(form->windowTitle().toStdString());
    expectTranslated(form->windowTitle());
    const std::vector<Seen> controls = controlsOf(form);
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Seen& a = controls[i];
        const std::string name = a.name.toStdString();
        EXPECT_TRUE(a.fits) << "cut: " << name;
        EXPECT_TRUE(form->rect().contains(a.drawn))
            << "out of its window: " << name << " " << a.drawn.x() << "," << a.drawn.y() << " "
            << a.drawn.width() << "x" << a.drawn.height();
        expectTranslated(a.name);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(a.drawn.intersects(controls[j].drawn))
                << name << " runs into " << controls[j].name.toStdString();
        }
    }
    if (auto* bar = form->findChild<QMenuBar*>()) {
        for (QAction* command : bar->actions()) {
            const QRect at = bar->actionGeometry(command);
            EXPECT_EQ(at.top(), bar->actionGeometry(bar->actions().front()).top())
                << "on a second line: " << command->text().toStdString();
            EXPECT_LE(at.right(), bar->width()) << command->text().toStdString();
            expectTranslated(command->text());
        }
    }
}

QWidget* shownForm() {
    QApplication::processEvents();
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->isWindow() && qobject_cast<QMenu*>(top) == nullptr) {
            EXPECT_EQ(found, nullptr) << "more than one window shown";
            found = top;
        }
    }
    return found;
}

class Layout : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    settings::Paths paths{.own = folder.filePath(QStringLiteral("tarvelin.dat")).toStdString(),
                          .shared = {}};
    toolkit::qt::QtToolkit tk;
};

TEST_F(Layout, WelcomeWindowAndItsMenu) {
    forms::WelcomeWindow welcome(tk, paths);
    welcome.show();
    QWidget* form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_F(Layout, OneOffMessage) {
    // The script's own texts, bracketed as the pseudo-language's are.
    forms::WelcomeWindow welcome(tk, paths,
                                 forms::OneOffMessage{.message = "[Hi]", .title = "[Note]"});
    welcome.show();
    QWidget* form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_F(Layout, SettingsDialog) {
    forms::SettingsDialog dialog(tk, paths, {});
    dialog.show();
    QWidget* form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_F(Layout, AboutBox) {
    forms::AboutBox about(tk, forms::ClosingPause([](forms::ClosingPause::End) {}), [] {});
    about.show();
    QWidget* form = shownForm();
    ASSERT_NE(form, nullptr);
    expectFits(form);
}

TEST_F(Layout, FontChooser) {
    const std::unique_ptr<toolkit::FontDialog> chooser = tk.createFontDialog();
    chooser->flags = toolkit::FontDialog::effects;
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        QWidget* form = QApplication::activeModalWidget();
        if (form != nullptr) {
            expectFits(form);
            checked = true;
            form->close();
        }
    });
    chooser->showFont();
    EXPECT_TRUE(checked);
}

} // namespace

// The language is the environment's; the check fails rather than pass in
// English when its catalogue is not found.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
        setenv(name, home.path().toLocal8Bit().constData(), 1);
    }
    setenv("XDG_CONFIG_DIRS", home.path().toLocal8Bit().constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    i18n::start();
    const char* expected = std::getenv("TARVELIN_LANGUAGE");
    if (expected != nullptr && i18n::language() != expected) {
        std::fprintf(stderr, "the catalogue of %s was not found (language: \"%s\")\n", expected,
                     i18n::language().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
