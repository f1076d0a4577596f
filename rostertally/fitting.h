#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>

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

// Whether plain text, broken at word boundaries within the width as QStyle::drawItemText breaks
// it, fits in `room`.
bool WrappedFits(const QFont &font, const QString &text, QSizeF room);

// Whichever of two sizes of one font is smaller.
QFont Smaller(const QFont &a, const QFont &b);

} // namespace Fitting
