#include "regionaltext.h"

#include <cmath>

std::optional<qint32> RoundToInt32(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless someone
    // changed it; nothing in these programs does.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return qint32(rounded);
}
