/*
 * Holds a list of feature and option pairs, searched from the front by exact name. assign()
 * overwrites a feature already present and appends a new one, so it never adds a second pair for a
 * name.
 */
#include "quil/host.h"

#include <algorithm>

namespace Quil {

namespace State {

Transition::Transition() = default;

Transition::Transition(std::string feature, Property option) {
    pairs_.emplace_back(std::move(feature), std::move(option));
}

Transition::Transition(const Transition& other) : RefCount(other), pairs_(other.pairs_) {}

Transition& Transition::operator=(const Transition& other) {
    // Only the pairs are copied; the RefCount base of this object is not assigned.
    if (this != &other) pairs_ = other.pairs_;
    return *this;
}

Transition::~Transition() = default;

Transition& Transition::assign(const std::string& feature, const Property& option) {
    for (auto& p : pairs_) {
        if (p.first == feature) {
            p.second = option;
            return *this;
        }
    }
    pairs_.emplace_back(feature, option);
    return *this;
}

bool Transition::remove(const std::string& feature) {
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.first == feature; });
    if (it == pairs_.end()) return false;
    pairs_.erase(it);
    return true;
}

const Property* Transition::find(std::string_view feature) const {
    // The result points into pairs_ itself, so it must not be kept once that feature is removed.
    for (const auto& p : pairs_)
        if (p.first == feature) return &p.second;
    return nullptr;
}

}  // namespace State

}  // namespace Quil
