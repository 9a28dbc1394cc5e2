#pragma once
// Counts every allocation made through operator new in the program that
// includes this header (in one source file only: it replaces the global
// operator new and delete).
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_count {
inline std::atomic<long> total{0};
// Allocations so far.
inline long now() { return total.load(std::memory_order_relaxed); }
}  // namespace allocation_count

// The replaced pair is malloc and free, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocation_count::total.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The non-throwing form too (std::stable_partition's buffer comes from it):
// its blocks are freed by the replaced delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocation_count::total.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
