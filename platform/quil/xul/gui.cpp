#include "quil/xul/gui.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "quil/dom/parser.h"
#include "quil/number_text.h"
#include "quil/property.h"
#include "quil/strings.h"
#include "quil/xul/internal.h"
#include "quil/xul/user_agent.h"

namespace Quil::XUL {

// Builds controls from a parsed page and merges them into a GUI: all of the
// page or nothing.
class Document {
public:
    Document(GUI& gui, std::string_view xml, std::wstring source) : gui_(gui), xml_(xml), source_(std::move(source)) {
        for (std::size_t i = 0; i < xml_.size(); ++i)
            if (xml_[i] == '\n') lineStarts_.push_back(i + 1);
    }

    void merge();

private:
    struct Pending {
        SmartPtr<Visible> node;
        Visible* parent;  // null: the new root
    };
    struct AttributeUpdate {
        Visible* target;
        std::string name, value;
    };

    int lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<std::size_t>(offset));
        return static_cast<int>(it - lineStarts_.begin()) + 1;
    }
    int lineOf(const pugi::xml_node& n) const { return lineOf(n.offset_debug()); }

    [[noreturn]] void fail(int line, const std::string& why) const {
        throw Exception(narrow(source_) + ":" + std::to_string(line) + ": " + why);
    }
    [[noreturn]] void fail(const pugi::xml_node& n, const std::string& why) const { fail(lineOf(n), why); }

    static std::wstring w(const char* s) { return widen(s ? s : ""); }
    bool boolAttr(const pugi::xml_node& n, const char* name, bool fallback) const;
    int intAttr(const pugi::xml_node& n, const char* name, int fallback) const;
    double doubleAttr(const pugi::xml_node& n, const char* name, double fallback) const;
    void checkText(const pugi::xml_node& n, bool allowed) const;

    SmartPtr<Visible> build(const pugi::xml_node& n, Visible* parent, bool isRoot);
    void buildChildren(const pugi::xml_node& n, Visible* owner);
    SmartPtr<DefaultListData> buildItems(const pugi::xml_node& n);
    void record(Visible& v, const pugi::xml_node& n);
    void finishDialog(SubDialog& d);
    void collectIds(Visible& v, std::unordered_set<std::wstring_view>& seen);

    GUI& gui_;
    std::string_view xml_;
    std::wstring source_;
    std::vector<std::size_t> lineStarts_;
    std::vector<Pending> pending_;
    std::vector<AttributeUpdate> updates_;
    std::vector<SmartPtr<Visible>> extras_;
};

bool Document::boolAttr(const pugi::xml_node& n, const char* name, bool fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    if (v == "true") return true;
    if (v == "false") return false;
    fail(n, std::string("attribute ") + name + " must be \"true\" or \"false\", not \"" + v + "\"");
}

int Document::intAttr(const pugi::xml_node& n, const char* name, int fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    long long out = 0;
    std::size_t i = (!v.empty() && v[0] == '-') ? 1 : 0;
    bool ok = i < v.size() && v.size() - i <= 9;
    for (std::size_t k = i; ok && k < v.size(); ++k) ok = v[k] >= '0' && v[k] <= '9';
    if (!ok || ReadInteger(v, out) != NumberRead::Read)
        fail(n, std::string("attribute ") + name + " must be a whole number, not \"" + v + "\"");
    return static_cast<int>(out);
}

double Document::doubleAttr(const pugi::xml_node& n, const char* name, double fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    double out = 0;
    bool ok = !v.empty();
    for (char c : v) ok = ok && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+');
    if (!ok || ReadDouble(v, out) != NumberRead::Read)
        fail(n, std::string("attribute ") + name + " must be a number, not \"" + v + "\"");
    return out;
}

void Document::checkText(const pugi::xml_node& n, bool allowed) const {
    for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) continue;
        const std::string t = c.value();
        if (t.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        if (!allowed) fail(c, "text is not allowed inside <" + std::string(n.name()) + ">");
    }
}

void Document::record(Visible& v, const pugi::xml_node& n) {
    v.source_ = source_;
    v.line_ = lineOf(n);
    for (pugi::xml_attribute a : n.attributes()) v.putAttribute(a.name(), a.value());
    v.id_ = w(n.attribute("id").value());
    if (n.attribute("id") && v.id_.empty()) fail(n, "an empty id");
    v.visible_ = !boolAttr(n, "hidden", false);
    v.enabled_ = !boolAttr(n, "disabled", false);
}

