#pragma once
// Framework objects: class allocator, reference counting, non-copyable marker,
// and the allocator used by standard containers.
#include <cstddef>
#include <memory>
#include <new>

#if defined(QUIL_BUILDING)
#define QUIL_API __attribute__((visibility("default")))
#else
#define QUIL_API __attribute__((visibility("default")))
#endif

namespace Quil {

// Root of every framework object. Objects are allocated through the class
// allocator; a failed allocation yields null and runs no constructor.
class QUIL_API Base {
public:
    virtual ~Base();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // Test hook: the next `count` class allocations fail (return null).
    static void failNextAllocations(int count);
    // Number of live objects allocated through the class allocator.
    static long liveAllocations();
};

// Intrusive reference count. Deleted through the virtual destructor at zero.
class QUIL_API RefCount : public virtual Base {
public:
    RefCount() = default;
    RefCount(const RefCount&) : count_(0) {}
    RefCount& operator=(const RefCount&) { return *this; }
    ~RefCount() override;

    void addRef() const { ++count_; }
    void release() const;
    int refCount() const { return count_; }

private:
    mutable int count_ = 0;
};

class QUIL_API NonCopyable {
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
    ~NonCopyable() = default;
};

// Allocator for standard containers of framework data.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace Quil
