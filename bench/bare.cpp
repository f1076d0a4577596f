// The floor for any Qt Widgets program here: a window of the boost calculator's size (608 x 336)
// with one label, and nothing else. Built a second time with the programs' own warm-up
// (WARM_UP), to tell what the warm-up saves from what the programs' windows add.
#include <QApplication>
#include <QLabel>

#ifdef WARM_UP
#include "startup.h"
#endif

int main(int argc, char *argv[])
{
#ifdef WARM_UP
    WarmUpStart(argc, argv);
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(608, 336);
    QLabel label(QStringLiteral("A bare Qt window"), &window);
    label.move(16, 16);
    window.show();
    return app.exec();
}
