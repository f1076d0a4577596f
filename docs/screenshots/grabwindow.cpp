// Saves what an X11 window shows as a PNG file: grabwindow WINDOW_ID FILE.png
// The window's own pixels, read from the X server through Qt's screen grab.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grabwindow WINDOW_ID FILE.png\n");
        return 2;
    }
    bool ok = false;
    const WId window = QByteArray(argv[1]).toULongLong(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "grabwindow: not a window id: %s\n", argv[1]);
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "grabwindow: could not grab window %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
