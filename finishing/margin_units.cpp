#include "finishing/margin_units.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/units.h"

namespace {

// Truncates toward zero; a value beyond 32 bits stops at the limit instead
// of being undefined.
std::int32_t truncated(double value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

}  // namespace

float MmToInch(float mm) {
    return static_cast<float>(truncated(static_cast<double>(mm) * 100 * 0.0393700787401575 + 0.5) / 100.0);
}

float InchToMm(float inch) {
    return static_cast<float>(truncated(static_cast<double>(inch) * 25.4 * 10 + 0.5) / 10.0);
}

// The custom paper sizes round typed lengths the same way.
double TypedMicrometres(double shown, bool inch) { return ToMicrometres(shown, inch ? 25400.0 : 1000.0); }

float ShownLength(double micrometres, bool inch) {
    return static_cast<float>(micrometres / (inch ? 25400.0 : 1000.0));
}
