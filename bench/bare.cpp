// The floor for any Qt Widgets program here: a window of the boost calculator's size (608 x 336)
// with one label, and nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(608, 336);
    QLabel label(QStringLiteral("A bare Qt window"), &window);
    label.move(16, 16);
    window.show();
    return app.exec();
}
