// The toolkit itself: the event loop, dispatch and ending, later(), the
// message box and the user's decimal separator.
#include "toolkit/qt/qt_toolkit.h"

#include "toolkit/backend.h"
#include "toolkit/qt/window.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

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

// ---- Dispatch and ending ----------------------------------------------------

QWidget* Core::dialogParent() {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active->window() : nullptr;
}

// Takes the handler by value: running it may destroy the control that holds it.
void Core::dispatch(Handler handler) { // NOLINT(performance-unnecessary-value-param)
    if (ended || !handler) {
        return;
    }
    runHandler(handler, [this](const std::string& message) { fail(message); });
}

// An uncaught failure: no further event runs; the user reads the failure,
// then the program ends with exit status 1.
void Core::fail(const std::string& what) {
    if (ended) {
        return;
    }
    ended = true;
    status = 1;
    for (WindowImpl* window : windows) {
        window->stopTimers();
    }
    showMessage(*this, QMessageBox::Critical, what);
    finish(1);
}

void Core::finish(int exitStatus) {
    ended = true;
    status = exitStatus;
    for (WindowImpl* window : windows) {
        window->stopTimers();
        window->widget()->hide();
    }
    if (running) {
        QCoreApplication::exit(exitStatus);
    }
}

// The last window unloaded while the program runs: nothing is left to
// raise an event, so the program ends (unless a window comes meanwhile).
void Core::windowGone() {
    if (!running || ended || !windows.empty()) {
        return;
    }
    QMetaObject::invokeMethod(
        &context,
        [this] {
            if (running && !ended && windows.empty()) {
                finish(0);
            }
        },
        Qt::QueuedConnection);
}

// ---- The toolkit ------------------------------------------------------------

namespace {

// The windows are laid out in twips for an 8-point sans-serif face with
// Arial's metrics; controls without a font of their own use it, so captions
// fit their places.
void setUpApplication() {
    QApplication::setApplicationName(qstr(std::string(appTitle)));
    QApplication::setQuitOnLastWindowClosed(false); // the program ends itself
    announceFormsAsWindows();
    QApplication::setFont(toQFont(Font{"Arial", 8.25F}, QApplication::font()));
}

} // namespace

QtToolkit::QtToolkit(int& argc, char** argv) : core_(std::make_shared<Core>()) {
    core_->ownedApp = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName("tarvelin");
    setUpApplication();
}

QtToolkit::QtToolkit() : core_(std::make_shared<Core>()) {
    if (qApp == nullptr) {
        throw Failure("QtToolkit() needs a QApplication");
    }
    setUpApplication();
}

QtToolkit::~QtToolkit() = default;

int QtToolkit::run() {
    if (core_->ended) {
        return core_->status;
    }
    core_->running = true;
    const int status = QApplication::exec();
    core_->running = false;
    return core_->ended ? core_->status : status;
}

bool QtToolkit::ended() const {
    return core_->ended;
}

std::unique_ptr<Window> QtToolkit::createWindow(const WindowDesign& design) {
    return std::make_unique<WindowImpl>(core_, design);
}

void QtToolkit::msgBox(const std::string& text, MsgIcon icon) {
    if (core_->ended) {
        return;
    }
    showMessage(*core_, icon == MsgIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                text);
}

bool QtToolkit::yesNoBox(const std::string& question) {
    if (core_->ended) {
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
    return yes && !core_->ended;
}

void QtToolkit::end() {
    if (!core_->ended) {
        core_->finish(0);
    }
}

void QtToolkit::later(Handler handler) {
    Core* core = core_.get();
    QMetaObject::invokeMethod(
        &core->context, [core, handler = std::move(handler)] { core->dispatch(handler); },
        Qt::QueuedConnection);
}

std::string QtToolkit::decimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

} // namespace toolkit::qt