SmartPtr<DefaultListData> Document::buildItems(const pugi::xml_node& n) {
    auto data = internal::make<DefaultListData>();
    std::size_t selected = ListData::npos;
    for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string(c.name()) != "item")
            fail(c, "<" + std::string(c.name()) + "> inside <" + n.name() + ">: only <item> is allowed");
        checkText(c, false);
        if (!c.attribute("value")) fail(c, "an item without a value");
        const int state = intAttr(c, "state", ItemNormal);
        if (state < ItemNormal || state > ItemHidden) fail(c, "item state must be 0, 1 or 2");
        auto item = internal::make<DefaultListItem>(w(c.attribute("label").value()), w(c.attribute("value").value()),
                                                    state);
        if (pugi::xml_attribute img = c.attribute("image")) item->setImage(gui_.toolkit_->loadImage(w(img.value())));
        if (boolAttr(c, "selected", false)) {
            if (selected != ListData::npos) fail(c, "two selected items");
            selected = data->getCount();
        }
        data->pushBack(item);
    }
    if (pugi::xml_attribute a = n.attribute("selectedIndex")) {
        const int i = intAttr(n, "selectedIndex", -1);
        if (i < 0 || static_cast<std::size_t>(i) >= data->getCount()) fail(n, "selectedIndex outside the items");
        if (selected != ListData::npos && selected != static_cast<std::size_t>(i))
            fail(n, "selectedIndex and a selected item disagree");
        selected = static_cast<std::size_t>(i);
    }
    data->select(selected);
    return data;
}

SmartPtr<Visible> Document::build(const pugi::xml_node& n, Visible* parent, bool isRoot) {
    const std::string tag = n.name();
    SmartPtr<Visible> v;
    bool children = true;
    bool textAllowed = false;
    if (tag == "tabpanel") {
        v = internal::make<TabPanel>();
    } else if (tag == "tabpage") {
        if (!parent || parent->getTag() != L"tabpanel") fail(n, "a <tabpage> must be a child of a <tabpanel>");
        v = internal::make<TabPage>();
    } else if (tag == "dialog") {
        if (!isRoot) fail(n, "<dialog> can only be the root of a page");
        v = internal::make<SubDialog>();
    } else if (tag == "pane") {
        v = internal::make<Dialog>(L"pane");
    } else if (tag == "box" || tag == "hbox" || tag == "vbox" || tag == "groupbox" || tag == "radiogroup" ||
               tag == "spacer") {
        v = internal::make<Box>(w(tag.c_str()));
    } else if (tag == "separator") {
        v = internal::make<Separator>();
        children = false;
    } else if (tag == "label" || tag == "caption" || tag == "link" || tag == "description") {
        v = internal::make<Label>(w(tag.c_str()));
        children = false;
        textAllowed = true;
    } else if (tag == "button") {
        v = internal::make<Button>();
        children = false;
    } else if (tag == "checkbox" || tag == "radio") {
        SmartPtr<Toggle> t;
        if (tag == "checkbox") t = internal::make<CheckBox>();
        else t = internal::make<RadioButton>();
        t->setChecked(boolAttr(n, "checked", false));
        v = t;
        children = false;
    } else if (tag == "textbox") {
        const std::string type = n.attribute("type").value();
        SmartPtr<TextBox> box;
        if (type.empty() || type == "text" || type == "password") {
            box = internal::make<TextBox>();
            box->setPasswordMode(type == "password");
        } else if (type == "integer") {
            auto ib = internal::make<IntegerTextBox>();
            ib->setMinMax(intAttr(n, "min", 0), intAttr(n, "max", 0));
            box = ib;
        } else if (type == "float") {
            auto fb = internal::make<FloatTextBox>();
            fb->setDecimals(intAttr(n, "decimalplaces", 2));
            fb->setIncrement(doubleAttr(n, "increment", 1.0));
            fb->setMinimum(static_cast<float>(doubleAttr(n, "min", 0.0)));
            fb->setMaximum(static_cast<float>(doubleAttr(n, "max", 0.0)));
            box = fb;
        } else {
            fail(n, "unknown textbox type \"" + type + "\"");
        }
        const int maxLength = intAttr(n, "maxlength", 0);
        if (maxLength < 0) fail(n, "maxlength must not be negative");
        box->setMaxLength(maxLength);
        box->setText(w(n.attribute("value").value()));
        v = box;
        children = false;
    } else if (tag == "combobox" || tag == "listbox") {
        auto data = buildItems(n);
        if (tag == "combobox") {
            auto cb = internal::make<ComboBox>();
            cb->setData(data);
            v = cb;
        } else {
            auto lb = internal::make<ListBox>();
            lb->setData(data);
            v = lb;
        }
        children = false;
    } else if (tag == "listview") {
        auto lv = internal::make<ListView>();
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            if (std::string(c.name()) != "column") fail(c, "only <column> is allowed inside <listview>");
            lv->columns_.push_back(w(c.attribute("label").value()));
        }
        v = lv;
        children = false;
    } else if (tag == "image") {
        auto img = internal::make<StaticImage>();
        if (pugi::xml_attribute src = n.attribute("src")) img->setImage(gui_.toolkit_->loadImage(w(src.value())));
        v = img;
        children = false;
    } else if (tag == "item" || tag == "column") {
        fail(n, "<" + tag + "> outside a list");
    } else if (tag == "overlay") {
        fail(n, "<overlay> can only be the root of a page");
    } else {
        fail(n, "unknown element <" + tag + ">");
    }
    record(*v, n);
    if (tag == "label" || tag == "caption" || tag == "description") {
        if (!n.attribute("label")) {
            const std::string text = n.text().get();
            const auto b = text.find_first_not_of(" \t\r\n");
            if (b != std::string::npos) v->setLabel(w(text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1).c_str()));
        }
    }
    checkText(n, textAllowed);
    if (children) {
        buildChildren(n, v.get());
    } else if (tag != "combobox" && tag != "listbox" && tag != "listview") {
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element) fail(c, "<" + tag + "> cannot hold <" + c.name() + ">");
    }
    if (auto* panel = dynamic_cast<TabPanel*>(v.get())) {
        const int count = static_cast<int>(panel->getPages().size());
        const int sel = intAttr(n, "selectedIndex", count > 0 ? 0 : -1);
        if (count > 0 && (sel < 0 || sel >= count)) fail(n, "selectedIndex outside the pages");
        panel->setSelectedIndex(sel);
    }
    if (auto* d = dynamic_cast<SubDialog*>(v.get())) finishDialog(*d);
    return v;
}

