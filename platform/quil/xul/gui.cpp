#include "quil/xul/gui.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "quil/dom/parser.h"
#include "quil/number_text.h"
#include "quil/property.h"
#include "quil/strings.h"
#include "quil/xul/internal.h"
#include "quil/xul/user_agent.h"

namespace Quil::XUL {

namespace {

// The attributes the builder reads. An element's attributes are read once,
// in one pass; of two of one name the first counts, as pugixml's lookup by
// name gives.
enum Known {
    kId, kHidden, kDisabled, kLabel, kChecked, kType, kValue, kMin, kMax, kMaxLength, kDecimalPlaces,
    kIncrement, kSelectedIndex, kSrc, kImage, kState, kSelected, kKnown
};
constexpr std::string_view kKnownNames[kKnown] = {
    "id",  "hidden", "disabled",  "label",         "checked", "type",  "value",    "min",      "max",
    "maxlength", "decimalplaces", "increment", "selectedIndex", "src", "image", "state", "selected"};

// Whether two names are the same; the lengths and first letters tell most
// apart before the rest is compared.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

bool plainLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Attributes {
    // pugixml's own records, null where absent: a table of
    // pugi::xml_attribute would call into pugixml once per entry, for every
    // element, just to start empty.
    pugi::xml_attribute_struct* known[kKnown] = {};
    // With `all`, every attribute is added to it too.
    explicit Attributes(const pugi::xml_node& n,
                        std::vector<std::pair<std::string_view, std::string_view>>* all = nullptr) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (all) all->emplace_back(name, a.value());
            for (int k = 0; k < kKnown; ++k) {
                if (sameName(kKnownNames[k], name)) {
                    if (!known[k]) known[k] = a.internal_object();
                    break;
                }
            }
        }
    }
    pugi::xml_attribute operator[](Known k) const { return pugi::xml_attribute(known[k]); }
};

// What an element makes, told by its name alone.
enum class Kind {
    TabPanel, TabPage, Dialog, Pane, Box, Separator, Label, Button, CheckBox, Radio, TextBox, ComboBox, ListBox,
    ListView, Image, ListPart, Overlay, Unknown
};

Kind kindOf(std::string_view tag) {
    static constexpr std::pair<std::string_view, Kind> kinds[] = {
        {"tabpanel", Kind::TabPanel}, {"tabpage", Kind::TabPage},   {"dialog", Kind::Dialog},
        {"pane", Kind::Pane},         {"box", Kind::Box},           {"hbox", Kind::Box},
        {"vbox", Kind::Box},          {"groupbox", Kind::Box},      {"radiogroup", Kind::Box},
        {"spacer", Kind::Box},        {"separator", Kind::Separator}, {"label", Kind::Label},
        {"caption", Kind::Label},     {"link", Kind::Label},        {"description", Kind::Label},
        {"button", Kind::Button},     {"checkbox", Kind::CheckBox}, {"radio", Kind::Radio},
        {"textbox", Kind::TextBox},   {"combobox", Kind::ComboBox}, {"listbox", Kind::ListBox},
        {"listview", Kind::ListView}, {"image", Kind::Image},       {"item", Kind::ListPart},
        {"column", Kind::ListPart},   {"overlay", Kind::Overlay},
    };
    for (const auto& [name, kind] : kinds)
        if (sameName(name, tag)) return kind;
    return Kind::Unknown;
}

constexpr std::string_view kBlank = " \t\r\n";

// The number of elements among the children of a node.
std::size_t elementChildren(const pugi::xml_node& n) {
    std::size_t count = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) count += c.type() == pugi::node_element;
    return count;
}

}  // namespace

// Builds controls from a parsed page and merges them into a GUI: all of the
// page or nothing.
class Document {
public:
    Document(GUI& gui, std::string_view xml, const std::wstring& source)
        : gui_(gui), xml_(xml), page_(std::make_shared<internal::Page>(source)) {}

    void merge();

private:
    // A finished subtree waiting to be attached. The smart pointer keeps it alive until then, and
    // drops it if a later check fails.
    struct Pending {
        SmartPtr<Visible> node;
        Visible* parent;  // null: the new root
    };
    // An overlay attribute held back until the commit, because its target already belongs to the
    // live document.
    struct AttributeUpdate {
        Visible* target;
        std::string name, value;
    };

