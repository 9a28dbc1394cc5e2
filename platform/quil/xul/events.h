#pragma once
// Arguments of the control and list signals that carry more than the sender.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {

class Visible;
class TextBox;
class ListBox;
class SubDialog;
class ListData;

// Typing into a text box: the slots of textEdited and textChanged share one
// argument, so a slot may rewrite the text; the box then takes the final text.
class QUIL_API TextChangeEventArg : public RefCount {
public:
    TextChangeEventArg(SmartPtr<TextBox> source, std::wstring text, std::wstring previous);
    ~TextChangeEventArg() override;

    SmartPtr<TextBox> getSource() const;
    const std::wstring& getText() const { return text_; }
    void setText(const std::wstring& text) { text_ = text; }
    // The box's text before this change.
    const std::wstring& getPreviousText() const { return previous_; }

private:
    SmartPtr<TextBox> source_;
    std::wstring text_;
    std::wstring previous_;
};

// Confirming a tab page or a dialog: any slot may veto it.
class QUIL_API PreAcceptEventArg : public RefCount {
public:
    explicit PreAcceptEventArg(SmartPtr<Visible> source);
    ~PreAcceptEventArg() override;

    SmartPtr<Visible> getSource() const;
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    SmartPtr<Visible> source_;
    bool cancelled_ = false;
};

// Passed by reference to the accepted and cancelled slots of a sub-dialog.
class QUIL_API SubDialogEventArg {
public:
    SubDialogEventArg(SmartPtr<SubDialog> dialog, bool accepted);
    SubDialogEventArg(const SubDialogEventArg&);
    SubDialogEventArg& operator=(const SubDialogEventArg&);
    virtual ~SubDialogEventArg();

    SmartPtr<SubDialog> getDialog() const;
    bool isAccepted() const { return accepted_; }

private:
    SmartPtr<SubDialog> dialog_;
    bool accepted_;
};

// A user's choice in a list box: the list box and the index now selected.
class QUIL_API ListBoxEventArg {
public:
    ListBoxEventArg();
    ListBoxEventArg(SmartPtr<ListBox> listBox, std::int32_t index);
    ListBoxEventArg(const ListBoxEventArg&);
    ListBoxEventArg& operator=(const ListBoxEventArg&);
    virtual ~ListBoxEventArg();

    SmartPtr<ListBox> getListBox() const;
    std::int32_t getIndex() const { return index_; }

private:
    SmartPtr<ListBox> listBox_;
    std::int32_t index_ = -1;
};

// A change of a list model, built from (model, index, type). The model is
// not held: a model may announce changes while it is being built.
class QUIL_API ListDataEventArg {
public:
    enum Type : int { ItemInserted = 0, ItemRemoved = 1, ItemChanged = 2, SelectionChanged = 3 };

    ListDataEventArg() = default;
    ListDataEventArg(ListData* model, std::size_t index, int type) : model_(model), index_(index), type_(type) {}
    ListDataEventArg(const ListDataEventArg&) = default;
    ListDataEventArg& operator=(const ListDataEventArg&) = default;
    virtual ~ListDataEventArg();

    ListData* getModel() const { return model_; }
    std::size_t getIndex() const { return index_; }
    int getType() const { return type_; }

private:
    ListData* model_ = nullptr;
    std::size_t index_ = 0;
    int type_ = 0;
};

}  // namespace Quil::XUL
