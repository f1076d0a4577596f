#include "fitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>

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

// The start's size times `scale`, down to the font's own step, and not below the floor.
QFont Scaled(const QFont &start, qreal scale)
{
    QFont scaled = start;
    if (InPixels(start)) {
        scaled.setPixelSize(std::max(PixelStep, int(std::floor(start.pixelSize() * scale))));
        if (PointsOf(scaled) >= FloorPoints)
            return scaled;
    } else {
        // A size in points is drawn at a whole number of pixels, the nearest: what the text's
        // measure scales with. The largest step whose pixels stay within the scaled ones.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal pixelsPerPoint = (screen ? screen->logicalDotsPerInchY() : 96) / 72;
        const int pixels = int(std::floor(std::round(start.pointSizeF() * pixelsPerPoint) * scale));
        qreal points = std::floor((pixels + 0.5) / pixelsPerPoint / PointStep) * PointStep;
        while (points > FloorPoints && std::round(points * pixelsPerPoint) > pixels)
            points -= PointStep;
        if (points >= FloorPoints) {
            scaled.setPointSizeF(points);
            return scaled;
        }
    }
    scaled = start;
    scaled.setPointSizeF(FloorPoints);
    return scaled;
}

} // namespace

QFont LargestFittingFromEstimate(const QFont &start, const Room &room, bool *fitted)
{
    const qreal scale = room(start);
    if (scale >= 1 || PointsOf(start) <= FloorPoints) {
        if (fitted)
            *fitted = scale >= 1;
        return start;
    }
    return LargestFitting(
        Scaled(start, scale), [&](const QFont &font) { return room(font) >= 1; }, fitted);
}

QFont LargestFittingAll(const QFont &start, std::span<const Room> rooms, bool *fitted)
{
    qreal tightest = 1;
    for (const Room &room : rooms)
        tightest = std::min(tightest, room(start));
    QFont font = tightest >= 1 || PointsOf(start) <= FloorPoints ? start : Scaled(start, tightest);
    bool all = true;
    for (const Room &room : rooms) {
        bool fits = false;
        font = Smaller(font, LargestFittingFromEstimate(font, room, &fits));
        all = all && fits;
    }
    if (fitted)
        *fitted = all;
    return font;
}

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
    const QRectF needed =
        QFontMetricsF(font).boundingRect(QRectF(QPointF(), QSizeF(room.width(), UnboundedHeight)),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

qreal WrappedRoom(const QFont &font, const QString &text, QSizeF room)
{
    if (WrappedFits(font, text, room))
        return 1;
    const QFontMetricsF metrics(font);
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    qreal longestWord = 0;
    for (const QString &word : words)
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    const qreal length = metrics.horizontalAdvance(text), space = metrics.horizontalAdvance(u' ');
    const qreal line = metrics.height();
    if (longestWord <= 0 || line <= 0)
        return 0;
    // Scaled by k, n lines take n * k * line of the height, and their widths k times the text's
    // less a space where each of them breaks: the best n is as far as any wrapping can go.
    qreal best = 0;
    for (qsizetype lines = 1; lines <= words.size(); ++lines) {
        const qreal across = length - (lines - 1) * space;
        best =
            std::max(best, std::min(room.height() / (lines * line), lines * room.width() / across));
    }
    return std::min({best, room.width() / longestWord, qreal(0.999)});
}

QFont Smaller(const QFont &a, const QFont &b)
{
    return PointsOf(b) < PointsOf(a) ? b : a;
}

} // namespace Fitting
