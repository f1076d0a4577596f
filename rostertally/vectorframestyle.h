#pragma once

#include <QProxyStyle>

// Fusion draws a group box's frame from a picture. Loading it makes Qt ask every image plugin
// installed about its format, on the first paint, and at 96 pixels per inch it prints blocky.
// Over Fusion this style draws the outline and shade that picture holds as lines and fills;
// over any other style it changes nothing.
class VectorFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};
