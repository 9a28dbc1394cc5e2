#include "quil/dom/parser.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/strings.h"

#include "quil/dom/heap_blocks.h"

namespace Quil::Dom {

namespace {

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Prefix bindings in scope while a tree is walked: innermost last.
class Scope {
public:
    void push(std::string prefix, std::string_view ns) {
        bindings_.emplace_back(std::move(prefix), &detail::internNamespace(ns));
    }
    std::size_t mark() const { return bindings_.size(); }
    void popTo(std::size_t m) { bindings_.resize(m); }
    const std::string* find(std::string_view prefix) const {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->first == prefix) return it->second;
        }
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, const std::string*>> bindings_;
};

bool isDeclaration(std::string_view name, std::string& declared) {
    if (name == "xmlns") {
        declared.clear();
        return true;
    }
    if (name.size() > 6 && name.compare(0, 6, "xmlns:") == 0) {
        declared.assign(name.substr(6));
        return true;
    }
    return false;
}

void lineAndColumn(std::string_view text, std::ptrdiff_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    const std::size_t end = offset < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

ParseError errorAt(std::string_view text, std::ptrdiff_t offset, const std::string& what) {
    std::size_t line, column;
    lineAndColumn(text, offset, line, column);
    std::ostringstream msg;
    msg << "malformed XML at line " << line << ", column " << column << ": " << what;
    return ParseError(msg.str(), line, column);
}

bool blank(const char* s) {
    for (; *s; ++s) {
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    }
    return true;
}

class Builder {
public:
    Builder(bool namespaces, const Node* context, std::string_view text)
        : namespaces_(namespaces), context_(context), text_(text) {}

    SmartPtr<Node> build(const pugi::xml_node& element, std::size_t depth) {
        if (depth > kMaxDepth) {
            throw errorAt(text_, element.offset_debug(),
                          "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        const std::size_t mark = scope_.mark();
        std::string declared;
        if (namespaces_) {
            for (const pugi::xml_attribute& a : element.attributes()) {
                if (isDeclaration(a.name(), declared)) scope_.push(declared, a.value());
            }
        }
        checkName(element.name(), element);
        std::string prefix, local;
        splitQualifiedName(element.name(), prefix, local);
        SmartPtr<Node> node(new Node(std::move(local), prefix, resolve(prefix, true)));
        if (!node) throw DomError("out of memory while reading a document");
        for (const pugi::xml_attribute& a : element.attributes()) {
            checkName(a.name(), element);
            std::string ap, al;
            splitQualifiedName(a.name(), ap, al);
            std::string_view ns;
            if (!ap.empty() && ap != "xmlns") ns = resolve(ap, false);
            node->setAttribute(a.name(), a.value(), ns);
        }
        for (const pugi::xml_node& c : element.children()) {
            switch (c.type()) {
                case pugi::node_element:
                    node->appendChild(build(c, depth + 1));
                    break;
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    node->appendChild(Node::createText(c.value()));
                    break;
                default:
                    break;
            }
        }
        scope_.popTo(mark);
        return node;
    }

private:
    // With namespaces a name is a local name with at most one prefix.
    void checkName(std::string_view name, const pugi::xml_node& at) const {
        if (!namespaces_) return;
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) return;
        if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos) {
            throw errorAt(text_, at.offset_debug(), "\"" + std::string(name) + "\" is not a prefixed name");
        }
    }

    std::string_view resolve(const std::string& prefix, bool element) {
        if (!namespaces_) return {};
        if (prefix == "xml") return kXmlNamespace;
        // An unprefixed attribute belongs to no namespace.
        if (prefix.empty() && !element) return {};
        if (const std::string* ns = scope_.find(prefix)) return *ns;
        if (context_) return detail::internNamespace(context_->lookupNamespace(prefix));
        return {};
    }

    bool namespaces_;
    const Node* context_;
    std::string_view text_;
    Scope scope_;
};

// A parsed document in one flat form: every element and text of the text,
// its names split and its namespaces resolved, read from pugixml in one
// pass (which also checks nesting depth and names); nodes are made from it
// when first needed, and events replayed from it without making any.
class ParsedDocument : public RefCount {
public:
    struct Item {
        std::string_view prefix, local;  // a text item's text is in local
        const std::string* ns = nullptr;
        std::uint32_t firstAttribute = 0, attributes = 0;
        std::uint32_t firstChild = 0, children = 0;  // into `childList`
        bool text = false;
    };

    ParsedDocument() {
#if !defined(QUIL_DOM_HEAP_BLOCKS)
        // The lists of the last document read on this thread are used again.
        Spare& spare = spareLists();
        items.swap(spare.items);
        attributes.swap(spare.attributes);
        childList.swap(spare.childList);
#endif
    }
    ~ParsedDocument() override {
#if !defined(QUIL_DOM_HEAP_BLOCKS)
        Spare& spare = spareLists();
        if (items.capacity() > spare.items.capacity()) {
            items.clear();
            attributes.clear();
            childList.clear();
            items.swap(spare.items);
            attributes.swap(spare.attributes);
            childList.swap(spare.childList);
        }
#endif
    }
    static void* operator new(std::size_t size) noexcept { return detail::allocateSmall(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::releaseSmall(p, size); }

    pugi::xml_document doc;
    bool namespaces = true;
    std::vector<Item> items;
    std::vector<AttributeView> attributes;
    // An attribute's qualified name as written: its prefix and local name
    // are the two parts of one text.
    static std::string_view qualified(const AttributeView& a) {
        if (a.prefix.empty()) return a.name;
        return std::string_view(a.prefix.data(), a.prefix.size() + 1 + a.name.size());
    }
    std::vector<std::uint32_t> childList;

    // Reads the tree below `root`; raises ParseError at the first element
    // nested too deeply or with a malformed name.
    std::uint32_t read(const pugi::xml_node& root, std::string_view text) {
        text_ = text;
        // About one element or text a few dozen bytes of text.
        const std::size_t guess = text.size() / 24 + 8;
        items.reserve(guess);
        attributes.reserve(guess);
        childList.reserve(guess);
        pending_.reserve(64);
        open_.reserve(16);
        const std::uint32_t index = element(root, 1);
        open(root, index);
        // pugixml walks the rest in document order; the levels it reports
        // tell where each node belongs.
        Walker walker(*this);
        pugi::xml_node r = root;
        r.traverse(walker);
        while (!open_.empty()) close();
        return index;
    }

    SmartPtr<Node> makeNode(std::uint32_t index);
    void emit(std::uint32_t index, ContentSink& sink) const {
        const Item& it = items[index];
        if (it.text) {
            sink.text(it.local);
            return;
        }
        sink.startElement(it.prefix, it.local, *it.ns, attributes.data() + it.firstAttribute, it.attributes);
        for (std::uint32_t i = 0; i < it.children; ++i) emit(childList[it.firstChild + i], sink);
        sink.endElement();
    }

private:
    struct Open {
        std::uint32_t item;
        std::size_t childBase;
        std::size_t scopeMark;
    };
    class Walker : public pugi::xml_tree_walker {
    public:
        explicit Walker(ParsedDocument& doc) : doc_(doc) {}
        bool for_each(pugi::xml_node& node) override {
            // The root is open at level 1; its children come at depth 0.
            const std::size_t level = static_cast<std::size_t>(depth()) + 1;
            while (doc_.open_.size() > level) doc_.close();
            switch (node.type()) {
                case pugi::node_element: {
                    const std::uint32_t index = doc_.element(node, level + 1);
                    doc_.pending_.push_back(index);
                    doc_.open(node, index);
                    break;
                }
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    doc_.pending_.push_back(doc_.textItem(node.value()));
                    break;
                default:
                    break;
            }
            return true;
        }

    private:
        ParsedDocument& doc_;
    };

    std::uint32_t textItem(const char* text) {
        const std::uint32_t index = static_cast<std::uint32_t>(items.size());
        Item t;
        t.text = true;
        t.local = text;
        t.ns = &none();
        items.push_back(t);
        return index;
    }

    void close() {
        const Open o = open_.back();
        open_.pop_back();
        Item& it = items[o.item];
        it.firstChild = static_cast<std::uint32_t>(childList.size());
        it.children = static_cast<std::uint32_t>(pending_.size() - o.childBase);
        childList.insert(childList.end(), pending_.begin() + static_cast<std::ptrdiff_t>(o.childBase), pending_.end());
        pending_.resize(o.childBase);
        scope_.resize(o.scopeMark);
    }

    const std::string& resolve(std::string_view prefix, bool element) const {
        static const std::string& xml = detail::internNamespace(kXmlNamespace);
        if (!namespaces) return none();
        if (same(prefix, "xml")) return xml;
        // An unprefixed attribute belongs to no namespace.
        if (prefix.empty() && !element) return none();
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (same(it->first, prefix)) return *it->second;
        return none();
    }
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    [[noreturn]] void badName(const pugi::xml_node& at, std::string_view name) const {
        throw errorAt(text_, at.offset_debug(), "\"" + std::string(name) + "\" is not a prefixed name");
    }
    // A name read once into its prefix and local part; false unless it is a
    // local name with at most one prefix (what namespaces allow).
    static bool split(const char* s, std::string_view& prefix, std::string_view& local) {
        std::size_t i = 0, colon = 0, colons = 0;
        for (; s[i]; ++i) {
            if (s[i] == ':') {
                if (colons++ == 0) colon = i;
            }
        }
        if (colons == 0) {
            prefix = std::string_view();
            local = std::string_view(s, i);
            return true;
        }
        prefix = std::string_view(s, colon);
        local = std::string_view(s + colon + 1, i - colon - 1);
        return colons == 1 && colon != 0 && colon + 1 != i;
    }
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // Children to come go to this element, the text kept as its value first.
    void open(const pugi::xml_node& e, std::uint32_t index) {
        open_.push_back({index, pending_.size(), openingMark_});
        if (const char* embedded = e.value(); *embedded) pending_.push_back(textItem(embedded));
    }

    // Makes the element's item; its declarations are in scope until it closes.
    std::uint32_t element(const pugi::xml_node& e, std::size_t depth) {
        if (depth > kMaxDepth) {
            throw errorAt(text_, e.offset_debug(), "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        const std::uint32_t index = static_cast<std::uint32_t>(items.size());
        {
            // Written in place: the names' parts go straight into the item.
            Item& it = items.emplace_back();
            if (!split(e.name(), it.prefix, it.local) && namespaces) badName(e, e.name());
        }
        const std::size_t mark = scope_.size();
        const std::uint32_t firstAttribute = static_cast<std::uint32_t>(attributes.size());
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
            AttributeView& v = attributes.emplace_back();
            const char* an = a.name();
            if (!split(an, v.prefix, v.name) && namespaces) badName(e, an);
            v.value = a.value();
            if (namespaces && an[0] == 'x') {
                if (same(v.prefix, "xmlns")) scope_.emplace_back(v.name, &detail::internNamespace(v.value));
                else if (v.prefix.empty() && same(v.name, "xmlns"))
                    scope_.emplace_back(std::string_view(), &detail::internNamespace(v.value));
            }
        }
        const std::uint32_t count = static_cast<std::uint32_t>(attributes.size()) - firstAttribute;
        for (std::uint32_t i = firstAttribute; i < firstAttribute + count; ++i) {
            AttributeView& v = attributes[i];
            v.ns = (!v.prefix.empty() && !same(v.prefix, "xmlns")) ? &resolve(v.prefix, false) : &none();
        }
        {
            Item& it = items[index];
            it.ns = &resolve(it.prefix, true);
            it.firstAttribute = firstAttribute;
            it.attributes = count;
        }
        openingMark_ = mark;
        return index;
    }

    struct Spare {
        std::vector<Item> items;
        std::vector<AttributeView> attributes;
        std::vector<std::uint32_t> childList;
    };
    // Kept for the thread's life, like the node pool: documents may be
    // dropped as the thread ends.
    static Spare& spareLists() {
        thread_local Spare* spare = new Spare();
        return *spare;
    }

    std::string_view text_;
    std::vector<std::pair<std::string_view, const std::string*>> scope_;
    std::vector<std::uint32_t> pending_;
    std::vector<Open> open_;
    std::size_t openingMark_ = 0;
};

// The children of one element of a parsed document, made when first needed.
class ParsedChildren : public ChildSource {
public:
    ParsedChildren(SmartPtr<ParsedDocument> doc, std::uint32_t element) : doc_(std::move(doc)), element_(element) {}
    ~ParsedChildren() override = default;

    std::size_t count() const override { return doc_->items[element_].children; }
    SmartPtr<Node> make(std::size_t index) const override { return doc_->makeNode(child(index)); }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        const std::size_t n = count();
        for (std::size_t i = from; i < n; ++i) {
            const ParsedDocument::Item& it = doc_->items[child(i)];
            if (it.text) continue;
            for (std::uint32_t a = it.firstAttribute; a < it.firstAttribute + it.attributes; ++a) {
                const AttributeView& v = doc_->attributes[a];
                // The value's length tells most apart before any name is compared.
                if (v.value.size() != value.size() && v.name.size() + (v.prefix.empty() ? 0 : v.prefix.size() + 1) ==
                                                          attribute.size()) {
                    if (ParsedDocument::qualified(v) == attribute) break;
                    continue;
                }
                if (ParsedDocument::qualified(v) == attribute) {
                    if (v.value == value) return i;
                    break;
                }
            }
        }
        return npos;
    }
    void replay(ContentSink& sink, std::size_t first) const override {
        const std::size_t n = count();
        for (std::size_t i = first; i < n; ++i) doc_->emit(child(i), sink);
    }

private:
    std::uint32_t child(std::size_t i) const {
        return doc_->childList[doc_->items[element_].firstChild + static_cast<std::uint32_t>(i)];
    }

    SmartPtr<ParsedDocument> doc_;
    std::uint32_t element_;
};

SmartPtr<Node> ParsedDocument::makeNode(std::uint32_t index) {
    const Item& it = items[index];
    if (it.text) return Node::createText(std::string(it.local));
    SmartPtr<Node> node = Node::createNamed(it.local, it.prefix, *it.ns);
    for (std::uint32_t a = it.firstAttribute; a < it.firstAttribute + it.attributes; ++a) {
        node->setAttribute(qualified(attributes[a]), std::string(attributes[a].value), *attributes[a].ns);
    }
    if (it.children) {
        SmartPtr<ChildSource> children(new ParsedChildren(SmartPtr<ParsedDocument>(this), index));
        if (!children) throw DomError("out of memory while reading a document");
        node->setChildSource(std::move(children));
    }
    return node;
}

SmartPtr<Node> parseText(std::string_view text, bool namespaces, const Node* context, pugi::xml_encoding encoding) {
    SmartPtr<ParsedDocument> parsed(new ParsedDocument());
    if (!parsed) throw DomError("out of memory while reading a document");
    parsed->namespaces = namespaces;
    pugi::xml_document& doc = parsed->doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single |
                            // A document's text before an element's first child is kept as the
                            // element's value (read back as that first child): fewer nodes.
                            (context ? 0u : pugi::parse_embed_pcdata),
                        encoding);
    if (!result) throw errorAt(text, result.offset, result.description());
    pugi::xml_node root;
    for (const pugi::xml_node& c : doc.children()) {
        if (c.type() == pugi::node_element) {
            if (root) throw errorAt(text, c.offset_debug(), "more than one root element");
            root = c;
        } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !blank(c.value())) {
            throw errorAt(text, c.offset_debug(), "text outside the root element");
        }
    }
    if (!root) throw errorAt(text, static_cast<std::ptrdiff_t>(text.size()), "no root element");
    if (context) {
        // A fragment takes prefixes from the node it goes into: made at once,
        // while that node is at hand.
        Builder builder(namespaces, context, text);
        return builder.build(root, 1);
    }
    return parsed->makeNode(parsed->read(root, text));
}

}  // namespace

