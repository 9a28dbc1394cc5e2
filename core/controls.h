#pragma once
// A control a page must hold, found by id and turned into its class. A page
// without it is a broken package: the error says which page lacks which
// control, rather than a later failure on a null.
#include <string>

#include "quil/exception.h"
#include "quil/smart_ptr.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"

template <class T>
Quil::SmartPtr<T> RequireControl(const Quil::SmartPtr<Quil::XUL::GUI>& gui, const wchar_t* id,
                                 const std::string& page) {
    Quil::SmartPtr<Quil::XUL::Visible> found = gui->findControl(id);
    Quil::SmartPtr<T> control(found);
    if (!control) {
        throw Quil::Exception(page + " has no " + std::string(found ? "fitting " : "") + "control \"" +
                              Quil::narrow(id) + "\"");
    }
    return control;
}
