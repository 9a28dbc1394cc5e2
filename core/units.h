#pragma once
// Lengths: the model keeps micrometres, people type inches or millimetres.
#include <cstdint>

// A length in micrometres from a value and the micrometres of its unit,
// rounded to the nearest micrometre, so that 8.5 inches is 215900; a value
// beyond 32 bits stops at the limit.
std::int32_t ToMicrometres(double value, double micrometresPerUnit);
