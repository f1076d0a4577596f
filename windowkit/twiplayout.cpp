/*
 * Keeps a window's controls at their places in twips while the scale changes. Placing a control
 * stores its rectangle, and follow derives a scale from the font and the screen, then sets every
 * geometry again from the stored twips, so rounding never builds up. The controls are held as
 * plain pointers and must outlive any later rescaling.
 */
#include "twiplayout.h"

#include "textfitting.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

TwipLayout::TwipLayout(QWidget &window, QSize client) : window(window), client(client) {}

void TwipLayout::placeWidget(QWidget *control, const char *name, const QRect &twips)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(pixels(twips));
    placed.append({control, twips});
}

qreal TwipLayout::scaleFor(const QFont &font) const
{
    const qreal wanted = std::max<qreal>(1, TextFitting::PointsOf(font) / DesignedPoints);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // The largest that fits, but never smaller than designed: a screen too small for that is
    // one the design never fitted either.
    const QSize room = screen->availableGeometry().size();
    // A client of 6000 by 4500 twips in 800 by 450 pixels gives 2 across and 1.5 down; an 18-point
    // font wants 2 and gets 1.5.
    const qreal fits =
        std::min(qreal(room.width()) * TwipsPerPixel / client.width(),
                 qreal(room.height()) * TwipsPerPixel / client.height());
    return std::max<qreal>(1, std::min(wanted, fits));
}

bool TwipLayout::follow(const QFont &font)
{
    const qreal scale = scaleFor(font);
    // The first call always lays out, since an empty optional equals no font.
    if (followed == font && scale == current)
        return false;
    followed = font;
    setScale(scale);
    return true;
}

namespace {

// Waits for the window's first show, when it has a native window whose screen can change.
class ScreenFollower : public QObject
{
public:
    ScreenFollower(QWidget &window, std::function<void()> moved)
        : QObject(&window), window(window), moved(std::move(moved))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window && event->type() == QEvent::Show && window.windowHandle()) {
            // One connection is enough, so later shows are not watched.
            window.removeEventFilter(this);
            connect(window.windowHandle(), &QWindow::screenChanged, this, [this] { moved(); });
        }
        return false;
    }

private:
    QWidget &window;
    std::function<void()> moved;
};

} // namespace

void TwipLayout::followScreens(std::function<void()> moved)
{
    // Owned by the window, its parent.
    new ScreenFollower(window, std::move(moved));
}

void TwipLayout::setScale(qreal scale)
{
    current = scale;
    window.setFixedSize(pixels(QRect(QPoint(), client)).size());
    for (const Placed &control : std::as_const(placed))
        control.control->setGeometry(pixels(control.twips));
}

QRect TwipLayout::pixels(const QRect &twips) const
{
    auto at = [this](int twip) { return int(std::lround(twip * current / TwipsPerPixel)); };
    // The far edge is rounded, not the width: at scale 1, x 20 and width 20 give edges 1 and 3,
    // and a neighbour at 40 starts at 3.
    const int left = at(twips.x()), top = at(twips.y());
    return QRect(left, top, at(twips.x() + twips.width()) - left,
                 at(twips.y() + twips.height()) - top);
}
