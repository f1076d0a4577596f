#include "fitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRectF>

namespace Fitting {

namespace {

// Tall enough that the height measured is the text's own.
constexpr qreal UnboundedHeight = 1 << 24;

bool InPixels(const QFont &font)
{
    return font.pixelSize() > 0;
}

qreal PointsOf(const QFont &font)
{
    return InPixels(font) ? QFontInfo(font).pointSizeF() : font.pointSizeF();
}

// One step smaller in the font's own unit, or the floor itself where a step would pass it: a
// font in pixels ends at 7 points too, though that is no whole number of pixels.
QFont StepSmaller(const QFont &font)
{
    QFont smaller = font;
    // Pixel sizes stop at one pixel, where a bitmap font can still match a size above the
    // floor: the walk then ends at the floor as well.
    if (InPixels(font) && font.pixelSize() > PixelStep) {
        smaller.setPixelSize(font.pixelSize() - PixelStep);
        if (PointsOf(smaller) >= FloorPoints)
            return smaller;
    } else if (!InPixels(font) && font.pointSizeF() - PointStep >= FloorPoints) {
        smaller.setPointSizeF(font.pointSizeF() - PointStep);
        return smaller;
    }
    smaller = font;
    smaller.setPointSizeF(FloorPoints);
    return smaller;
}

} // namespace

QFont LargestFitting(const QFont &start, const std::function<bool(const QFont &)> &fits,
                     bool *fitted)
{
    QFont font = start;
    bool ok = fits(font);
    while (!ok && PointsOf(font) > FloorPoints) {
        font = StepSmaller(font);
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
    return PointsOf(b) < PointsOf(a) ? b : a;
}

} // namespace Fitting