    // The line of a place in the page. Elements are built in the order of
    // the text, so each line is counted on from the one before.
    int lineOf(std::ptrdiff_t offset) {
        if (offset < 0) return 0;
        const std::size_t at = std::min(static_cast<std::size_t>(offset), xml_.size());
        if (at < counted_) {
            counted_ = 0;
            line_ = 1;
        }
        const char* const end = xml_.data() + at;
        for (const char* p = xml_.data() + counted_;
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
            ++line_;
        counted_ = at;
        return line_;
    }
    int lineOf(const pugi::xml_node& n) { return lineOf(n.offset_debug()); }

    [[noreturn]] void fail(int line, const std::string& why) const {
        throw Exception(narrow(page_->address) + ":" + std::to_string(line) + ": " + why);
    }
    [[noreturn]] void fail(const pugi::xml_node& n, const std::string& why) { fail(lineOf(n), why); }

    static std::wstring w(const char* s) { return widen(s ? s : ""); }
    bool boolAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, bool fallback);
    int intAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, int fallback);
    double doubleAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, double fallback);
    std::size_t checkChildren(const pugi::xml_node& n, bool textAllowed);

    SmartPtr<Visible> build(const pugi::xml_node& n, Visible* parent, bool isRoot);
    void buildChildren(const pugi::xml_node& n, Visible* owner, std::size_t elements);
    SmartPtr<DefaultListData> buildItems(const pugi::xml_node& n, const Attributes& attributes);
    void record(Visible& v, const pugi::xml_node& n, const Attributes& attributes, std::size_t firstAttribute);
    void finishDialog(SubDialog& d);
    void addIds(Visible& v);

    GUI& gui_;
    std::string_view xml_;
    std::shared_ptr<internal::Page> page_;
    std::size_t counted_ = 0;  // lines are counted up to here
    int line_ = 1;
    std::vector<Pending> pending_;
    std::vector<AttributeUpdate> updates_;
    std::vector<SmartPtr<Visible>> extras_;
    std::vector<std::string_view> added_;  // ids put into the index
};

bool Document::boolAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, bool fallback) {
    if (!a) return fallback;
    const std::string_view v = a.value();
    if (v == "true") return true;
    if (v == "false") return false;
    fail(n, std::string("attribute ") + a.name() + " must be \"true\" or \"false\", not \"" + std::string(v) + "\"");
}

int Document::intAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, int fallback) {
    if (!a) return fallback;
    const std::string_view v = a.value();
    long long out = 0;
    std::size_t i = (!v.empty() && v[0] == '-') ? 1 : 0;
    bool ok = i < v.size() && v.size() - i <= 9;
    for (std::size_t k = i; ok && k < v.size(); ++k) ok = v[k] >= '0' && v[k] <= '9';
    if (!ok || ReadInteger(v, out) != NumberRead::Read)
        fail(n, std::string("attribute ") + a.name() + " must be a whole number, not \"" + std::string(v) + "\"");
    return static_cast<int>(out);
}

double Document::doubleAttr(const pugi::xml_node& n, const pugi::xml_attribute& a, double fallback) {
    if (!a) return fallback;
    const std::string_view v = a.value();
    double out = 0;
    bool ok = !v.empty();
    for (char c : v) ok = ok && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+');
    if (!ok || ReadDouble(v, out) != NumberRead::Read)
        fail(n, std::string("attribute ") + a.name() + " must be a number, not \"" + std::string(v) + "\"");
    return out;
}

// Fails on text among the children where none is allowed; gives the number
// of elements among them.
std::size_t Document::checkChildren(const pugi::xml_node& n, bool textAllowed) {
    std::size_t elements = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        const pugi::xml_node_type type = c.type();
        if (type == pugi::node_element) ++elements;
        if (textAllowed || (type != pugi::node_pcdata && type != pugi::node_cdata)) continue;
        if (std::string_view(c.value()).find_first_not_of(kBlank) == std::string_view::npos) continue;
        fail(c, "text is not allowed inside <" + std::string(n.name()) + ">");
    }
    return elements;
}

