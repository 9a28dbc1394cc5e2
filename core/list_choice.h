#pragma once
// Reading a person's choice in one of the Basic tab's combo boxes.
#include <cstddef>
#include <string>

#include "quil/event_arg.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/list_data.h"

// The framework's list model behind a combo box, or null.
inline Quil::SmartPtr<Quil::XUL::DefaultListData> ListOf(const Quil::SmartPtr<Quil::XUL::ComboBox>& combo) {
    return combo ? Quil::SmartPtr<Quil::XUL::DefaultListData>(combo->getData()) : nullptr;
}

// The value of the item a choice landed on, or empty text when there is none.
inline std::wstring ChosenValue(const Quil::EventArg<Quil::XUL::ComboBox>& e) {
    auto list = ListOf(e.sender);
    if (!list || e.index < 0) return std::wstring();
    auto item = list->itemAt(static_cast<std::size_t>(e.index));
    return item ? item->getValue() : std::wstring();
}
