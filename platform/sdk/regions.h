#pragma once
// The driver SDK's defaults per sales region (the model option "MFPRegion").
#include <string_view>

#include "quil/base.h"

// Whether jobs print on both sides by default in the region: on in
// "europe" and in "invalid" (a model whose region was never set), off in
// every other region. Names are compared exactly, as the model holds them.
QUIL_API bool isDuplexOnInRegion(std::string_view region);