// The element's attributes are the page's entries from `firstAttribute` on.
void Document::record(Visible& v, const pugi::xml_node& n, const Attributes& attributes, std::size_t firstAttribute) {
    v.page_ = page_;
    v.line_ = lineOf(n);
    v.firstPageAttribute_ = static_cast<std::uint32_t>(firstAttribute);
    v.pageAttributeCount_ = static_cast<std::uint32_t>(page_->attributes.size() - firstAttribute);
    if (const pugi::xml_attribute id = attributes[kId]) {
        const std::string_view text = id.value();
        if (text.empty()) fail(n, "an empty id");
        v.idText_ = plainLetters(text) ? text : std::string_view(page_->mended.emplace_back(narrow(widen(text))));
    }
    v.visible_ = !boolAttr(n, attributes[kHidden], false);
    v.enabled_ = !boolAttr(n, attributes[kDisabled], false);
}

SmartPtr<DefaultListData> Document::buildItems(const pugi::xml_node& n, const Attributes& attributes) {
    auto data = internal::make<DefaultListData>();
    data->reserve(elementChildren(n));
    std::size_t selected = ListData::npos;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string_view(c.name()) != "item")
            fail(c, "<" + std::string(c.name()) + "> inside <" + n.name() + ">: only <item> is allowed");
        checkChildren(c, false);
        const Attributes item(c);
        if (!item[kValue]) fail(c, "an item without a value");
        const int state = intAttr(c, item[kState], ItemNormal);
        if (state < ItemNormal || state > ItemHidden) fail(c, "item state must be 0, 1 or 2");
        auto made = internal::make<DefaultListItem>(std::string_view(item[kLabel].value()),
                                                    std::string_view(item[kValue].value()), state);
        if (const pugi::xml_attribute img = item[kImage]) made->setImage(gui_.toolkit_->loadImage(w(img.value())));
        if (boolAttr(c, item[kSelected], false)) {
            if (selected != ListData::npos) fail(c, "two selected items");
            selected = data->getCount();
        }
        data->pushBack(made);
    }
    if (const pugi::xml_attribute a = attributes[kSelectedIndex]) {
        const int i = intAttr(n, a, -1);
        if (i < 0 || static_cast<std::size_t>(i) >= data->getCount()) fail(n, "selectedIndex outside the items");
        if (selected != ListData::npos && selected != static_cast<std::size_t>(i))
            fail(n, "selectedIndex and a selected item disagree");
        selected = static_cast<std::size_t>(i);
    }
    data->select(selected);
    return data;
}

