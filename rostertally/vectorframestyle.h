#pragma once

#include <QProxyStyle>

// Fusion draws a group box's frame from a picture of 96 pixels per inch, which the printed page
// would hold as such, blocky (Qt 6.4). Over Fusion this style draws the outline and shade that
// picture holds as lines and fills, sharp at any resolution; over any other style it changes
// nothing. Loading the picture would also make Qt ask every image plugin about its format on the
// first paint: 0.25 MiB (0.19 to 0.33) more peak memory, under what a device must save to stay
// for memory alone (bench/run 32 on two cores, seed 2702: median and 95% interval of the rounds).
class VectorFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};
