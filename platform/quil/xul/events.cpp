/*
 * Defines the members of the event arguments that need the full control classes, since the header
 * only forward-declares the types its smart pointers name. Arguments arrive by value and are moved
 * into place, and the getters hand back another smart pointer to the same control.
 */
#include "quil/xul/events.h"

#include "quil/xul/controls.h"

namespace Quil::XUL {

TextChangeEventArg::TextChangeEventArg(SmartPtr<TextBox> source, std::wstring text, std::wstring previous)
    : source_(std::move(source)), text_(std::move(text)), previous_(std::move(previous)) {}
TextChangeEventArg::~TextChangeEventArg() = default;
SmartPtr<TextBox> TextChangeEventArg::getSource() const { return source_; }

PreAcceptEventArg::PreAcceptEventArg(SmartPtr<Visible> source) : source_(std::move(source)) {}
PreAcceptEventArg::~PreAcceptEventArg() = default;
SmartPtr<Visible> PreAcceptEventArg::getSource() const { return source_; }

SubDialogEventArg::SubDialogEventArg(SmartPtr<SubDialog> dialog, bool accepted)
    : dialog_(std::move(dialog)), accepted_(accepted) {}
// A copied argument refers to the same dialog as the first one.
SubDialogEventArg::SubDialogEventArg(const SubDialogEventArg&) = default;
SubDialogEventArg& SubDialogEventArg::operator=(const SubDialogEventArg&) = default;
SubDialogEventArg::~SubDialogEventArg() = default;
SmartPtr<SubDialog> SubDialogEventArg::getDialog() const { return dialog_; }

// Leaves the list box null and the index at -1, the header's initial value.
ListBoxEventArg::ListBoxEventArg() = default;
ListBoxEventArg::ListBoxEventArg(SmartPtr<ListBox> listBox, std::int32_t index)
    : listBox_(std::move(listBox)), index_(index) {}
ListBoxEventArg::ListBoxEventArg(const ListBoxEventArg&) = default;
ListBoxEventArg& ListBoxEventArg::operator=(const ListBoxEventArg&) = default;
ListBoxEventArg::~ListBoxEventArg() = default;
SmartPtr<ListBox> ListBoxEventArg::getListBox() const { return listBox_; }

// The model is a plain pointer, so destroying the argument releases nothing.
ListDataEventArg::~ListDataEventArg() = default;

}  // namespace Quil::XUL