SmartPtr<Visible> Document::build(const pugi::xml_node& n, Visible* parent, bool isRoot) {
    const std::string_view tag = n.name();
    const Kind kind = kindOf(tag);
    const std::size_t firstAttribute = page_->attributes.size();
    const Attributes attributes(n, &page_->attributes);
    SmartPtr<Visible> v;
    bool children = true;
    bool textAllowed = false;
    SmartPtr<TabPanel> panel;
    SmartPtr<SubDialog> dialog;
    // The name as the control keeps it, for the kinds of several names
    // (all short, plain letters).
    wchar_t wide[16];
    const std::size_t length = std::min(tag.size(), std::size(wide));
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(length), wide);
    const std::wstring_view wideTag(wide, length);
    switch (kind) {
        case Kind::TabPanel:
            panel = internal::make<TabPanel>();
            v = panel;
            break;
        case Kind::TabPage:
            if (!parent || parent->getTag() != L"tabpanel") fail(n, "a <tabpage> must be a child of a <tabpanel>");
            v = internal::make<TabPage>();
            break;
        case Kind::Dialog:
            if (!isRoot) fail(n, "<dialog> can only be the root of a page");
            dialog = internal::make<SubDialog>();
            v = dialog;
            break;
        case Kind::Pane: v = internal::make<Dialog>(L"pane"); break;
        case Kind::Box: v = internal::make<Box>(wideTag); break;
        case Kind::Separator:
            v = internal::make<Separator>();
            children = false;
            break;
        case Kind::Label:
            v = internal::make<Label>(wideTag);
            children = false;
            textAllowed = true;
            break;
        case Kind::Button:
            v = internal::make<Button>();
            children = false;
            break;
        case Kind::CheckBox:
        case Kind::Radio: {
            SmartPtr<Toggle> t;
            if (kind == Kind::CheckBox) t = internal::make<CheckBox>();
            else t = internal::make<RadioButton>();
            t->setChecked(boolAttr(n, attributes[kChecked], false));
            v = t;
            children = false;
            break;
        }
        case Kind::TextBox: {
            const std::string_view type = attributes[kType].value();
            SmartPtr<TextBox> box;
            if (type.empty() || type == "text" || type == "password") {
                box = internal::make<TextBox>();
                box->setPasswordMode(type == "password");
            } else if (type == "integer") {
                auto ib = internal::make<IntegerTextBox>();
                ib->setMinMax(intAttr(n, attributes[kMin], 0), intAttr(n, attributes[kMax], 0));
                box = ib;
            } else if (type == "float") {
                auto fb = internal::make<FloatTextBox>();
                fb->setDecimals(intAttr(n, attributes[kDecimalPlaces], 2));
                fb->setIncrement(doubleAttr(n, attributes[kIncrement], 1.0));
                fb->setMinimum(static_cast<float>(doubleAttr(n, attributes[kMin], 0.0)));
                fb->setMaximum(static_cast<float>(doubleAttr(n, attributes[kMax], 0.0)));
                box = fb;
            } else {
                fail(n, "unknown textbox type \"" + std::string(type) + "\"");
            }
            const int maxLength = intAttr(n, attributes[kMaxLength], 0);
            if (maxLength < 0) fail(n, "maxlength must not be negative");
            box->setMaxLength(maxLength);
            box->setText(w(attributes[kValue].value()));
            v = box;
            children = false;
            break;
        }
        case Kind::ComboBox:
        case Kind::ListBox: {
            auto data = buildItems(n, attributes);
            if (kind == Kind::ComboBox) {
                auto cb = internal::make<ComboBox>();
                cb->setData(data);
                v = cb;
            } else {
                auto lb = internal::make<ListBox>();
                lb->setData(data);
                v = lb;
            }
            children = false;
            break;
        }
        case Kind::ListView: {
            auto lv = internal::make<ListView>();
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (std::string_view(c.name()) != "column") fail(c, "only <column> is allowed inside <listview>");
                lv->columns_.push_back(w(c.attribute("label").value()));
            }
            v = lv;
            children = false;
            break;
        }
        case Kind::Image: {
            auto img = internal::make<StaticImage>();
            if (const pugi::xml_attribute src = attributes[kSrc]) img->setImage(gui_.toolkit_->loadImage(w(src.value())));
            v = img;
            children = false;
            break;
        }
        case Kind::ListPart: fail(n, "<" + std::string(tag) + "> outside a list");
        case Kind::Overlay: fail(n, "<overlay> can only be the root of a page");
        case Kind::Unknown: fail(n, "unknown element <" + std::string(tag) + ">");
    }
    if (kind == Kind::Label && tag != "link" && !attributes[kLabel]) {
        // A label's text stands for its label attribute, blanks around it dropped.
        const std::string_view text = n.text().get();
        const auto b = text.find_first_not_of(kBlank);
        if (b != std::string_view::npos)
            page_->attributes.emplace_back("label", text.substr(b, text.find_last_not_of(kBlank) - b + 1));
    }
    record(*v, n, attributes, firstAttribute);
    const std::size_t elements = checkChildren(n, textAllowed);
    if (children) {
        buildChildren(n, v.get(), elements);
    } else if (elements > 0 && kind != Kind::ComboBox && kind != Kind::ListBox && kind != Kind::ListView) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                fail(c, "<" + std::string(tag) + "> cannot hold <" + c.name() + ">");
    }
    if (panel) {
        const int count = static_cast<int>(panel->getPages().size());
        const int sel = intAttr(n, attributes[kSelectedIndex], count > 0 ? 0 : -1);
        if (count > 0 && (sel < 0 || sel >= count)) fail(n, "selectedIndex outside the pages");
        panel->setSelectedIndex(sel);
    }
    if (dialog) finishDialog(*dialog);
    return v;
}

