/*
 * Implements the class allocator, with its counter of live objects and arranged failures, and the
 * reference count that deletes an object at zero; both counters are process-wide and
 * unsynchronised.
 */
#include "quil/base.h"

#include <cstdlib>

namespace Quil {

namespace {
int g_failAllocations = 0;
long g_live = 0;
}  // namespace

Base::~Base() = default;

void* Base::operator new(std::size_t size) noexcept {
    if (g_failAllocations > 0) {
        --g_failAllocations;
        return nullptr;
    }
    // A size of 0 asks for one byte, because malloc(0) may return null and would then look like a
    // failed allocation.
    void* p = std::malloc(size ? size : 1);
    if (p) ++g_live;
    return p;
}

void Base::operator delete(void* p) noexcept {
    if (!p) return;
    --g_live;
    std::free(p);
}

void Base::failNextAllocations(int count) { g_failAllocations = count < 0 ? 0 : count; }

long Base::liveAllocations() { return g_live; }

RefCount::~RefCount() = default;

void RefCount::release() const {
    if (--count_ == 0) delete this;
}

}  // namespace Quil
