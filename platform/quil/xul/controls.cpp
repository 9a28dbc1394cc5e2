#include "quil/xul/controls.h"

#include <cstdint>
#include <iomanip>
#include <locale>
#include <mutex>
#include <set>
#include <sstream>

#include "quil/number_text.h"
#include "quil/property.h"
#include "quil/strings.h"
#include "quil/xul/gui.h"
#include "quil/xul/internal.h"

namespace Quil::XUL {

namespace {

// The one copy of an element name. The names of XUL are looked up in a
// table; any other is kept in a set for the life of the process.
const std::wstring& internTag(std::wstring_view tag) {
    static const std::wstring known[] = {
        L"box",      L"hbox",     L"vbox",     L"groupbox", L"radiogroup", L"spacer",      L"separator",
        L"label",    L"caption",  L"link",     L"description", L"button",  L"checkbox",    L"radio",
        L"textbox",  L"combobox", L"listbox",  L"listview", L"image",      L"tabpanel",    L"tabpage",
        L"dialog",   L"pane",
    };
    for (const std::wstring& k : known)
        if (k == tag) return k;
    static std::mutex mutex;
    static std::set<std::wstring, std::less<>> others;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = others.find(tag);
    if (it == others.end()) it = others.emplace(tag).first;
    return *it;
}

}  // namespace

Visible::Visible(std::wstring_view tag) : tag_(&internTag(tag)) {}

Peer* Visible::getPeer() const {
    if (!peer_) peer_ = internal::make<Peer>();
    return peer_.get();
}

const std::wstring& Visible::getId() const {
    if (id_.empty() && !idText_.empty()) id_ = widen(idText_);
    return id_;
}

const std::wstring& Visible::getSourceAddress() const {
    static const std::wstring none;
    return page_ ? page_->address : none;
}

Visible::~Visible() {
    // Children the library still holds must not point back at this element.
    for (auto& c : children_)
        if (c && c->parent_ == this) c->parent_ = nullptr;
}

std::wstring Visible::describe() const {
    std::wstring s = *tag_;
    if (!idText_.empty()) s += L" '" + getId() + L"'";
    if (page_ && !page_->address.empty()) s += L" (" + page_->address + L":" + std::to_wstring(line_) + L")";
    return s;
}

bool Visible::isShownToUser() const {
    for (const Visible* v = this; v; v = v->parent_)
        if (!v->visible_) return false;
    return true;
}

bool Visible::isUsable() const {
    // One hidden or disabled container makes everything inside it unusable, though the inner
    // elements keep their own flags.
    for (const Visible* v = this; v; v = v->parent_)
        if (!v->visible_ || !v->enabled_) return false;
    return true;
}

std::optional<std::string_view> Visible::findAttribute(std::string_view name) const {
    std::optional<std::string_view> found;
    if (pageAttributeCount_ > 0) {
        const auto* a = page_->attributes.data() + firstPageAttribute_;
        for (std::uint32_t i = 0; i < pageAttributeCount_; ++i)
            if (a[i].first == name) found = a[i].second;
        return found;
    }
    for (const auto& [n, v] : attributes_)
        if (n == name) return v;
    return found;
}

void Visible::ownAttributes() {
    if (pageAttributeCount_ == 0) return;
    const auto* a = page_->attributes.data() + firstPageAttribute_;
    const std::uint32_t count = pageAttributeCount_;
    pageAttributeCount_ = 0;
    attributes_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) putAttribute(a[i].first, a[i].second);
}

void Visible::putAttribute(std::string_view name, std::string_view value) {
    ownAttributes();
    for (auto& [n, v] : attributes_) {
        if (n == name) {
            v.assign(value);
            return;
        }
    }
    attributes_.emplace_back(name, value);
}

std::wstring Visible::getAttribute(const std::wstring& name) const { return getAttribute(narrow(name)); }

std::wstring Visible::getAttribute(const std::string& name) const {
    const std::optional<std::string_view> v = findAttribute(name);
    return v ? widen(*v) : std::wstring();
}

