#include "fitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRectF>

#include <cmath>

namespace Fitting {

namespace {

bool InPixels(const QFont &font)
{
    return font.pixelSize() > 0;
}

qreal SizeOf(const QFont &font)
{
    return InPixels(font) ? font.pixelSize() : font.pointSizeF();
}

// The floor in the font's own unit: points, or the pixels that make 7 points at this font's
// resolution.
qreal FloorOf(const QFont &font)
{
    if (!InPixels(font))
        return FloorPoints;
    const qreal pointsPerPixel = QFontInfo(font).pointSizeF() / font.pixelSize();
    return std::ceil(FloorPoints / pointsPerPixel - 1e-9);
}

// Tall enough that the height measured is the text's own.
constexpr qreal UnboundedHeight = 1 << 24;

} // namespace

QFont LargestFitting(const QFont &start, const std::function<bool(const QFont &)> &fits,
                     bool *fitted)
{
    const qreal floor = std::min(FloorOf(start), SizeOf(start));
    QFont font = start;
    bool ok = fits(font);
    while (!ok && SizeOf(font) > floor) {
        if (InPixels(font))
            font.setPixelSize(int(std::max(qreal(font.pixelSize() - PixelStep), floor)));
        else
            font.setPointSizeF(std::max(font.pointSizeF() - PointStep, floor));
        ok = fits(font);
    }
    if (fitted)
        *fitted = ok;
    return font;
}

bool WrappedFits(const QFont &font, const QString &text, QSizeF room)
{
    const QRectF needed = QFontMetricsF(font).boundingRect(
        QRectF(QPointF(), QSizeF(room.width(), UnboundedHeight)),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

QFont Smaller(const QFont &a, const QFont &b)
{
    return SizeOf(b) < SizeOf(a) ? b : a;
}

} // namespace Fitting