// `elements`: the number of element children, to make room for.
void Document::buildChildren(const pugi::xml_node& n, Visible* owner, std::size_t elements) {
    owner->children_.reserve(owner->children_.size() + elements);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        SmartPtr<Visible> child = build(c, owner, false);
        child->parent_ = owner;
        owner->children_.push_back(std::move(child));
    }
}

void Document::finishDialog(SubDialog& d) {
    std::function<void(Visible&)> walk = [&](Visible& v) {
        for (auto& c : v.children_) {
            if (SmartPtr<Button> b{c}) {
                const std::optional<std::string_view> type = b->findAttribute("dlgtype");
                if (type && *type == "accept") {
                    if (d.ok_) fail(b->line_, "two buttons with dlgtype \"accept\"");
                    d.ok_ = b;
                } else if (type && *type == "cancel") {
                    if (d.cancelButton_) fail(b->line_, "two buttons with dlgtype \"cancel\"");
                    d.cancelButton_ = b;
                }
            }
            walk(*c);
        }
    };
    walk(d);
    auto builtIn = [&](std::string_view label, std::string_view type) {
        auto b = internal::make<Button>();
        b->putAttribute("label", label);
        b->putAttribute("dlgtype", type);
        b->page_ = page_;
        b->line_ = d.line_;
        b->parent_ = &d;
        extras_.push_back(b);
        return b;
    };
    if (!d.ok_) d.ok_ = builtIn("OK", "accept");
    if (!d.cancelButton_) d.cancelButton_ = builtIn("Cancel", "cancel");
}

// Puts the ids of the element and everything below it into the document's
// index (one lookup each) and ties the elements to the document. An id
// already there fails; merge then takes out what was put in.
void Document::addIds(Visible& v) {
    v.gui_ = &gui_;
    if (!v.idText_.empty()) {
        if (!gui_.ids_.add(v.idText_, &v))
            fail(v.line_, "id " + internal::quote(v.getId()) + " is used twice in the document");
        added_.push_back(v.idText_);
    }
    for (auto& c : v.children_) addIds(*c);
}

void Document::merge() {
    // The parsed page stays as long as its elements: they read their
    // attributes there.
    pugi::xml_document& doc = page_->doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) fail(lineOf(parsed.offset), std::string("malformed XML: ") + parsed.description());
    pugi::xml_node root = doc.document_element();
    if (!root) fail(1, "the page has no root element");
    // The page is built element by element in recursion: a page nested
    // deeper than any document the DOM reads is refused before that starts.
    struct DepthCheck : pugi::xml_tree_walker {
        pugi::xml_node tooDeep;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() != pugi::node_element || static_cast<std::size_t>(depth()) < Dom::kMaxDepth) return true;
            tooDeep = n;
            return false;
        }
    } depthCheck;
    doc.traverse(depthCheck);
    if (depthCheck.tooDeep)
        fail(depthCheck.tooDeep, "elements nested deeper than " + std::to_string(Dom::kMaxDepth) + " levels");
    const std::string_view rootTag = root.name();

    if (!gui_.root_) {
        if (rootTag == "overlay") fail(root, "an overlay needs a document to merge into");
        pending_.push_back({build(root, nullptr, true), nullptr});
    } else {
        if (rootTag != "overlay")
            fail(root, "the document already has its root; a further page must be an <overlay>");
        checkChildren(root, false);
        std::set<Visible*> targets;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const std::wstring id = w(c.attribute("id").value());
            if (id.empty()) fail(c, "an overlay element needs the id of the element it fills");
            Visible* const target = gui_.findId(std::wstring_view(id));
            if (!target) fail(c, "no element " + internal::quote(id) + " in the document to overlay");
            if (target->getTag() != w(c.name()))
                fail(c, "<" + std::string(c.name()) + " id=" + internal::quote(id) + "> does not match the document's <" +
                            narrow(target->getTag()) + ">");
            if (!targets.insert(target).second) fail(c, "element " + internal::quote(id) + " overlaid twice in one page");
            checkChildren(c, false);
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                const std::string_view name = a.name();
                if (name == "id") continue;
                if (name == "hidden" || name == "disabled") boolAttr(c, a, false);
                updates_.push_back({target, a.name(), a.value()});
            }
            for (pugi::xml_node g = c.first_child(); g; g = g.next_sibling()) {
                if (g.type() != pugi::node_element) continue;
                pending_.push_back({build(g, target, false), target});
            }
        }
    }

    try {
        for (auto& p : pending_) addIds(*p.node);
    } catch (...) {
        for (std::string_view id : added_) gui_.ids_.remove(id);
        throw;
    }

    // Nothing can fail from here on.
    for (auto& p : pending_) {
        if (p.parent) {
            p.node->parent_ = p.parent;
            p.parent->children_.push_back(p.node);
        } else {
            gui_.root_ = p.node;
        }
    }
    for (auto& u : updates_) {
        u.target->putAttribute(u.name, u.value);
        if (u.name == "hidden") u.target->visible_ = u.value != "true";
        if (u.name == "disabled") u.target->enabled_ = u.value != "true";
    }
    for (auto& e : extras_) {
        gui_.extras_.push_back(e.get());
    }
    gui_.merged();
    gui_.pages_.push_back(page_->address);
    if (gui_.shown_) gui_.realizeAll();
}

