#pragma once
// List models behind combo boxes, list boxes and list views.
//
// ListItem / ListData are the interfaces a library class can implement (a
// row held by value, a model with its own signals). DefaultListData and
// DefaultListItem are the framework's own model, built from a page's items.
//
// Item states: 0 normal, 1 unavailable (greyed), 2 hidden. A person can
// choose only an item in state 0. Every setter here is silent: only a user
// action or an explicit emit makes a signal fire.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"
#include "quil/exception.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/events.h"
#include "quil/xul/image.h"

namespace Quil {

// A colour of a list row; default-constructed means "no colour of its own".
class QUIL_API Colour {
public:
    Colour() = default;
    Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) : red(r), green(g), blue(b), set(true) {}
    bool isDefault() const { return !set; }
    bool operator==(const Colour& o) const {
        return set == o.set && (!set || (red == o.red && green == o.green && blue == o.blue));
    }

    std::uint8_t red = 0, green = 0, blue = 0;
    bool set = false;
};

}  // namespace Quil

namespace Quil::XUL {

enum ItemState : int { ItemNormal = 0, ItemUnavailable = 1, ItemHidden = 2 };

// One entry of a list. Virtual slots in this order: destructor, getValue,
// getImage, queryFlag, getColour, getText, getState.
class QUIL_API ListItem : public virtual Base {
public:
    ListItem() = default;
    ListItem(const ListItem&) = default;
    ListItem& operator=(const ListItem&) = default;
    ~ListItem() override;

    virtual std::wstring getValue() const = 0;
    virtual SmartPtr<Image> getImage() const = 0;
    virtual bool queryFlag() const = 0;
    virtual Colour getColour() const = 0;
    virtual std::wstring getText() const = 0;
    virtual int getState() const = 0;

    bool isGreyed() const { return getState() == ItemUnavailable; }
    bool isHidden() const { return getState() == ItemHidden; }
};

// A row of a list view: adds the texts of its columns.
class QUIL_API ListViewItem : public ListItem {
public:
    ListViewItem() = default;
    ListViewItem(const ListViewItem&) = default;
    ListViewItem& operator=(const ListViewItem&) = default;
    ~ListViewItem() override;

    virtual std::vector<std::wstring> getColumnTexts() const = 0;
};

// A list model. Virtual slots in this order: destructor, getItem (key),
// getItem (index), getCount, getSelectedIndex, select (index), select (key),
// select (item). Selected index: a value at or above getCount() means none.
class QUIL_API ListData : public RefCount {
public:
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    ListData();
    ~ListData() override;

    virtual ListItem& getItem(const std::wstring& value) = 0;
    virtual ListItem& getItem(std::size_t index) = 0;
    virtual std::size_t getCount() const = 0;
    virtual std::size_t getSelectedIndex() const = 0;
    virtual void select(std::size_t index) = 0;
    virtual void select(const std::wstring& value) = 0;
    virtual void select(const ListItem& item) = 0;

    // Signals a model may emit about itself (the default model never does).
    Signal<ListDataEventArg> itemsChanged;
    Signal<ListDataEventArg> selectionChanged;
};

// A list model with column headers, for list views.
class QUIL_API ListViewData : public ListData {
public:
    ListViewData();
    ~ListViewData() override;

    virtual std::vector<std::wstring> getColumnHeaders() const = 0;
};

// The framework's item: a label, a value, a state and a picture. The texts
// are kept as UTF-8 (lists are many short items, mostly read by value);
// a wide character that is no Unicode code point reads back as U+FFFD.
class QUIL_API DefaultListItem : public ListItem, public RefCount {
public:
    DefaultListItem(const std::wstring& label, const std::wstring& value, int state = ItemNormal);
    // From UTF-8 text as a page holds it; malformed sequences read back as
    // U+FFFD, as widen() gives them.
    DefaultListItem(std::string_view label, std::string_view value, int state = ItemNormal);
    ~DefaultListItem() override;

    std::wstring getValue() const override;
    SmartPtr<Image> getImage() const override;
    bool queryFlag() const override;
    Colour getColour() const override;
    std::wstring getText() const override;
    int getState() const override;

    // State 0, 1 or 2; any other value raises Quil::Exception.
    void setState(int state);
    // true: a normal item becomes unavailable; false: an unavailable item
    // becomes normal. A hidden item is left alone either way.
    void setGreyed(bool greyed);
    void setLabel(const std::wstring& label);
    void setImage(SmartPtr<Image> image);
    void setFlag(bool flag);
    void setColour(const Colour& colour);

    // Whether the value is this text, without making a copy of it.
    bool hasValue(std::string_view utf8) const { return value_ == utf8; }

private:
    std::string label_;
    std::string value_;
    int state_;
    SmartPtr<Image> image_;
    bool flag_ = false;
    Colour colour_;
};

// The framework's model: an ordered list of DefaultListItem and a selection.
// Lookups by value find the first item with exactly that value; a missing
// value raises Quil::XUL::KeyError, an index out of range Quil::Exception.
class QUIL_API DefaultListData : public ListData {
public:
    DefaultListData();
    ~DefaultListData() override;

    DefaultListItem& getItem(const std::wstring& value) override;
    DefaultListItem& getItem(std::size_t index) override;
    std::size_t getCount() const override;
    std::size_t getSelectedIndex() const override;
    // An index at or past the end clears the selection.
    void select(std::size_t index) override;
    void select(const std::wstring& value) override;
    void select(const ListItem& item) override;

    // The selected item, or null when none is selected.
    SmartPtr<DefaultListItem> selectedItem() const;
    // The item at an index, or null when out of range.
    SmartPtr<DefaultListItem> itemAt(std::size_t index) const;
    // The index of the first item with the value, or npos.
    std::size_t indexOf(const std::wstring& value) const;
    std::size_t indexOf(std::string_view utf8) const;
    bool contains(const std::wstring& value) const { return indexOf(value) != npos; }

    void pushBack(SmartPtr<DefaultListItem> item);
    // Room for `count` items in all: appending up to that many moves none.
    void reserve(std::size_t count) { items_.reserve(count); }
    void pushBack(const std::wstring& label, const std::wstring& value);
    void insert(std::size_t index, SmartPtr<DefaultListItem> item);
    // Removing the selected item clears the selection; removing one before it
    // keeps the same item selected.
    void remove(std::size_t index);
    void clear();

    void setGreyed(std::size_t index, bool greyed);
    // The first item with the value; raises KeyError when there is none.
    void setGreyed(const std::wstring& value, bool greyed);
    void setState(std::size_t index, int state);
    void setLabel(std::size_t index, const std::wstring& label);
    void setImage(std::size_t index, SmartPtr<Image> image);

private:
    DefaultListItem& at(std::size_t index) const;

    std::vector<SmartPtr<DefaultListItem>> items_;
    std::size_t selected_ = npos;
};

}  // namespace Quil::XUL
