// The toolkit itself: the running program's event loop, failure box and
// queue, the message box and the user's decimal separator.
#include "toolkit/qt/qt_toolkit.h"

#include "i18n/translate.h"
#include "toolkit/backend.h"
#include "toolkit/qt/window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace toolkit::qt {

namespace {

// A modal message with an OK button alone, titled appTitle.
void showMessage(const Core& core, QMessageBox::Icon icon, const std::string& text) {
    QPointer<QMessageBox> box = new OnMainMonitor<QMessageBox>(
        core, icon, qstr(std::string(appTitle)), qstr(text), QMessageBox::Ok, Core::dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->exec();
    delete box.data();
}

} // namespace

// ---- The running program ----------------------------------------------------

QWidget* Core::dialogParent() {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active->window() : nullptr;
}

void Core::showFailure(const std::string& message) {
    showMessage(*this, QMessageBox::Critical, message);
}

int Core::loop() {
    return QApplication::exec();
}

void Core::leaveLoop() {
    if (looping()) {
        QCoreApplication::exit(0);
    }
}

void Core::post(Handler handler) {
    QMetaObject::invokeMethod(&context, std::move(handler), Qt::QueuedConnection);
}

// ---- The toolkit ------------------------------------------------------------

namespace {

// The windows are laid out in twips for an 8-point sans-serif face with
// Arial's metrics; controls without a font of their own use it, so captions
// fit their places.
void setUpApplication() {
    QApplication::setApplicationName(qstr(std::string(appTitle)));
    QApplication::setQuitOnLastWindowClosed(false); // the program ends itself
    announceWindows();
    QApplication::setFont(toQFont(Font{"Arial", 8.25F}, QApplication::font()));
}

// Qt's own texts (its standard buttons) in the language of Tarvelin's,
// from Qt's translations where the system keeps them.
void translateQtTexts(QApplication& app) {
    const std::string language = i18n::language();
    if (language.empty()) {
        return;
    }
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QString::fromStdString(language)), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace

QtToolkit::QtToolkit(int& argc, char** argv) : core_(std::make_shared<Core>()) {
    core_->ownedApp = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName("tarvelin");
    setUpApplication();
    // The windows' direction is Tarvelin's to tell, never Qt's translations'.
    reversed_ = QGuiApplication::isRightToLeft();
    setRightToLeft(false);
    translateQtTexts(*core_->ownedApp);
}

QtToolkit::QtToolkit() : core_(std::make_shared<Core>()) {
    if (qApp == nullptr) {
        throw Failure("QtToolkit() needs a QApplication");
    }
    setUpApplication();
    setRightToLeft(false);
}

QtToolkit::~QtToolkit() = default;

Outcome QtToolkit::run() {
    return core_->run();
}

bool QtToolkit::ended() const {
    return core_->ended();
}

std::unique_ptr<Window> QtToolkit::createWindow(const WindowDesign& design) {
    return std::make_unique<WindowImpl>(core_, design);
}

void QtToolkit::msgBox(const std::string& text, MsgIcon icon) {
    if (core_->ended()) {
        return;
    }
    showMessage(*core_, icon == MsgIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                text);
}

bool QtToolkit::yesNoBox(const std::string& question) {
    if (core_->ended()) {
        return false;
    }
    QPointer<QMessageBox> box = new OnMainMonitor<QMessageBox>(
        *core_, QMessageBox::Question, qstr(std::string(appTitle)), qstr(question),
        QMessageBox::Yes | QMessageBox::No, Core::dialogParent());
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box.data();
    return yes && !core_->ended();
}

void QtToolkit::end() {
    if (!core_->ended()) {
        core_->end();
    }
}

void QtToolkit::later(Handler handler) {
    core_->later(std::move(handler));
}

void QtToolkit::setRightToLeft(bool on) {
    QGuiApplication::setLayoutDirection(on || reversed_ ? Qt::RightToLeft : Qt::LeftToRight);
}

std::string QtToolkit::decimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

} // namespace toolkit::qt
