#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <span>

class QWidget;

// The layouts are fixed and the font is the user's. A text that would not fit its control is set
// in a smaller size of the same font, never below a readable floor: one rule for both windows.
namespace TextFitting {

constexpr qreal FloorPoints = 7;

// How a text sits in its room in a font: 1 where it fits; below 1 where it does not, at most the
// factor its size would have to be scaled by to fit (0.999 says no more than "a step smaller").
using Room = std::function<qreal(const QFont &)>;

// The largest size of `start`, down to the floor, at which every room fits, as one size for all
// of them; the floor where none does (`fitted` says which). A font already at or below the floor
// is not made smaller. Each size tried costs a font engine, so every room is measured at `start`
// first and the first size tried is the one the tightest points to; from there each room in turn
// walks down from the size the ones before it allow.
QFont LargestFitting(const QFont &start, std::span<const Room> rooms, bool *fitted = nullptr);

// A control's own text in its room: a label (word-wrapped or not), a button, an option, an
// entry's line, a frame's title.
qreal ControlRoom(QWidget &control, const QFont &font);

// Sets the controls in the largest size of `start` at which each shows its text whole; returns it.
QFont FitControls(const QFont &start, const QList<QWidget *> &controls);

// Whether plain text, broken at word boundaries within the width as QStyle::drawItemText breaks
// it, fits in `room`.
bool WrappedFits(const QFont &font, const QString &text, QSizeF room);

// The same as a Room: where the text does not fit, the scale at which its words would fill the
// lines the room holds, with nothing lost where lines break: at most the scale it fits at.
qreal WrappedRoom(const QFont &font, const QString &text, QSizeF room);

// The font's size in points, for one given in pixels too.
qreal PointsOf(const QFont &font);
// The font's size in whole pixels, for one given in points too: a size in points is drawn at the
// nearest whole number of pixels.
int PixelsOf(const QFont &font);

// The smallest size the rule sets `font` in, in the font's own unit.
QFont Floor(const QFont &font);

} // namespace TextFitting
