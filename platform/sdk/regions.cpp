#include "sdk/regions.h"

#include <array>
#include <string_view>

namespace {

struct RegionDefaults {
    std::string_view region;
    bool duplexOn;
};

// The regions the models ship for; names are compared exactly, as the
// model holds them.
constexpr std::array<RegionDefaults, 6> kRegions{{
    {"europe", true},
    {"invalid", true},
    {"america", false},
    {"japan", false},
    {"asia", false},
    {"china", false},
}};

}  // namespace

bool isDuplexOnInRegion(std::string region) {
    for (const auto& r : kRegions)
        if (r.region == region) return r.duplexOn;
    return false;
}
