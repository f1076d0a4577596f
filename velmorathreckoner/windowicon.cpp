#include "windowicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon()
{
    constexpr int Sizes[] = {16, 24, 32, 48, 64};
    const QIcon themed = QIcon::fromTheme(QStringLiteral("velmorathreckoner"));
    if (themed.isNull()) {
        // Read as a PNG: left to guess, Qt loads every image plugin to ask each about it.
        QImageReader reader(QStringLiteral(":/icons/velmorathreckoner.png"), "PNG");
        reader.setAutoDetectImageFormat(false);
        return QIcon(QPixmap::fromImage(reader.read()));
    }
    QIcon icon;
    QList<QSize> taken;
    for (const int size : Sizes) {
        const QPixmap pixmap = themed.pixmap(QSize(size, size), 1.0);
        if (!pixmap.isNull() && !taken.contains(pixmap.size())) {
            taken << pixmap.size();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}
