#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>
#include <span>

// The layout is fixed and the font is the user's. A text that would not fit its control is set
// in a smaller size of the same font, never below a readable floor.
namespace Fitting {

constexpr qreal FloorPoints = 7;
constexpr qreal PointStep = 0.5;
constexpr int PixelStep = 1; // a font sized in pixels has no point size to step by

// The largest size of `start`, down to the floor, at which `fits` holds, or the floor when none
// does (`fitted` says which). A font already below the floor is not made smaller. Fonts in
// points step by half points, fonts in pixels by pixels.
QFont LargestFitting(const QFont &start, const std::function<bool(const QFont &)> &fits,
                     bool *fitted = nullptr);

// How a text sits in its room in a font: 1 where it fits, and below 1 where it does not, about
// the factor its size would have to be scaled by to fit.
using Room = std::function<qreal(const QFont &)>;

// As LargestFitting, but each font size costs a font engine, so instead of walking down from
// `start` it tries the size `room` points to at `start` first, then the ones below it.
QFont LargestFittingFromEstimate(const QFont &start, const Room &room, bool *fitted = nullptr);

// The largest size of `start` at which every text fits its room, as one size for all of them.
// All are measured at `start` first, and tried from the size the tightest points to: each then
// from the size the ones before it allow.
QFont LargestFittingAll(const QFont &start, std::span<const Room> rooms, bool *fitted = nullptr);

// Whether plain text, broken at word boundaries within the width as QStyle::drawItemText breaks
// it, fits in `room`.
bool WrappedFits(const QFont &font, const QString &text, QSizeF room);

// The same as a Room: where the text does not fit, the scale at which its words would fill the
// lines the room holds. Breaks waste some of each line, so the scale is rather too large.
qreal WrappedRoom(const QFont &font, const QString &text, QSizeF room);

// Whichever of two sizes of one font is smaller.
QFont Smaller(const QFont &a, const QFont &b);

} // namespace Fitting
