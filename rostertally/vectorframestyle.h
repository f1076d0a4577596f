#pragma once

#include <QProxyStyle>

// Fusion draws a group box's frame from a picture of 96 pixels per inch, which the printed page
// would hold as such, blocky (Qt 6.4). Over Fusion this style draws the outline and shade that
// picture holds as lines and fills, sharp at any resolution; over any other style it changes
// nothing. Loading the picture would also make Qt ask every image plugin about its format on the
// first paint, for less memory than a device must save to stay for that alone (bench/README.md,
// "Each device"): the page is why it stays.
class VectorFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};
