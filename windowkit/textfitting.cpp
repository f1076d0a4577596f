#include "textfitting.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRectF>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace TextFitting {

namespace {

constexpr qreal PointStep = 0.5;
// Tall enough that the height measured is the text's own.
constexpr qreal UnboundedHeight = 1 << 24;

bool InPixels(const QFont &font)
{
    return font.pixelSize() > 0;
}

qreal PixelsPerPoint()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInchY() : 96) / 72;
}

bool AtFloor(const QFont &font)
{
    return InPixels(font) ? font.pixelSize() <= Floor(font).pixelSize()
                          : font.pointSizeF() <= FloorPoints;
}

// The start's size times `scale` (below 1), down to the font's own step, and not below the
// floor: always a size smaller than the start's, unless that is at the floor already.
QFont Scaled(const QFont &start, qreal scale)
{
    QFont scaled = start;
    if (InPixels(start)) {
        scaled.setPixelSize(
            std::max(Floor(start).pixelSize(), int(std::floor(start.pixelSize() * scale))));
        return scaled;
    }
    // A size in points is drawn at a whole number of pixels, the nearest: what the text's measure
    // scales with. The largest step whose pixels stay within the scaled ones.
    const qreal pixelsPerPoint = PixelsPerPoint();
    const int pixels = int(std::floor(PixelsOf(start) * scale));
    qreal points = std::floor((pixels + 0.5) / pixelsPerPoint / PointStep) * PointStep;
    while (points > FloorPoints && std::round(points * pixelsPerPoint) > pixels)
        points -= PointStep;
    scaled.setPointSizeF(std::max(points, FloorPoints));
    return scaled;
}

// What grows with the font against the room it has, each way.
qreal SizeRoom(QSizeF text, QSizeF space)
{
    if (text.width() <= space.width() && text.height() <= space.height())
        return 1;
    return std::min({space.width() / std::max<qreal>(1, text.width()),
                     space.height() / std::max<qreal>(1, text.height()), 0.999});
}

} // namespace

qreal PointsOf(const QFont &font)
{
    return InPixels(font) ? font.pixelSize() / PixelsPerPoint() : font.pointSizeF();
}

int PixelsOf(const QFont &font)
{
    return InPixels(font) ? font.pixelSize() : int(std::lround(font.pointSizeF() * PixelsPerPoint()));
}

QFont Floor(const QFont &font)
{
    QFont floor = font;
    if (InPixels(font))
        floor.setPixelSize(int(std::ceil(FloorPoints * PixelsPerPoint() - 1e-6)));
    else
        floor.setPointSizeF(FloorPoints);
    return floor;
}

QFont LargestFitting(const QFont &start, std::span<const Room> rooms, bool *fitted)
{
    qreal tightest = 1;
    for (const Room &room : rooms)
        tightest = std::min(tightest, room(start));
    bool all = tightest >= 1;
    QFont font = start;
    if (!all && !AtFloor(start)) {
        font = Scaled(start, tightest);
        all = true;
        for (const Room &room : rooms) {
            qreal scale = room(font);
            for (; scale < 1 && !AtFloor(font); scale = room(font))
                font = Scaled(font, scale);
            all = all && scale >= 1;
        }
    }
    if (fitted)
        *fitted = all;
    return font;
}

qreal ControlRoom(QWidget &control, const QFont &font)
{
    // Measured as the control draws itself: in the font, by its style.
    control.setFont(font);
    const QFontMetrics metrics(font);
    const QStyle *style = control.style();
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        const QSize space = label->contentsRect().size();
        if (label->wordWrap())
            return WrappedRoom(font, label->text(), space);
        // The room QLabel's size hint asks for: the text, and in a frame an 'x' beside it (half on
        // either side). The hint itself would lay a selectable label's text out again.
        QSize needed =
            metrics
                .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, label->text())
                .size();
        if (label->frameWidth() > 0 && label->indent() < 0)
            needed.rwidth() += metrics.horizontalAdvance(u'x');
        return SizeRoom(needed, space);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style's margin keeps the text off the button's edge.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QRect space = style->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                                .adjusted(margin / 2, 0, -margin / 2, 0);
        return SizeRoom(metrics.size(Qt::TextShowMnemonic, button->text()), space.size());
    }
    if (const auto *option = qobject_cast<const QAbstractButton *>(&control)) {
        // Only the text grows with the font; the indicator and margins stay as they are.
        const QSize text = metrics.size(Qt::TextShowMnemonic, option->text());
        const int around = option->sizeHint().width() - text.width();
        return SizeRoom(text, QSize(option->width() - around, option->height()));
    }
    if (const auto *entry = qobject_cast<const QLineEdit *>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(entry);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
        const QRect space = style->subElementRect(QStyle::SE_LineEditContents, &option, entry)
                                .marginsRemoved(entry->textMargins());
        return SizeRoom(QSize(0, metrics.height()), space.size());
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        if (frame->rect().contains(title))
            return 1;
        return SizeRoom(title.size(),
                        QSize(frame->width() - title.left(), frame->height() - title.top()));
    }
    return 1;
}

QFont FitControls(const QFont &start, const QList<QWidget *> &controls)
{
    std::vector<Room> rooms;
    for (QWidget *control : controls)
        rooms.push_back([control](const QFont &font) { return ControlRoom(*control, font); });
    const QFont fitted = LargestFitting(start, rooms);
    for (QWidget *control : controls)
        control->setFont(fitted);
    return fitted;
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

} // namespace TextFitting
