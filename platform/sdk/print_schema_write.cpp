// Writing settings into a PrintTicket, as nodes or as markup written ahead,
// and merging features given as text.
#include "sdk/print_schema.h"

#include <cstring>
#include <utility>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "sdk/print_schema_text.h"

namespace PrintSchema {

using namespace detail;

namespace {

using Quil::Dom::AttributeView;
using Quil::Dom::ChildSource;
using Quil::Dom::ContentSink;

// Turns settings into a PrintTicket by way of a compact list of entries. writeTicket fills the
// list and gives it to the ticket as TicketChildren, which renders it on demand: make() builds a
// node whose own child comes from EntryChildren, and replay() sends events or cached markup.
// Writing produces an entry in these three forms, which have to agree, so a change to one belongs
// in the others too. Feature text goes through featureFromText into mergeFeature, which edits the
// list while nobody has used it, and the ticket's nodes otherwise. Entries point into the
// Capabilities, so each source keeps them alive.
const std::string& noNamespace() { return Quil::Dom::detail::internNamespace({}); }

// The result is a view, so callers pass strings that live in the maps, not temporaries.
AttributeView nameAttribute(const std::string& value) { return AttributeView{{}, "name", value, &noNamespace()}; }

// What the base conversion writes, kept in this compact form until the
// ticket is looked at or written out: per feature its option, per parameter
// its value, and features merged as text, as nodes.
struct TicketEntry {
    // One kind is filled per entry: feature with option, parameter with value, or node alone. The
    // pointers go into the Capabilities' own vectors, and replay() takes an index from them by
    // subtraction.
    const FeatureMap* feature = nullptr;
    const OptionMap* option = nullptr;
    const ParameterMap* parameter = nullptr;
    std::string value;
    SmartPtr<Node> node;  // a merged feature
};

class Writing {
public:
    explicit Writing(const Capabilities& caps)
        : caps_(caps), framework_(Quil::Dom::detail::internNamespace(caps.frameworkNamespace())),
          instance_(Quil::Dom::detail::internNamespace(kInstanceNamespace)),
          instancePrefix_(caps.prefixOf(kInstanceNamespace)) {}

    void start(ContentSink& sink, std::string_view local, const AttributeView* a, std::size_t n) const {
        sink.startElement(caps_.frameworkPrefix(), local, framework_, a, n);
    }
    // An empty value holds no text node, as a node made with setText("").
    void value(ContentSink& sink, const std::string& type, const std::string& text) const {
        const AttributeView t{instancePrefix_, "type", type, &instance_};
        start(sink, "Value", &t, 1);
        if (!text.empty()) sink.text(text);
        sink.endElement();
    }
    void option(ContentSink& sink, const OptionMap& o) const {
        const AttributeView name = nameAttribute(o.name);
        start(sink, "Option", &name, 1);
        for (const ScoredValue& v : o.scored) {
            const AttributeView scored = nameAttribute(v.name);
            start(sink, "ScoredProperty", &scored, 1);
            if (v.parameterRef) {
                const AttributeView ref = nameAttribute(v.text);
                start(sink, "ParameterRef", &ref, 1);
                sink.endElement();
            } else {
                value(sink, v.valueType, v.text);
            }
            sink.endElement();
        }
        sink.endElement();
    }
    void entry(ContentSink& sink, const TicketEntry& e) const {
        // Tested first, because a merged entry has neither feature nor parameter to read a name
        // from.
        if (e.node) {
            e.node->replay(sink);
            return;
        }
        const AttributeView name = nameAttribute(e.feature ? e.feature->name : e.parameter->name);
        if (e.feature) {
            start(sink, "Feature", &name, 1);
            option(sink, *e.option);
        } else {
            start(sink, "ParameterInit", &name, 1);
            value(sink, e.parameter->typeName, e.value);
        }
        sink.endElement();
    }