SmartPtr<GUI> GUI::create(SmartPtr<Toolkit> toolkit) {
    if (!toolkit) throw Exception(std::string("a GUI needs a toolkit"));
    return SmartPtr<GUI>(new GUI(std::move(toolkit)));
}

GUI::GUI(SmartPtr<Toolkit> toolkit) : toolkit_(std::move(toolkit)) {}

// Controls may outlive the GUI through smart pointers held elsewhere, so their back pointers are
// cleared while the tree still exists.
GUI::~GUI() {
    for (Visible* v : order()) v->gui_ = nullptr;
    for (Visible* v : extras_) v->gui_ = nullptr;
}

// Uses its own stack instead of recursion. Children are pushed last to first so that the first is
// popped next: for A with children B and C, the visits are A, B, everything under B, then C.
template <class Visit>
void GUI::walkTree(Visible& top, Visit visit) {
    std::vector<Visible*> stack{&top};
    while (!stack.empty()) {
        Visible* v = stack.back();
        stack.pop_back();
        visit(*v);
        for (auto it = v->children_.rbegin(); it != v->children_.rend(); ++it) stack.push_back(it->get());
    }
}

void GUI::merged() {
    orderStale_ = true;
    for (Visible* v : extras_) v->gui_ = this;
}

// Rebuilds the list only when a merge has marked it stale. The reference points to the cache
// itself, so a merge followed by another call changes what it shows. Built-in dialog buttons are
// not included.
const std::vector<Visible*>& GUI::order() const {
    if (orderStale_) {
        order_.clear();
        if (root_) walkTree(*root_, [&](Visible& v) { order_.push_back(&v); });
        orderStale_ = false;
    }
    return order_;
}

void GUI::loadPage(std::string_view xml, const std::wstring& sourceName) {
    Document(*this, xml, sourceName).merge();
}

// The page is read before anything is parsed, so a read error leaves the document alone.
void GUI::addOverlay(const std::wstring& url) { loadPage(toolkit_->resolveBytes(url), url); }
void GUI::addOverlay(const std::string& url) { addOverlay(widen(url)); }
void GUI::addOverlayText(std::string_view xml, const std::wstring& sourceName) { loadPage(xml, sourceName); }

namespace {

template <class Unit>
std::size_t idHash(const Unit* s, std::size_t n) {
    std::size_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint32_t>(s[i])) * 1099511628211ull;
    return h;
}
std::size_t idHash(std::wstring_view id) { return idHash(id.data(), id.size()); }
std::size_t idHash(std::string_view id) {
    return idHash(reinterpret_cast<const unsigned char*>(id.data()), id.size());
}
bool sameId(std::string_view a, std::string_view b) { return a == b; }
bool sameId(std::string_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char c, wchar_t w) {
               return static_cast<unsigned char>(c) == static_cast<std::uint32_t>(w);
           });
}

}  // namespace

template <class Key>
std::size_t GUI::IdIndex::slotOf(Key id, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].control && !(slots_[i].hash == hash && sameId(slots_[i].id, id))) i = (i + 1) & mask;
    return i;
}

Visible* GUI::IdIndex::find(std::string_view id) const {
    if (slots_.empty()) return nullptr;
    return slots_[slotOf(id, idHash(id))].control;
}

