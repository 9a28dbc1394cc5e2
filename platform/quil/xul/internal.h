#pragma once
// Helpers shared by the stand-in's XUL sources; not part of the interface.
#include <pugixml.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What the elements of one page share: its address, and its parsed text,
// where they read their attributes.
struct Page {
    explicit Page(std::wstring where) : address(std::move(where)) {}
    std::wstring address;
    pugi::xml_document doc;
    // Every element's attributes (names and values in `doc`), each
    // element's together and in the page's order.
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    // Texts made well-formed from malformed ones of `doc`.
    std::deque<std::string> mended;
};

inline std::string quote(const std::wstring& s) { return "'" + narrow(s) + "'"; }

}  // namespace Quil::XUL::internal
