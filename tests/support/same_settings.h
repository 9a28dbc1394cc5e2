#pragma once
// Two settings trees hold the same keys with the same values (in any order).
#include "quil/property.h"

inline bool SameSettings(const Quil::Properties& a, const Quil::Properties& b) {
    if (a.size() != b.size()) return false;
    for (const auto& e : a) {
        const Quil::Property* p = b.find(e.key);
        if (!p || *p != e.value) return false;
    }
    return true;
}
