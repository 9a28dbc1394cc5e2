#pragma once
// Looking up a page's controls by id, as the class the code uses them as.
// One lookup, two uses: FindControl for a control a page may lack (the code
// looks before it uses it), RequireControl for one the code needs. A page
// without a needed control is a broken package: the error names the page,
// the kind of control and its id, rather than a later failure on a null.
#include <string>

#include "quil/exception.h"
#include "quil/smart_ptr.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"

// The control of that id as a T; null when there is no document, no such
// control, or one of another class. The id is narrow or wide text.
template <class T, class Id>
Quil::SmartPtr<T> FindControl(const Quil::SmartPtr<Quil::XUL::GUI>& gui, const Id& id) {
    return gui ? Quil::SmartPtr<T>(gui->findControl(id)) : Quil::SmartPtr<T>();
}

// How an error names a kind of control.
template <class T>
inline constexpr const char* kControlKind = "control";
template <>
inline constexpr const char* kControlKind<Quil::XUL::ListBox> = "list box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::ComboBox> = "combo box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::Button> = "button";
template <>
inline constexpr const char* kControlKind<Quil::XUL::CheckBox> = "check box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::RadioButton> = "radio button";
template <>
inline constexpr const char* kControlKind<Quil::XUL::TextBox> = "text box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::FloatTextBox> = "decimal box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::IntegerTextBox> = "integer box";
template <>
inline constexpr const char* kControlKind<Quil::XUL::Label> = "label";

// The control of that id as a T, which the code needs; raises
// Quil::Exception naming `page` (how the error names the page), the kind and
// the id when it is missing or of another class.
template <class T>
Quil::SmartPtr<T> RequireControl(const Quil::SmartPtr<Quil::XUL::GUI>& gui, const wchar_t* id,
                                 const std::string& page) {
    Quil::SmartPtr<Quil::XUL::Visible> found = FindControl<Quil::XUL::Visible>(gui, id);
    Quil::SmartPtr<T> control(found);
    if (!control) {
        std::string message = page + " has no " + kControlKind<T> + " \"" + Quil::narrow(id) + "\"";
        if (found) message += ", only " + Quil::narrow(found->describe());
        throw Quil::Exception(message);
    }
    return control;
}