ParseError::ParseError(const std::string& message, std::size_t line, std::size_t column)
    : DomError(message), line_(line), column_(column) {}
ParseError::~ParseError() = default;

DocumentParser::DocumentParser(int flags) : flags_(flags) {}
DocumentParser::~DocumentParser() = default;

bool DocumentParser::parse(BackingStore& store, long long length) {
    const std::size_t left = store.size() - store.tell();
    const std::size_t n = length < 0 ? left : std::min<std::size_t>(static_cast<std::size_t>(length), left);
    const std::string bytes = store.readText(n);
    root_ = nullptr;
    error_.clear();
    try {
        root_ = parseText(bytes, (flags_ & kNamespaces) != 0, nullptr, pugi::encoding_auto);
        return true;
    } catch (const DomError& e) {
        error_ = e.message();
        return false;
    }
}

bool DocumentParser::parse(std::string_view text) {
    root_ = nullptr;
    error_.clear();
    try {
        root_ = parseText(text, (flags_ & kNamespaces) != 0, nullptr, pugi::encoding_utf8);
        return true;
    } catch (const DomError& e) {
        error_ = e.message();
        return false;
    }
}

bool DocumentParser::parse(std::wstring_view text) { return parse(std::string_view(narrow(text))); }

SmartPtr<Node> parseDocument(std::string_view text, int flags) {
    return parseText(text, (flags & DocumentParser::kNamespaces) != 0, nullptr, pugi::encoding_utf8);
}

SmartPtr<Node> parseDocument(std::wstring_view text, int flags) {
    const std::string utf8 = narrow(text);
    return parseDocument(std::string_view(utf8), flags);
}

SmartPtr<Node> parseFragment(std::string_view text, const Node* context) {
    return parseText(text, true, context, pugi::encoding_utf8);
}

}  // namespace Quil::Dom
