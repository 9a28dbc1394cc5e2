#pragma once
// The argument of a control signal: the control that emitted and an index.
#include <cstdint>

#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil {

template <class T>
class EventArg : public virtual Base {
public:
    EventArg() = default;
    explicit EventArg(SmartPtr<T> s, std::int32_t i = 0) : sender(std::move(s)), index(i) {}
    EventArg(const EventArg&) = default;
    EventArg(EventArg&&) noexcept = default;
    EventArg& operator=(const EventArg&) = default;
    EventArg& operator=(EventArg&&) noexcept = default;
    ~EventArg() override = default;

    SmartPtr<T> sender;
    // For a combo box: the index of the item now selected; otherwise carried
    // unchanged.
    std::int32_t index = 0;
};

}  // namespace Quil