bool Visible::hasAttribute(const std::wstring& name) const { return findAttribute(narrow(name)).has_value(); }

void Visible::setAttribute(const std::wstring& name, const std::wstring& value) {
    putAttribute(narrow(name), narrow(value));
}

void Visible::removeAttribute(const std::wstring& name) {
    ownAttributes();
    const std::string n = narrow(name);
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (it->first == n) {
            attributes_.erase(it);
            return;
        }
    }
}

std::map<std::wstring, std::wstring> Visible::getAttributes() const {
    std::map<std::wstring, std::wstring> out;
    if (pageAttributeCount_ > 0) {
        const auto* a = page_->attributes.data() + firstPageAttribute_;
        for (std::uint32_t i = 0; i < pageAttributeCount_; ++i) out[widen(a[i].first)] = widen(a[i].second);
    }
    for (const auto& [n, v] : attributes_) out[widen(n)] = widen(v);
    return out;
}

SmartPtr<Visible> Visible::getParentContainer() const { return SmartPtr<Visible>(parent_); }

SmartPtr<GUI> Visible::getGUI() const { return SmartPtr<GUI>(gui_); }

Box::Box(std::wstring_view tag) : Visible(tag) {}
Box::~Box() = default;

Separator::Separator() : Visible(L"separator") {}
Separator::~Separator() = default;

StaticImage::StaticImage() : Visible(L"image") {}
StaticImage::~StaticImage() = default;

Label::Label(std::wstring_view tag) : Visible(tag) {}
Label::~Label() = default;

Button::Button() : Visible(L"button") {}
Button::~Button() = default;

Toggle::Toggle(std::wstring_view tag) : Visible(tag) {}
Toggle::~Toggle() = default;
void Toggle::setChecked(bool checked) { checked_ = checked; }

CheckBox::CheckBox() : Toggle(L"checkbox") {}
CheckBox::~CheckBox() = default;

RadioButton::RadioButton() : Toggle(L"radio") {}
RadioButton::~RadioButton() = default;

// The prefixes keep the two kinds of key apart: group="123" gives "name:123", which can't match an
// "at:" key made from an address. An address identifies an element only while it lives, so compute
// the key when needed instead of storing it.
std::wstring RadioButton::getGroupKey() const {
    const std::wstring named = getAttribute(L"group");
    if (!named.empty()) return L"name:" + named;
    const Visible* scope = parent_;
    for (const Visible* v = parent_; v; v = v->parent_) {
        if (v->getTag() == L"radiogroup") {
            scope = v;
            break;
        }
    }
    // A button without a parent is its own scope and so forms a group alone.
    if (!scope) scope = this;
    return L"at:" + std::to_wstring(reinterpret_cast<std::uintptr_t>(scope));
}

std::vector<SmartPtr<RadioButton>> RadioButton::getGroup() const {
    std::vector<SmartPtr<RadioButton>> out;
    // Outside a document there is no list to search, so setChecked then unchecks no other button.
    if (!gui_) return out;
    const std::wstring key = getGroupKey();
    for (const auto& v : gui_->getControls()) {
        auto* r = dynamic_cast<RadioButton*>(v.get());
        if (r && r != this && r->getGroupKey() == key) out.emplace_back(r);
    }
    return out;
}

void RadioButton::setChecked(bool checked) {
    if (checked)
        for (auto& other : getGroup()) other->checked_ = false;
    checked_ = checked;
}

TextBox::TextBox() : Visible(L"textbox") {}
TextBox::TextBox(std::wstring_view tag) : Visible(tag) {}
TextBox::~TextBox() = default;

// The mask has one asterisk per element of the wide string, so the length still shows.
std::wstring TextBox::getDisplayText() const { return password_ ? std::wstring(text_.size(), L'*') : text_; }

std::wstring TextBox::refusesTyping(const std::wstring&) const { return std::wstring(); }

std::wstring TextBox::committedText(const std::wstring& text) const { return text; }