    // The same as markup, laid out as the serialiser lays out the events.
    void markup(std::string& out, const TicketEntry& e, const Quil::Dom::MarkupSink::Layout& layout) const {
        // Depth grows by one per level: with the feature at 1, the option is at 2, the scored
        // property at 3 and its value at 4. A merged entry must not come here, as it has no
        // parameter to fall back on.
        const std::size_t d = layout.depth;
        if (e.feature) {
            open(out, layout, d, "Feature", e.feature->name);
            out += '>';
            const OptionMap& o = *e.option;
            open(out, layout, d + 1, "Option", o.name);
            if (o.scored.empty()) {
                empty(out, layout);
            } else {
                out += '>';
                for (const ScoredValue& v : o.scored) {
                    open(out, layout, d + 2, "ScoredProperty", v.name);
                    out += '>';
                    if (v.parameterRef) {
                        open(out, layout, d + 3, "ParameterRef", v.text);
                        empty(out, layout);
                    } else {
                        valueMarkup(out, layout, d + 3, v.valueType, v.text);
                    }
                    close(out, layout, d + 2, "ScoredProperty");
                }
                close(out, layout, d + 1, "Option");
            }
            close(out, layout, d, "Feature");
        } else {
            open(out, layout, d, "ParameterInit", e.parameter->name);
            out += '>';
            valueMarkup(out, layout, d + 1, e.parameter->typeName, e.value);
            close(out, layout, d, "ParameterInit");
        }
    }

    // A parameter's markup before and after its value.
    void parameterMarkup(std::string& before, std::string& after, const ParameterMap& p,
                         const Quil::Dom::MarkupSink::Layout& layout) const {
        // `before` stops ahead of the end of the Value's start tag, since only the value decides
        // how it goes on: for 5 the caller adds '>', "5" and `after`, for an empty value
        // emptyParameterEnd. Both strings are appended to, so they come in empty.
        open(before, layout, layout.depth, "ParameterInit", p.name);
        before += '>';
        line(before, layout, layout.depth + 1);
        before += '<';
        tag(before, "Value");
        before += ' ';
        before += instancePrefix_;
        before += ":type=\"";
        Quil::Dom::appendEscapedAttribute(before, p.typeName);
        before += '"';
        after += "</";
        tag(after, "Value");
        after += '>';
        close(after, layout, layout.depth, "ParameterInit");
    }
    // The end of a parameter whose value is empty, after `before`.
    void emptyParameterEnd(std::string& out, const Quil::Dom::MarkupSink::Layout& layout) const {
        empty(out, layout);
        close(out, layout, layout.depth, "ParameterInit");
    }

    SmartPtr<Node> element(std::string_view local) const {
        return Node::createNamed(local, caps_.frameworkPrefix(), framework_);
    }
    SmartPtr<Node> optionNode(const OptionMap& o) const {
        SmartPtr<Node> option = element("Option");
        option->setAttribute("name", o.name);
        for (const ScoredValue& v : o.scored) {
            SmartPtr<Node> scored = element("ScoredProperty");
            scored->setAttribute("name", v.name);
            if (v.parameterRef) {
                SmartPtr<Node> ref = element("ParameterRef");
                ref->setAttribute("name", v.text);
                scored->appendChild(std::move(ref));
            } else {
                scored->appendChild(valueNode(v.valueType, v.text));
            }
            option->appendChild(std::move(scored));
        }
        return option;
    }
    SmartPtr<Node> valueNode(const std::string& type, const std::string& text) const {
        SmartPtr<Node> v = element("Value");
        v->setAttribute(instancePrefix_ + ":type", type, kInstanceNamespace);
        v->setText(text);
        return v;
    }

private:
    static void line(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth) {
        // Without indenting nothing is written, so the markup stays on one line. With two spaces
        // as indentText, depth 2 gives a line break and four spaces.
        if (!layout.indent) return;
        out += '\n';
        for (std::size_t i = 0; i < depth; ++i) out += layout.indentText;
    }
    void tag(std::string& out, std::string_view local) const {
        const std::string& prefix = caps_.frameworkPrefix();
        out += prefix;
        out += ':';
        out += local;
    }
    // "<psf:Local name="..."" without the end of the start tag.
    void open(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth, std::string_view local,
              const std::string& name) const {
        // The start tag is left open so that the caller can end it with '>' or with empty(),
        // depending on what follows.
        line(out, layout, depth);
        out += '<';
        tag(out, local);
        out += " name=\"";
        Quil::Dom::appendEscapedAttribute(out, name);
        out += '"';
    }
    static void empty(std::string& out, const Quil::Dom::MarkupSink::Layout& layout) {
        out += layout.indent ? " />" : "/>";
    }
    void close(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth,
               std::string_view local) const {
        // Puts the end tag on a line of its own, which suits elements that hold elements.
        // valueMarkup() writes its end tag directly, because a line break there would become part
        // of the value.
        line(out, layout, depth);
        out += "</";
        tag(out, local);
        out += '>';
    }
    void valueMarkup(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth,
                     const std::string& type, const std::string& text) const {
        line(out, layout, depth);
        out += '<';
        tag(out, "Value");
        out += ' ';
        out += instancePrefix_;
        out += ":type=\"";
        Quil::Dom::appendEscapedAttribute(out, type);
        out += '"';
        if (text.empty()) {
            empty(out, layout);
            return;
        }
        out += '>';
        Quil::Dom::appendEscapedText(out, text);
        out += "</";
        tag(out, "Value");
        out += '>';
    }

