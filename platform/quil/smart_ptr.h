#pragma once
// Intrusive smart pointer over Quil::RefCount, and a non-owning pointer.
#include <type_traits>
#include <utility>

#include "quil/base.h"

namespace Quil {

template <class T>
class RawPtr {
public:
    RawPtr() = default;
    RawPtr(T* p) : p_(p) {}  // NOLINT: implicit by design
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

template <class T>
class SmartPtr {
public:
    using element_type = T;

    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}
    SmartPtr(T* p) : p_(p) { add(p_); }  // NOLINT: implicit by design
    SmartPtr(RawPtr<T> p) : p_(p.get()) { add(p_); }
    SmartPtr(const SmartPtr& o) : p_(o.p_) { add(p_); }
    SmartPtr(SmartPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }

    // From a pointer to a derived class: the T part of it. From a pointer to a
    // base class: a checked down-cast, null on a type mismatch or null.
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    SmartPtr(SmartPtr<U> o) {  // NOLINT: implicit by design
        if constexpr (std::is_base_of_v<T, U>) {
            p_ = o.get();
            add(p_);
        } else {
            static_assert(std::is_base_of_v<U, T>, "SmartPtr conversion between unrelated classes");
            U* raw = o.get();
            if (raw) {
                p_ = dynamic_cast<T*>(raw);
                add(p_);
            }
        }
    }

    ~SmartPtr() { drop(p_); }

    SmartPtr& operator=(const SmartPtr& o) {
        T* n = o.p_;
        add(n);
        T* old = p_;
        p_ = n;
        drop(old);
        return *this;
    }
    SmartPtr& operator=(SmartPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            drop(old);
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<U, T>>>
    SmartPtr& operator=(const SmartPtr<U>& o) {
        T* n = o.get();
        add(n);
        T* old = p_;
        p_ = n;
        drop(old);
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) {
        T* old = p_;
        p_ = nullptr;
        drop(old);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator!() const { return p_ == nullptr; }

    // Gives up the reference without releasing it.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset() { *this = nullptr; }

    template <class U>
    bool operator==(const SmartPtr<U>& o) const { return p_ == o.get(); }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    static void add(const T* p) {
        if (p) static_cast<const RefCount*>(p)->addRef();
    }
    static void drop(const T* p) {
        if (p) static_cast<const RefCount*>(p)->release();
    }
    T* p_ = nullptr;
};

// Makes an object through the class allocator and holds it; null when the
// allocation fails.
template <class T, class... A>
SmartPtr<T> makeObject(A&&... args) {
    return SmartPtr<T>(new T(std::forward<A>(args)...));
}

}  // namespace Quil
