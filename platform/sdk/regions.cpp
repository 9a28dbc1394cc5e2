/*
 * Exact, case-sensitive comparison: "Europe" or an empty name gives false.
 */
#include "sdk/regions.h"

bool isDuplexOnInRegion(std::string_view region) { return region == "europe" || region == "invalid"; }