IntegerTextBox::IntegerTextBox() : TextBox(L"textbox") {}
IntegerTextBox::~IntegerTextBox() = default;

void IntegerTextBox::setMinMax(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

// Looks at characters, not at the value: with a minimum of -10, "-5" and a lone "-" pass and "5-"
// is refused. Empty text passes, and a number outside the range does too.
std::wstring IntegerTextBox::refusesTyping(const std::wstring& text) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') continue;
        if (c == L'-' && i == 0 && minimum_ < 0) continue;
        return L"only digits can be typed here";
    }
    return std::wstring();
}

std::wstring IntegerTextBox::committedText(const std::wstring& text) const {
    if (minimum_ >= maximum_ || text.empty() || text == L"-") return text;
    // Only digits and a leading minus reach here; a number too long for any
    // integer is past one end of the range.
    const bool negative = text[0] == L'-';
    long long value = 0;
    bool huge = false;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 100000000000LL) {
            huge = true;
            break;
        }
    }
    if (huge) return std::to_wstring(negative ? minimum_ : maximum_);
    if (negative) value = -value;
    if (value < minimum_) return std::to_wstring(minimum_);
    if (value > maximum_) return std::to_wstring(maximum_);
    return text;
}

FloatTextBox::FloatTextBox() : TextBox(L"textbox") {}
FloatTextBox::~FloatTextBox() = default;

float FloatTextBox::getFloatValue() const {
    double v = 0;
    if (ReadDouble(getValue(), v) != NumberRead::Read) return 0.0f;
    return static_cast<float>(v);
}

namespace {
std::wstring fixedText(double value, int decimals) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}
}  // namespace

void FloatTextBox::setValue(float value) { setText(fixedText(value, decimals_)); }

std::wstring FloatTextBox::committedText(const std::wstring& text) const {
    if (!(minimum_ < maximum_)) return text;
    double v = 0;
    if (ReadDouble(text, v) != NumberRead::Read) return text;
    if (v < minimum_) return fixedText(minimum_, decimals_);
    if (v > maximum_) return fixedText(maximum_, decimals_);
    return text;
}

ComboBox::ComboBox() : Visible(L"combobox") {}
ComboBox::~ComboBox() = default;

ListBox::ListBox() : Visible(L"listbox") {}
ListBox::~ListBox() = default;

ListView::ListView() : Visible(L"listview") {}
ListView::~ListView() = default;

TabPanel::TabPanel() : Visible(L"tabpanel") {}
TabPanel::~TabPanel() = default;

std::vector<SmartPtr<TabPage>> TabPanel::getPages() const {
    std::vector<SmartPtr<TabPage>> out;
    for (const auto& c : children_) {
        // The checked down-cast gives null for a child that is not a tab page, so page indexes
        // count only real pages.
        SmartPtr<TabPage> p(c);
        if (p) out.push_back(p);
    }
    return out;
}

SmartPtr<TabPage> TabPanel::getPage(std::size_t index) const {
    auto pages = getPages();
    return index < pages.size() ? pages[index] : SmartPtr<TabPage>();
}

int TabPanel::getSelectedIndex() const {
    const auto count = static_cast<int>(getPages().size());
    // selected_ is stored unchecked and tested here instead: with three pages, a stored 3 reads as
    // -1, and becomes valid if a fourth page is added.
    return selected_ >= 0 && selected_ < count ? selected_ : -1;
}

SmartPtr<TabPage> TabPanel::getSelectedPage() const {
    const int i = getSelectedIndex();
    return i < 0 ? SmartPtr<TabPage>() : getPage(static_cast<std::size_t>(i));
}

void TabPanel::setSelectedIndex(int index) { selected_ = index; }

TabPage::TabPage() : Visible(L"tabpage") {}
TabPage::~TabPage() = default;

Dialog::Dialog(std::wstring_view tag) : Visible(tag) {}
Dialog::~Dialog() = default;

SubDialog::SubDialog() : Dialog(L"dialog") {}
SubDialog::~SubDialog() = default;

}  // namespace Quil::XUL
