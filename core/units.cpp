/*
 * Scales a length to whole micrometres and clamps it to the 32-bit range.
 */
#include "core/units.h"

#include <cmath>
#include <limits>

std::int32_t ToMicrometres(double value, double micrometresPerUnit) {
    // Halves round upwards, also below zero: -2.5 becomes -2.
    const double micrometres = std::floor(value * micrometresPerUnit + 0.5);
    // The comparison is negated so that NaN, which fails every ordering, returns here and never
    // reaches the cast.
    if (!(micrometres > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (!(micrometres < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(micrometres);
}
