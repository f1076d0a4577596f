#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

// Both windows are laid out in twips, 15 to a pixel at 96 dots per inch, for a dialog font of no
// more than 9 points: Qt's own default. A larger font grows the whole layout in proportion, as a
// higher density does, so that the user's text is not made smaller to fit: every control keeps
// its place and size relative to the others, and the texts are then fitted in it as ever.
class TwipLayout
{
public:
    static constexpr int TwipsPerPixel = 15;
    // The font size the layout is drawn for; at or below it the layout is as designed.
    static constexpr qreal DesignedPoints = 9;

    // `client` is the window's client area in twips.
    TwipLayout(QWidget &window, QSize client);

    // Places a control, given in twips within its parent, at the layout's scale, now and at
    // every scale to come.
    template <typename Widget>
    Widget *place(Widget *control, const char *name, int left, int top, int width, int height)
    {
        placeWidget(control, name, QRect(left, top, width, height));
        return control;
    }

    // Lays the window out at the scale `font` asks for. False when neither the font nor that
    // scale changed since the last call: the window's texts are then fitted as they stand.
    bool follow(const QFont &font);
    // Calls `moved` each time the window comes onto another screen, from its first show on: that
    // screen's room can ask for another scale, and its density for other pictures.
    void followScreens(std::function<void()> moved);
    qreal scale() const { return current; }

    // A rectangle in twips at the layout's scale, in pixels: its edges are rounded, so that
    // controls that meet in twips meet on screen.
    QRect pixels(const QRect &twips) const;

private:
    struct Placed
    {
        QWidget *control;
        QRect twips;
    };

    void placeWidget(QWidget *control, const char *name, const QRect &twips);
    // The scale `font` asks for: its size over the designed one, 1 at or below it, and no more
    // than lets the window fit in its screen's available area.
    qreal scaleFor(const QFont &font) const;
    // Sets the window's fixed size and every control's geometry at `scale`.
    void setScale(qreal scale);

    QWidget &window;
    QSize client;
    qreal current = 1;
    std::optional<QFont> followed; // the font last followed
    QList<Placed> placed;
};
