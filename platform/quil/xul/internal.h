#pragma once
// Helpers shared by the stand-in's XUL sources; not part of the interface.
#include <string>
#include <utility>

#include "quil/exception.h"
#include "quil/smart_ptr.h"
#include "quil/strings.h"

namespace Quil::XUL::internal {

// Makes a framework object; the class allocator may fail, which the
// stand-in reports instead of handing on a null object.
template <class T, class... A>
SmartPtr<T> make(A&&... args) {
    T* p = new T(std::forward<A>(args)...);
    if (!p) throw Exception(std::string("out of memory"));
    return SmartPtr<T>(p);
}

inline std::string quote(const std::wstring& s) { return "'" + narrow(s) + "'"; }

}  // namespace Quil::XUL::internal
