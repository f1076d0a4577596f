/*
 * Paints a group box's frame under Fusion as two nested rounded rectangles, working out the top
 * edge from the title, and passes other primitives and base styles on to QProxyStyle.
 */
#include "vectorframestyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

void VectorFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                     QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox
        || baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion's frame starts below the title, or a little below the top without one.
    constexpr int TopMargin = 3;
    const auto *frame = qobject_cast<const QGroupBox *>(widget);
    // A null or different widget counts as titled: an indicator of 14 and a font height of 17 give
    // 17 + 3 = 20.
    const int top = frame && !frame->isCheckable() && frame->title().isEmpty()
                        ? TopMargin
                        : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height())
                              + TopMargin;
    // Half coordinates let the 1-wide pen cover whole pixels when unscaled: 100 by 50 at the
    // origin with top 3 spans (1.5, 4.5) to (99.5, 49.5).
    const QRectF outline =
        QRectF(option->rect.adjusted(0, top, 0, 0)).adjusted(1.5, 1.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(117, 117, 117, 50), 1));
    painter->setBrush(QColor(0, 0, 0, 3));
    painter->drawRoundedRect(outline, 2, 2);
    painter->setPen(QPen(QColor(0, 0, 0, 5), 1)); // the picture's faint inner edge
    // Otherwise the second rectangle would shade the inside twice.
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(outline.adjusted(1, 1, -1, -1), 1, 1);
    painter->restore();
}