void Document::buildChildren(const pugi::xml_node& n, Visible* owner) {
    for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        SmartPtr<Visible> child = build(c, owner, false);
        child->parent_ = owner;
        owner->children_.push_back(child);
    }
}

void Document::finishDialog(SubDialog& d) {
    std::function<void(Visible&)> walk = [&](Visible& v) {
        for (auto& c : v.children_) {
            if (SmartPtr<Button> b{c}) {
                const std::wstring type = b->getAttribute(L"dlgtype");
                if (type == L"accept") {
                    if (d.ok_) fail(b->line_, "two buttons with dlgtype \"accept\"");
                    d.ok_ = b;
                } else if (type == L"cancel") {
                    if (d.cancelButton_) fail(b->line_, "two buttons with dlgtype \"cancel\"");
                    d.cancelButton_ = b;
                }
            }
            walk(*c);
        }
    };
    walk(d);
    auto builtIn = [&](const wchar_t* label, const wchar_t* type) {
        auto b = internal::make<Button>();
        b->setLabel(label);
        b->setAttribute(L"dlgtype", type);
        b->source_ = source_;
        b->line_ = d.line_;
        b->parent_ = &d;
        extras_.push_back(b);
        return b;
    };
    if (!d.ok_) d.ok_ = builtIn(L"OK", L"accept");
    if (!d.cancelButton_) d.cancelButton_ = builtIn(L"Cancel", L"cancel");
}

void Document::collectIds(Visible& v, std::unordered_set<std::wstring_view>& seen) {
    if (!v.id_.empty()) {
        if (!seen.insert(v.id_).second || gui_.ids_.count(v.id_))
            fail(v.line_, "id " + internal::quote(v.id_) + " is used twice in the document");
    }
    for (auto& c : v.children_) collectIds(*c, seen);
}