Visible* GUI::IdIndex::find(std::wstring_view id) const {
    if (slots_.empty()) return nullptr;
    return slots_[slotOf(id, idHash(id))].control;
}

bool GUI::IdIndex::add(std::string_view id, Visible* control) {
    // At most half full, so that runs stay short.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.control) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].control) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const std::size_t hash = idHash(id);
    Slot& slot = slots_[slotOf(id, hash)];
    if (slot.control) return false;
    slot = {id, control, hash};
    ++count_;
    return true;
}

void GUI::IdIndex::remove(std::string_view id) {
    if (slots_.empty()) return;
    std::size_t hole = slotOf(id, idHash(id));
    if (!slots_[hole].control) return;
    // The ids after it in its run move up into the hole where they may, so
    // that a lookup never stops short of them.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (hole + 1) & mask; slots_[i].control; i = (i + 1) & mask) {
        const std::size_t home = slots_[i].hash & mask;
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = Slot();
    --count_;
}

Visible* GUI::findId(std::wstring_view id) const {
    // A wide id in plain letters is compared as it is; any other as UTF-8.
    // The ids are text, so one holding a value that is no character is none.
    bool plain = true;
    for (wchar_t w : id) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) continue;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return nullptr;
        plain = false;
    }
    return plain ? ids_.find(id) : ids_.find(std::string_view(narrow(id)));
}

Visible* GUI::findId(std::string_view id) const {
    // Other text is made well-formed first, as the ids are.
    return plainLetters(id) ? ids_.find(id) : ids_.find(std::string_view(narrow(widen(id))));
}

SmartPtr<Visible> GUI::findControl(std::wstring_view id) const { return SmartPtr<Visible>(findId(id)); }

SmartPtr<Visible> GUI::findControl(std::string_view id) const { return SmartPtr<Visible>(findId(id)); }

// Returns smart pointers in a separate vector, so a caller can keep iterating even if a slot
// merges another page.
std::vector<SmartPtr<Visible>> GUI::getControls() const {
    std::vector<SmartPtr<Visible>> out;
    out.reserve(order().size());
    for (Visible* v : order()) out.emplace_back(v);
    return out;
}

// The dialog holds its parent by smart pointer, while the parent keeps no pointer back, so the two
// form no ownership cycle. Only Quil::Exception becomes a null result with a stored message; other
// exception types reach the caller.
SmartPtr<GUI> GUI::openDialog(const std::wstring& url) {
    try {
        const std::string bytes = toolkit_->resolveBytes(url);
        SmartPtr<GUI> dialog(new GUI(toolkit_));
        if (!dialog) throw Exception(std::string("out of memory"));
        dialog->dialog_ = true;
        dialog->parent_ = SmartPtr<GUI>(this);
        dialog->loadPage(bytes, url);
        return dialog;
    } catch (const Exception& e) {
        toolkit_->setLastLoadError(e.what());
        return SmartPtr<GUI>();
    }
}

SmartPtr<GUI> GUI::openDialog(const std::string& url) { return openDialog(widen(url)); }

// Goes from the top of the modal stack down and climbs each match's parents. If this document
// opened A and A opened B, a search for B's address climbs from B to A to this document. The climb
// starts at the parent, so a dialog does not find itself.
SmartPtr<GUI> GUI::findDialog(const std::wstring& url) const {
    const auto& stack = toolkit_->getModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        GUI* g = *it;
        if (g->getAddress() != url) continue;
        for (const GUI* a = g->parent_.get(); a; a = a->parent_.get())
            if (a == this) return SmartPtr<GUI>(g);
    }
    return SmartPtr<GUI>();
}

SmartPtr<GUI> GUI::findDialog(const std::string& url) const { return findDialog(widen(url)); }

void GUI::realizeAll() {
    for (Visible* v : order()) v->getPeer()->setRealized(true);
    for (Visible* v : extras_) v->getPeer()->setRealized(true);
}

void GUI::notifyLoaded() { loaded.emit(SmartPtr<GUI>(this)); }

