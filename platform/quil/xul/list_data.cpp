#include "quil/xul/list_data.h"

#include <string>

#include "quil/strings.h"
#include "quil/xul/internal.h"

namespace Quil::XUL {

ListItem::~ListItem() = default;
ListViewItem::~ListViewItem() = default;
ListData::ListData() = default;
ListData::~ListData() = default;
ListViewData::ListViewData() = default;
ListViewData::~ListViewData() = default;

namespace {
// Tests a range, so it relies on the states being consecutive numbers.
void checkState(int state) {
    if (state < ItemNormal || state > ItemHidden)
        throw Exception("list item state " + std::to_string(state) + " is not 0, 1 or 2");
}
}  // namespace

namespace {
// Text as the item keeps it: well-formed UTF-8, so that it reads back as
// widen() would give it.
std::string wellFormed(std::string_view utf8) {
    unsigned char bits = 0;
    for (char c : utf8) bits |= static_cast<unsigned char>(c);
    return bits < 0x80 ? std::string(utf8) : narrow(widen(utf8));
}
}  // namespace

DefaultListItem::DefaultListItem(const std::wstring& label, const std::wstring& value, int state)
    : label_(narrow(label)), value_(narrow(value)), state_(state) {
    checkState(state);
}

DefaultListItem::DefaultListItem(std::string_view label, std::string_view value, int state)
    : label_(wellFormed(label)), value_(wellFormed(value)), state_(state) {
    checkState(state);
}
DefaultListItem::~DefaultListItem() = default;

std::wstring DefaultListItem::getValue() const { return widen(value_); }
SmartPtr<Image> DefaultListItem::getImage() const { return image_; }
bool DefaultListItem::queryFlag() const { return flag_; }
Colour DefaultListItem::getColour() const { return colour_; }
std::wstring DefaultListItem::getText() const { return widen(label_); }
int DefaultListItem::getState() const { return state_; }

void DefaultListItem::setState(int state) {
    checkState(state);
    state_ = state;
}

// Moves only between normal and unavailable. Writing the state directly would bring a hidden item
// back into view.
void DefaultListItem::setGreyed(bool greyed) {
    if (greyed && state_ == ItemNormal) state_ = ItemUnavailable;
    else if (!greyed && state_ == ItemUnavailable) state_ = ItemNormal;
}

void DefaultListItem::setLabel(const std::wstring& label) { label_ = narrow(label); }
void DefaultListItem::setImage(SmartPtr<Image> image) { image_ = std::move(image); }
void DefaultListItem::setFlag(bool flag) { flag_ = flag; }
void DefaultListItem::setColour(const Colour& colour) { colour_ = colour; }

DefaultListData::DefaultListData() = default;
DefaultListData::~DefaultListData() = default;

// Const covers the list, not its items, so a const list still hands out an item that can be
// changed. The reference does not keep the item alive once it is removed.
DefaultListItem& DefaultListData::at(std::size_t index) const {
    if (index >= items_.size())
        throw Exception("list index " + std::to_string(index) + " out of range (" + std::to_string(items_.size()) +
                        " items)");
    return *items_[index];
}

DefaultListItem& DefaultListData::getItem(const std::wstring& value) {
    const std::size_t i = indexOf(value);
    if (i == npos) throw KeyError(value);
    return *items_[i];
}

DefaultListItem& DefaultListData::getItem(std::size_t index) { return at(index); }
std::size_t DefaultListData::getCount() const { return items_.size(); }
std::size_t DefaultListData::getSelectedIndex() const { return selected_; }

// Folds every index past the end into npos, so a later append cannot turn a stale number into a
// selection.
void DefaultListData::select(std::size_t index) { selected_ = index < items_.size() ? index : npos; }

void DefaultListData::select(const std::wstring& value) {
    const std::size_t i = indexOf(value);
    if (i == npos) throw KeyError(value);
    selected_ = i;
}

// Goes by value, not identity: if two rows share the value, the first is selected even when the
// second was passed.
void DefaultListData::select(const ListItem& item) { select(item.getValue()); }

// With no selection the index is npos, which itemAt finds out of range and answers with null.
SmartPtr<DefaultListItem> DefaultListData::selectedItem() const { return itemAt(selected_); }

SmartPtr<DefaultListItem> DefaultListData::itemAt(std::size_t index) const {
    return index < items_.size() ? items_[index] : SmartPtr<DefaultListItem>();
}

std::size_t DefaultListData::indexOf(const std::wstring& value) const { return indexOf(std::string_view(narrow(value))); }

std::size_t DefaultListData::indexOf(std::string_view utf8) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->hasValue(utf8)) return i;
    return npos;
}

void DefaultListData::pushBack(SmartPtr<DefaultListItem> item) {
    // Lookups dereference entries without a test, so no null may enter the list.
    if (!item) throw Exception(std::string("a list item to append is null"));
    items_.push_back(std::move(item));
}

void DefaultListData::pushBack(const std::wstring& label, const std::wstring& value) {
    pushBack(internal::make<DefaultListItem>(label, value));
}

void DefaultListData::insert(std::size_t index, SmartPtr<DefaultListItem> item) {
    if (!item) throw Exception(std::string("a list item to insert is null"));
    // An index equal to the count is allowed and appends.
    if (index > items_.size())
        throw Exception("list index " + std::to_string(index) + " out of range for an insertion");
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    // Keeps the same item selected: with 2 selected, an insertion at 2 moves it to 3. Without the
    // npos test, the increment would wrap "none" round to 0.
    if (selected_ != npos && selected_ >= index) ++selected_;
}

void DefaultListData::remove(std::size_t index) {
    // Called only for its range check, since erasing past the end is undefined.
    at(index);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    // With 3 selected, removing 1 leaves the same item selected at 2.
    if (selected_ == index) selected_ = npos;
    else if (selected_ != npos && selected_ > index) --selected_;
}

void DefaultListData::clear() {
    items_.clear();
    selected_ = npos;
}

void DefaultListData::setGreyed(std::size_t index, bool greyed) { at(index).setGreyed(greyed); }

void DefaultListData::setGreyed(const std::wstring& value, bool greyed) { getItem(value).setGreyed(greyed); }
void DefaultListData::setState(std::size_t index, int state) { at(index).setState(state); }
void DefaultListData::setLabel(std::size_t index, const std::wstring& label) { at(index).setLabel(label); }
void DefaultListData::setImage(std::size_t index, SmartPtr<Image> image) { at(index).setImage(std::move(image)); }

}  // namespace Quil::XUL