    const Capabilities& caps_;
    const std::string& framework_;
    const std::string& instance_;
    std::string instancePrefix_;
};

// A feature's option, or a parameter's value: the one child of an entry.
class EntryChildren : public ChildSource {
public:
    EntryChildren(SmartPtr<const Capabilities> caps, const TicketEntry* entry, SmartPtr<const ChildSource> owner)
        : caps_(std::move(caps)), entry_(entry), owner_(std::move(owner)) {}
    ~EntryChildren() override = default;

    std::size_t count() const override { return 1; }
    SmartPtr<Node> make(std::size_t) const override {
        const Writing w(*caps_);
        return entry_->feature ? w.optionNode(*entry_->option) : w.valueNode(entry_->parameter->typeName, entry_->value);
    }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        // Answers without building the child. A parameter's Value has no name, so just an option
        // can match, and a search from 1 on is past the only child.
        if (from > 0 || attribute != "name" || !entry_->feature) return npos;
        return entry_->option->name == value ? 0 : npos;
    }
    void replay(ContentSink& sink, std::size_t first) const override {
        if (first > 0) return;
        const Writing w(*caps_);
        if (entry_->feature) w.option(sink, *entry_->option);
        else w.value(sink, entry_->parameter->typeName, entry_->value);
    }

private:
    SmartPtr<const Capabilities> caps_;
    // Valid while the owner's list is neither freed nor reallocated. owner_ prevents the first;
    // its reference also lifts the owner's count above 1, which keeps mergeFeature from inserting
    // into the list.
    const TicketEntry* entry_;
    SmartPtr<const ChildSource> owner_;  // keeps the entry
};

// The ticket's features and parameters as a list of entries, from which nodes, search results or
// output come without the others being built.
class TicketChildren : public ChildSource {
public:
    TicketChildren(SmartPtr<const Capabilities> caps, std::vector<TicketEntry> entries)
        : caps_(std::move(caps)), entries_(std::move(entries)) {}
    ~TicketChildren() override = default;

    std::size_t count() const override { return entries_.size(); }
    SmartPtr<Node> make(std::size_t index) const override {
        const TicketEntry& e = entries_[index];
        // Cloned, because the entry's node stays with the list and may also be among the kept
        // fragments.
        if (e.node) return e.node->clone();
        const Writing w(*caps_);
        SmartPtr<Node> n = w.element(e.feature ? "Feature" : "ParameterInit");
        n->setAttribute("name", e.feature ? e.feature->name : e.parameter->name);
        // The address of `e` is handed on, so the child source takes a reference to this object as
        // well. That needs an object already held by a SmartPtr, as the one made in writeTicket
        // is.
        SmartPtr<ChildSource> child(new EntryChildren(caps_, &e, SmartPtr<const ChildSource>(this)));
        if (!child) throw Quil::Exception("out of memory while writing a PrintTicket");
        n->setChildSource(std::move(child));
        return n;
    }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        for (std::size_t i = from; i < entries_.size(); ++i) {
            const TicketEntry& e = entries_[i];
            if (e.node) {
                const Quil::Dom::Attribute* a = e.node->findAttribute(attribute);
                if (a && a->toString() == value) return i;
            } else if (attribute == "name" && (e.feature ? e.feature->name : e.parameter->name) == value) {
                return i;
            }
        }
        return npos;
    }
    void replay(ContentSink& sink, std::size_t first) const override {
        const Writing w(*caps_);
        // Written out by the serialiser: as markup, without an event per element.
        auto* markup = dynamic_cast<Quil::Dom::MarkupSink*>(&sink);
        Quil::Dom::MarkupSink::Layout layout;
        std::string text;
        for (std::size_t i = first; i < entries_.size(); ++i) {
            const TicketEntry& e = entries_[i];
            // A run of entries without nodes goes out as one piece of markup if the sink gives a
            // layout for these declarations; otherwise each entry goes out as events.
            if (!e.node && markup && markup->markupLayout(caps_->declarations(), layout)) {
                text.clear();
                text.reserve(entries_.size() * 120);
                caps_->withMarkup(layout.indent, layout.indentText, layout.depth, [&](Capabilities::Markup& m) {
                    // Moves the outer `i` along. With entries A, B, a merged M and C, this run
                    // covers A and B, M goes out through entry() below, and the next round starts
                    // at C.
                    for (; i < entries_.size() && !entries_[i].node; ++i) {
                        const TicketEntry& x = entries_[i];
                        if (x.feature) {
                            const std::size_t f = static_cast<std::size_t>(x.feature - caps_->features().data());
                            std::string& cached = m.features[f][static_cast<std::size_t>(x.option - x.feature->options.data())];
                            // Empty means not written yet, as finished markup has at least its
                            // tags. Later tickets with the same layout can reuse it, since an
                            // option's markup depends on nothing in the settings.
                            if (cached.empty()) w.markup(cached, x, layout);
                            text += cached;
                        } else {
                            const std::size_t p = static_cast<std::size_t>(x.parameter - caps_->parameters().data());
                            auto& around = m.parameters[p];
                            // Only the parts around the value are kept, as the value differs from
                            // ticket to ticket.
                            if (around.first.empty()) w.parameterMarkup(around.first, around.second, *x.parameter, layout);
                            text += around.first;
                            if (x.value.empty()) {
                                w.emptyParameterEnd(text, layout);
                            } else {
                                text += '>';
                                Quil::Dom::appendEscapedText(text, x.value);
                                text += around.second;
                            }
                        }
                    }
                });
                markup->markup(text);
                if (i == entries_.size()) break;
            }
            // Takes entries_[i] and not `e`, because `i` may have moved on in the run above.
            w.entry(sink, entries_[i]);
        }
    }