namespace {
// A tab page has a second shown signal with a different argument type, so it emits both, the
// general one first.
void emitShown(const SmartPtr<Visible>& v) {
    v->shown.emit(EventArg<Visible>(v));
    if (SmartPtr<TabPage> page{v}) page->shown.emit(RawPtr<Visible>(v.get()));
}
}  // namespace

int GUI::show() {
    // Keeps this GUI alive until the call returns, even if a slot drops the last other reference.
    SmartPtr<GUI> self(this);
    if (!dialog_) {
        shown_ = true;
        realizeAll();
        if (root_) {
            emitShown(root_);
            if (SmartPtr<TabPanel> panel{root_}) {
                if (SmartPtr<TabPage> page = panel->getSelectedPage()) emitShown(page);
            }
        }
        // Deferred events are processed here only outside a user action; during one they stay
        // queued.
        if (UserAgent::actionDepth() == 0) Peer::processEvents();
        return 0;
    }
    // The same dialog cannot be run inside itself, though its slots may run other dialogs.
    if (running_) throw Exception("dialog " + internal::quote(getAddress()) + " is already running");
    running_ = true;
    // Clears what an earlier run left behind, so a dialog can be shown again.
    closeRequested_ = false;
    finishing_ = false;
    result_ = 0;
    shown_ = true;
    realizeAll();
    toolkit_->pushModal(this);
    ShownRecord rec;
    rec.kind = ShownRecord::Dialog;
    rec.address = getAddress();
    // The record is kept by index and looked up again at each use, because nested runs can add
    // records in the meantime. Each lookup also allows for null.
    const std::size_t recIndex = toolkit_->record(rec);
    // Takes the dialog off the modal stack on return and on error alike. running_ has to stay true
    // until then, since close ignores calls outside a run.
    struct Guard {
        GUI& g;
        ~Guard() {
            g.toolkit_->popModal(&g);
            g.running_ = false;
        }
    } guard{*this};

    try {
        if (root_) emitShown(root_);
        DialogScript script;
        const bool scripted = toolkit_->takeDialogScript(getAddress(), script);
        if (ShownRecord* r = toolkit_->recordAt(recIndex)) r->scripted = scripted;
        // A shown slot may already have closed the dialog. Its script has been taken by then, but
        // none of the steps are played.
        if (scripted && !closeRequested_) {
            UserAgent user(self);
            for (const ScriptStep& step : script.steps) {
                // A step can close the dialog, for instance by pressing OK; the remaining steps
                // are then skipped.
                if (closeRequested_) break;
                user.perform(step);
            }
            if (!closeRequested_) {
                if (script.closing == DialogScript::Accept) user.accept();
                else user.cancel();
            }
        }
        // Closed any other way (no script, a vetoed accept): cancelled.
        if (!closeRequested_) finish(false);
    } catch (...) {
        // A run that ends in an error closes the dialog too, and that is a
        // cancel for its slots (an edit scope is rolled back). The first
        // error is the one that says what went wrong, so it is the one that
        // goes on; one from a cancelled slot after it is dropped.
        if (!closeRequested_ && !finishing_) {
            try {
                finish(false);
            } catch (...) {
            }
        }
        // A failed run is marked finished too, but accepted is not set here.
        if (ShownRecord* r = toolkit_->recordAt(recIndex)) r->finished = true;
        throw;
    }
    if (ShownRecord* r = toolkit_->recordAt(recIndex)) {
        r->accepted = result_ == 1;
        r->finished = true;
    }
    return result_;
}

// Emits the signal before closing, so slots still see the dialog as running. The final close also
// overrides any close made by a slot: after close(false) inside an accepted slot, the result is
// still 1. A root that is not a SubDialog just closes.
void GUI::finish(bool accepted) {
    SmartPtr<GUI> self(this);
    finishing_ = true;
    if (SmartPtr<SubDialog> d{root_}) {
        SubDialogEventArg arg(d, accepted);
        if (accepted) d->accepted.emit(arg);
        else d->cancelled.emit(arg);
    }
    close(accepted);
}

// Only stores the request and the result; show notices the flag between steps and unwinds by
// itself. Outside a modal run, and so on the main document, it does nothing.
void GUI::close(bool accepted) {
    if (!running_) return;
    closeRequested_ = true;
    result_ = accepted ? 1 : 0;
}

}  // namespace Quil::XUL
