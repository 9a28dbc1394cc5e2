#pragma once
// Names of member-function handlers, so that a failed comparison of the
// handlers connected to a signal prints which handlers they are (gtest
// prints a member-function pointer as its bytes).
//
//   const std::vector<NamedHandler> kHandlers = {NAMED_HANDLER(Plugin, OnShown), ...};
//   template <class Arg>  // in Plugin's namespace, where gtest looks for it
//   void PrintTo(void (Plugin::*h)(Arg), std::ostream* os) { PrintHandler(kHandlers, h, os); }
#include <functional>
#include <ostream>
#include <typeinfo>
#include <vector>

class NamedHandler {
public:
    template <class Owner, class Arg>
    NamedHandler(void (Owner::*handler)(Arg), const char* name)
        : name_(name), is_([handler](const std::type_info& type, const void* other) {
              using Handler = void (Owner::*)(Arg);
              return type == typeid(Handler) && *static_cast<const Handler*>(other) == handler;
          }) {}

    template <class Owner, class Arg>
    bool is(void (Owner::*handler)(Arg)) const {
        return is_(typeid(handler), &handler);
    }
    const char* name() const { return name_; }

private:
    const char* name_;
    std::function<bool(const std::type_info&, const void*)> is_;
};

#define NAMED_HANDLER(Owner, handler) NamedHandler(&Owner::handler, #handler)

// A handler by its name among the known ones; a null one as "nullptr".
template <class Owner, class Arg>
void PrintHandler(const std::vector<NamedHandler>& known, void (Owner::*handler)(Arg), std::ostream* os) {
    if (handler == nullptr) {
        *os << "nullptr";
        return;
    }
    for (const auto& k : known) {
        if (k.is(handler)) {
            *os << k.name();
            return;
        }
    }
    *os << "(a handler not named in this test)";
}