    const std::vector<TicketEntry>& entries() const { return entries_; }
    // Only while no one else holds the source (see Capabilities::mergeFeature).
    std::vector<TicketEntry>& entries() { return entries_; }

private:
    SmartPtr<const Capabilities> caps_;
    std::vector<TicketEntry> entries_;
};

}  // namespace

// Starts an empty cache for one layout and drops the one before. It is sized in full before it
// replaces markup_, so a failed allocation leaves the old cache in place.
void Capabilities::resetMarkup(bool indent, std::string_view indentText, std::size_t depth) const {
    auto m = std::make_unique<Markup>();
    m->indent = indent;
    m->indentText.assign(indentText);
    m->depth = depth;
    m->features.resize(features_.size());
    for (std::size_t i = 0; i < features_.size(); ++i) m->features[i].resize(features_[i].options.size());
    m->parameters.resize(parameters_.size());
    markup_ = std::move(m);
}

SmartPtr<Node> Capabilities::element(std::string_view localName) const {
    return Node::createNamed(localName, frameworkPrefix_, framework_);
}


void Capabilities::writeTicket(const Quil::Property& settings, Node& ticket) const {
    if (!ticket.isElement() || ticket.localName() != "PrintTicket") {
        throw Quil::Exception("a PrintTicket is written into a \"PrintTicket\" element, not \"" +
                              ticket.getQualifiedName() + "\"");
    }
    ticket.setName("PrintTicket", frameworkPrefix_, framework_);
    for (const auto& [prefix, ns] : declarations_) ticket.setAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, ns);
    ticket.setAttribute("version", "1");

    std::vector<TicketEntry> entries;
    entries.reserve(features_.size() + parameters_.size());
    InOrder<const Quil::Property> lookup(settings);
    for (const FeatureMap& f : features_) {
        const Quil::Property* v = lookup.find(f.setting);
        if (!v) continue;
        // A setting that is absent or whose value matches no option leaves the feature out of the
        // ticket, without an error.
        if (const OptionMap* o = f.optionForValue(v->text())) {
            entries.emplace_back();
            entries.back().feature = &f;
            entries.back().option = o;
        }
    }
    std::string text;
    lookup.restart();
    for (const ParameterMap& p : parameters_) {
        const Quil::Property* v = lookup.find(p.setting);
        if (!v || !p.admit(v->text(), text)) continue;
        entries.emplace_back();
        entries.back().parameter = &p;
        entries.back().value = std::move(text);
    }
    // The entries hold pointers into this object and copies of the values, so the ticket does not
    // depend on `settings` afterwards. Wrapping `this` counts a reference, so these Capabilities
    // have to be held by a SmartPtr themselves.
    SmartPtr<ChildSource> children(new TicketChildren(SmartPtr<const Capabilities>(this), std::move(entries)));
    if (!children) throw Quil::Exception("out of memory while writing a PrintTicket");
    ticket.setChildSource(std::move(children));
}