void Document::merge() {
    pugi::xml_document doc;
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
    const std::string rootTag = root.name();

    if (!gui_.root_) {
        if (rootTag == "overlay") fail(root, "an overlay needs a document to merge into");
        pending_.push_back({build(root, nullptr, true), nullptr});
    } else {
        if (rootTag != "overlay")
            fail(root, "the document already has its root; a further page must be an <overlay>");
        checkText(root, false);
        std::set<Visible*> targets;
        for (pugi::xml_node c : root.children()) {
            if (c.type() != pugi::node_element) continue;
            const std::wstring id = w(c.attribute("id").value());
            if (id.empty()) fail(c, "an overlay element needs the id of the element it fills");
            auto it = gui_.ids_.find(id);
            if (it == gui_.ids_.end()) fail(c, "no element " + internal::quote(id) + " in the document to overlay");
            Visible* target = it->second;
            if (target->getTag() != w(c.name()))
                fail(c, "<" + std::string(c.name()) + " id=" + internal::quote(id) + "> does not match the document's <" +
                            narrow(target->getTag()) + ">");
            if (!targets.insert(target).second) fail(c, "element " + internal::quote(id) + " overlaid twice in one page");
            checkText(c, false);
            for (pugi::xml_attribute a : c.attributes()) {
                const std::string name = a.name();
                if (name == "id") continue;
                if (name == "hidden" || name == "disabled") boolAttr(c, name.c_str(), false);
                updates_.push_back({target, a.name(), a.value()});
            }
            for (pugi::xml_node g : c.children()) {
                if (g.type() != pugi::node_element) continue;
                pending_.push_back({build(g, target, false), target});
            }
        }
    }

    std::unordered_set<std::wstring_view> seen;
    for (auto& p : pending_) collectIds(*p.node, seen);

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
    for (auto& p : pending_) gui_.index(*p.node);
    gui_.pages_.push_back(source_);
    if (gui_.shown_) gui_.realizeAll();
}

SmartPtr<GUI> GUI::create(SmartPtr<Toolkit> toolkit) {
    if (!toolkit) throw Exception(std::string("a GUI needs a toolkit"));
    return SmartPtr<GUI>(new GUI(std::move(toolkit)));
}

GUI::GUI(SmartPtr<Toolkit> toolkit) : toolkit_(std::move(toolkit)) {}

GUI::~GUI() {
    for (Visible* v : order()) v->gui_ = nullptr;
    for (Visible* v : extras_) v->gui_ = nullptr;
}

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

void GUI::index(Visible& added) {
    walkTree(added, [&](Visible& v) {
        v.gui_ = this;
        if (!v.id_.empty()) ids_.emplace(v.id_, &v);
    });
    orderStale_ = true;
    for (Visible* v : extras_) v->gui_ = this;
}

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

void GUI::addOverlay(const std::wstring& url) { loadPage(toolkit_->resolveBytes(url), url); }
void GUI::addOverlay(const std::string& url) { addOverlay(widen(url)); }
void GUI::addOverlayText(std::string_view xml, const std::wstring& sourceName) { loadPage(xml, sourceName); }

SmartPtr<Visible> GUI::findControl(const std::wstring& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? SmartPtr<Visible>() : SmartPtr<Visible>(it->second);
}

SmartPtr<Visible> GUI::findControl(const std::string& id) const { return findControl(widen(id)); }

std::vector<SmartPtr<Visible>> GUI::getControls() const {
    std::vector<SmartPtr<Visible>> out;
    out.reserve(order().size());
    for (Visible* v : order()) out.emplace_back(v);
    return out;
}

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
    for (Visible* v : order()) v->peer_->setRealized(true);
    for (Visible* v : extras_) v->peer_->setRealized(true);
}

void GUI::notifyLoaded() { loaded.emit(SmartPtr<GUI>(this)); }

namespace {
void emitShown(const SmartPtr<Visible>& v) {
    v->shown.emit(EventArg<Visible>(v));
    if (SmartPtr<TabPage> page{v}) page->shown.emit(RawPtr<Visible>(v.get()));
}
}  // namespace

int GUI::show() {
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
        if (UserAgent::actionDepth() == 0) Peer::processEvents();
        return 0;
    }
    if (running_) throw Exception("dialog " + internal::quote(getAddress()) + " is already running");
    running_ = true;
    closeRequested_ = false;
    finishing_ = false;
    result_ = 0;
    shown_ = true;
    realizeAll();
    toolkit_->pushModal(this);
    ShownRecord rec;
    rec.kind = ShownRecord::Dialog;
    rec.address = getAddress();
    const std::size_t recIndex = toolkit_->record(rec);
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
        if (scripted && !closeRequested_) {
            UserAgent user(self);
            for (const ScriptStep& step : script.steps) {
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
        if (ShownRecord* r = toolkit_->recordAt(recIndex)) r->finished = true;
        throw;
    }
    if (ShownRecord* r = toolkit_->recordAt(recIndex)) {
        r->accepted = result_ == 1;
        r->finished = true;
    }
    return result_;
}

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

void GUI::close(bool accepted) {
    if (!running_) return;
    closeRequested_ = true;
    result_ = accepted ? 1 : 0;
}

}  // namespace Quil::XUL
