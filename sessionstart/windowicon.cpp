#include "windowicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon(const QString &name)
{
    // The sizes are the build's one list (sessionstart/CMakeLists.txt), which also picks the
    // copies.
    constexpr int WindowIconSizes[] = {WINDOW_ICON_SIZES};
    const QIcon themed = QIcon::fromTheme(name);
    QIcon icon;
    QList<QSize> taken;
    for (const int size : WindowIconSizes) {
        QPixmap pixmap;
        if (themed.isNull()) {
            // Read as a PNG: left to guess, Qt loads every image plugin to ask each about it.
            QImageReader reader(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(name), "PNG");
            reader.setAutoDetectImageFormat(false);
            pixmap = QPixmap::fromImage(reader.read());
        } else {
            pixmap = themed.pixmap(QSize(size, size), 1.0);
        }
        if (!pixmap.isNull() && !taken.contains(pixmap.size())) {
            taken << pixmap.size();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}
