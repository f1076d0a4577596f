#include "windowicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon()
{
    constexpr int Sizes[] = {16, 22, 24, 32, 48, 64};
    const QIcon themed = QIcon::fromTheme(QStringLiteral("rostertally"));
    QIcon icon;
    QList<QSize> taken;
    for (const int size : Sizes) {
        QPixmap pixmap;
        if (themed.isNull()) {
            // Read as a PNG: left to guess, Qt loads every image plugin to ask each about it.
            QImageReader reader(QStringLiteral(":/icons/%1x%1/rostertally.png").arg(size), "PNG");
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
