// The least a Qt Widgets program pays to show a window with some text: the
// benchmark's floor.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Welcome"));
    window.resize(371, 216);
    window.show();
    return QApplication::exec();
}