namespace {
// A qualified name's namespace and local name, prefixes resolved at `at`
// (and, for a node not placed yet, at `context`).
std::pair<std::string, std::string_view> expanded(std::string_view qname, const Node& at, const Node* context) {
    // The local name returned is a view into `qname`, which the caller must keep.
    std::string_view prefix, local;
    split(qname, prefix, local);
    return {namespaceAt(prefix, at, context), local};
}
}  // namespace

SmartPtr<Node> Capabilities::featureFromText(const std::string& text, const Node& root) const {
    // The same text can mean something else where prefixes are bound differently, so kept
    // fragments are used and added just when the root agrees with all the capabilities'
    // declarations.
    bool asDocument = true;
    for (const auto& [prefix, ns] : declarations_)
        if (root.lookupNamespace(prefix) != ns) asDocument = false;
    if (asDocument) {
        std::lock_guard<std::mutex> lock(markupGuard_);
        // A hit is returned without a copy, so the node is shared and must not be placed or
        // changed; mergeFeature clones it where needed.
        for (const auto& [kept, feature] : fragments_)
            if (kept == text) return feature;
    }
    // Parsed and checked without the lock, so others need not wait. Two threads may therefore both
    // parse and keep the same text; the search then finds the first.
    SmartPtr<Node> feature = Quil::Dom::parseFragment(text, &root);
    checkTicketFeature(*feature, root);
    if (asDocument) {
        constexpr std::size_t kKept = 8;
        std::lock_guard<std::mutex> lock(markupGuard_);
        // The list stays at eight at most: the one added first goes, however often it was used.
        if (fragments_.size() >= kKept) fragments_.erase(fragments_.begin());
        fragments_.emplace_back(text, feature);
    }
    return feature;
}

void Capabilities::mergeFeature(Node& root, SmartPtr<Node> feature) const {
    const std::string qname = feature->attributeText("name");
    const auto name = expanded(qname, *feature, &root);
    // The base conversion's own ticket, not yet looked at: the entry changes
    // in place of building the ticket's nodes.
    if (auto* source = dynamic_cast<const TicketChildren*>(root.pendingSource());
        source && root.builtChildCount() == 0 && source->refCount() == 1) {
        // Casting away const rests on the tests above: no child has been built, and with a count
        // of 1 no EntryChildren points into the list.
        auto& entries = const_cast<TicketChildren*>(source)->entries();
        // The list's size stands for no parameter found yet. Features F1 and F2 before parameter P
        // give 2, so a new feature lands between F2 and P.
        std::size_t before = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TicketEntry& e = entries[i];
            if (e.parameter) {
                if (before == entries.size()) before = i;
                continue;
            }
            const std::string& own = e.node ? e.node->attributeText("name") : e.feature->name;
            std::string_view prefix, local;
            split(own, prefix, local);
            if (local != name.second) continue;
            // A merged feature not placed yet takes what it does not declare from the root.
            const std::string ns = e.node ? namespaceAt(prefix, *e.node, &root) : root.lookupNamespace(prefix);
            if (ns != name.first) continue;
            // Clears feature and option, so the entry is a node alone but keeps its place in the
            // order.
            e = TicketEntry();
            // Not cloned even when the node is shared: replaying only reads it, and make() hands
            // out clones.
            e.node = std::move(feature);
            return;
        }
        TicketEntry e;
        e.node = std::move(feature);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(before), std::move(e));
        return;
    }
    const Node* before = nullptr;
    for (const auto& c : root.children()) {
        if (isFramework(*c, "Feature")) {
            const std::string own = c->attributeText("name");
            std::string_view prefix, local;
            split(own, prefix, local);
            // Names match by namespace and local name, so "k:A" and "psk:A" are one feature when
            // both prefixes stand for the same namespace.
            if (local == name.second && c->lookupNamespace(prefix) == name.first) {
                if (feature->refCount() > 1) feature = feature->clone();  // a kept one stays as it is
                // Taken as a pointer first, as inserting may shift the list that `c` refers into;
                // for the same reason the loop is left at once.
                Node* old = c.get();
                root.insertBefore(feature, old);
                root.removeChild(old);
                return;
            }
        }
        if (!before && isFramework(*c, "ParameterInit")) before = c.get();
    }
    // No feature of that name: the new one goes before the first parameter, and `before` is null
    // when there is none.
    if (feature->refCount() > 1) feature = feature->clone();
    root.insertBefore(feature, before);
}

}  // namespace PrintSchema
