#include "quil/dom/parser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/strings.h"

namespace Quil::Dom {

namespace {

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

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

// The refusals pugixml does not make, looked for in the text itself before
// it is read: a zero byte (the text would end early), and a character
// reference to no character (zero, a surrogate, past U+10FFFF), which
// pugixml would write out as bytes that are no UTF-8 text or that cut the
// text short. References only count where pugixml decodes them: not in
// comments, CDATA sections or processing instructions.
void checkCharacters(std::string_view text) {
    if (const void* zero = std::memchr(text.data(), 0, text.size()))
        throw errorAt(text, static_cast<const char*>(zero) - text.data(), "a zero byte in the text");
    if (text.find("&#") == std::string_view::npos) return;
    const std::size_t n = text.size();
    auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t at = text.find(end, from);
        return at == std::string_view::npos ? n : at + end.size();
    };
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '<') {
            const std::string_view rest = text.substr(i);
            if (rest.starts_with("<!--")) i = skipTo(i + 4, "-->");
            else if (rest.starts_with("<![CDATA[")) i = skipTo(i + 9, "]]>");
            else if (rest.starts_with("<?")) i = skipTo(i + 2, "?>");
            else ++i;
            continue;
        }
        if (c != '&' || i + 1 >= n || text[i + 1] != '#') {
            ++i;
            continue;
        }
        std::size_t s = i + 2;
        const bool hex = s < n && text[s] == 'x';
        if (hex) ++s;
        std::uint32_t value = 0;
        bool any = false, tooBig = false;
        for (; s < n; ++s) {
            int d;
            const char h = static_cast<char>(text[s] | ' ');
            if (text[s] >= '0' && text[s] <= '9') d = text[s] - '0';
            else if (hex && h >= 'a' && h <= 'f') d = h - 'a' + 10;
            else break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            tooBig = tooBig || value > 0x10FFFF;
            any = true;
        }
        if (any && s < n && text[s] == ';' && (value == 0 || tooBig || (value >= 0xD800 && value <= 0xDFFF))) {
            throw errorAt(text, static_cast<std::ptrdiff_t>(i),
                          "\"" + std::string(text.substr(i, std::min<std::size_t>(s + 1 - i, 16))) +
                              "\" is no character XML can hold");
        }
        i = s;
    }
}

// In a text of another encoding, a character of code zero: units of four
// bytes (UTF-32), of two (UTF-16) or single bytes, told by the byte order
// mark or by where the zero bytes of the first "<" lie.
void checkZeroUnits(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    std::size_t unit = 1;
    if ((at(0) == 0 && at(1) == 0) || (at(2) == 0 && at(3) == 0 && at(0) != 0)) unit = 4;
    else if (at(0) == 0 || at(1) == 0 || (at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE)) unit = 2;
    for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) {
        if (bytes.substr(i, unit).find_first_not_of('\0') == std::string_view::npos)
            throw errorAt(std::string_view(), 0, unit == 1 ? "a zero byte in the text" : "a character of code zero in the text");
    }
}

// A parsed document: pugixml's tree of the text, and over it one flat form
// of every element and text in document order, names split and namespaces
// resolved, made in one walk; nodes are made from it when first needed, and
// events replayed from it without making any. An element's first child is
// the item after it, and each child names the next, so the walk lists no
// children. Names, values and texts are views into pugixml's tree, which
// the document keeps.
class ParsedDocument : public RefCount {
public:
    struct Item {
        std::string_view prefix, local;  // a text item's text is in local
        const std::string* ns = nullptr;
        std::uint32_t firstAttribute = 0, attributes = 0;
        std::uint32_t children = 0;  // the first is the next item
        std::uint32_t next = 0;      // the next sibling's item; 0: none
        bool text = false;
    };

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

    // Reads `bytes` (UTF-8 unless `encoding` says otherwise) and returns the
    // root element's item. Prefixes the text does not declare are looked up
    // at `context` when given. Raises ParseError at the first fault.
    std::uint32_t read(std::string_view bytes, pugi::xml_encoding encoding, const Node* context);

    SmartPtr<Node> makeNode(std::uint32_t index);
    void emit(std::uint32_t index, ContentSink& sink) const {
        const Item& it = items[index];
        if (it.text) {
            sink.text(it.local);
            return;
        }
        sink.startElement(it.prefix, it.local, *it.ns, attributes.data() + it.firstAttribute, it.attributes);
        for (std::uint32_t c = index + 1, i = 0; i < it.children; ++i, c = items[c].next) emit(c, sink);
        sink.endElement();
    }

private:
    // A binding of a prefix, and the binding of the same prefix it hides
    // (-1: none), for putting the index back when it goes out of scope.
    struct Binding {
        std::string_view prefix;
        const std::string* ns;
        std::ptrdiff_t hides;
    };
    // Most documents bind a handful of prefixes: looked up from the
    // innermost. Past this many an index by prefix keeps lookups constant.
    static constexpr std::size_t kScanned = 16;
    // Past this many attributes on one element, repeats are found by a set.
    static constexpr std::uint32_t kCompared = 16;

    [[noreturn]] void fail(const pugi::xml_node& at, const std::string& what) const {
        throw errorAt(text_, at.offset_debug(), what);
    }

    std::uint32_t textItem(const char* text) {
        const std::uint32_t index = static_cast<std::uint32_t>(items.size());
        Item& t = items.emplace_back();
        t.text = true;
        t.local = text;
        t.ns = &none();
        return index;
    }

    std::uint32_t element(const pugi::xml_node& e, std::size_t depth);

    void bind(std::string_view prefix, std::string_view ns) {
        Binding b{prefix, &detail::internNamespace(ns), -1};
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(scope_.size());
        if (indexed_) {
            auto [it, fresh] = latest_.try_emplace(prefix, at);
            if (!fresh) {
                b.hides = it->second;
                it->second = at;
            }
        }
        scope_.push_back(b);
        ++generation_;
        if (!indexed_ && scope_.size() > kScanned) {
            indexed_ = true;
            for (std::size_t i = 0; i < scope_.size(); ++i) {
                auto [it, fresh] = latest_.try_emplace(scope_[i].prefix, static_cast<std::ptrdiff_t>(i));
                if (!fresh) {
                    scope_[i].hides = it->second;
                    it->second = static_cast<std::ptrdiff_t>(i);
                }
            }
        }
    }
    void unbindTo(std::size_t mark) {
        if (indexed_) {
            for (std::size_t i = scope_.size(); i-- > mark;) {
                if (scope_[i].hides < 0) latest_.erase(scope_[i].prefix);
                else latest_[scope_[i].prefix] = scope_[i].hides;
            }
        }
        if (scope_.size() != mark) ++generation_;
        scope_.resize(mark);
    }
    const std::string* bound(std::string_view prefix) const {
        if (indexed_) {
            const auto it = latest_.find(prefix);
            return it == latest_.end() ? nullptr : scope_[static_cast<std::size_t>(it->second)].ns;
        }
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (it->prefix == prefix) return it->ns;
        return nullptr;
    }
    const std::string& resolve(std::string_view prefix, bool element) {
        if (!namespaces) return none();
        // An unprefixed attribute belongs to no namespace.
        if (prefix.empty() && !element) return none();
        // Most names of a document share a handful of prefixes: the last few
        // answers are kept while the bindings stay as they are.
        for (const Resolved& r : recent_) {
            if (r.ns && r.generation == generation_ && sameShort(r.prefix, prefix)) return *r.ns;
        }
        static const std::string& xml = detail::internNamespace(kXmlNamespace);
        const std::string* ns;
        if (prefix == "xml") ns = &xml;
        else if (const std::string* b = bound(prefix)) ns = b;
        else if (context_) ns = &detail::internNamespace(context_->lookupNamespace(prefix));
        else ns = &none();
        recent_[nextRecent_] = {prefix, ns, generation_};
        nextRecent_ = (nextRecent_ + 1) % recent_.size();
        return *ns;
    }
    // Prefixes are a few bytes long: compared in place, not by a library call.
    static bool sameShort(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    // A name read once into its prefix and local part; false unless it is a
    // local name with at most one prefix (what namespaces allow). A name
    // that is none is then kept whole.
    static bool split(const char* s, std::string_view& prefix, std::string_view& local) {
        // The library's own scans: a name is measured and searched far
        // faster than a loop over its bytes would.
        const std::size_t n = std::strlen(s);
        const char* colon = static_cast<const char*>(std::memchr(s, ':', n));
        if (!colon) {
            prefix = std::string_view();
            local = std::string_view(s, n);
            return true;
        }
        const std::size_t at = static_cast<std::size_t>(colon - s);
        const bool one = !std::memchr(colon + 1, ':', n - at - 1);
        if (one && at != 0 && at + 1 != n) {
            prefix = std::string_view(s, at);
            local = std::string_view(colon + 1, n - at - 1);
            return true;
        }
        prefix = std::string_view();
        local = std::string_view(s, n);
        return false;
    }
    void checkRepeats(const pugi::xml_node& e, std::uint32_t first, std::uint32_t count);

    std::string_view text_;
    const Node* context_ = nullptr;
    std::vector<Binding> scope_;
    std::unordered_map<std::string_view, std::ptrdiff_t> latest_;
    bool indexed_ = false;
    std::uint64_t generation_ = 0;  // changes with every binding made or dropped
    struct Resolved {
        std::string_view prefix;
        const std::string* ns = nullptr;
        std::uint64_t generation = 0;
    };
    std::array<Resolved, 4> recent_{};
    std::size_t nextRecent_ = 0;
};

void ParsedDocument::checkRepeats(const pugi::xml_node& e, std::uint32_t first, std::uint32_t count) {
    auto repeated = [&](std::string_view name) {
        fail(e, "attribute \"" + std::string(name) + "\" given twice");
    };
    if (count <= kCompared) {
        for (std::uint32_t i = first + 1; i < first + count; ++i) {
            const std::string_view name = qualified(attributes[i]);
            for (std::uint32_t j = first; j < i; ++j)
                if (qualified(attributes[j]) == name) repeated(name);
        }
        return;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (std::uint32_t i = first; i < first + count; ++i) {
        if (!seen.insert(qualified(attributes[i])).second) repeated(qualified(attributes[i]));
    }
}

// Makes the element's item and those of everything below it; its
// declarations are in scope while its content is read.
std::uint32_t ParsedDocument::element(const pugi::xml_node& e, std::size_t depth) {
    if (depth > kMaxDepth) fail(e, "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::uint32_t index = static_cast<std::uint32_t>(items.size());
    {
        // Written in place: the names' parts go straight into the item.
        Item& it = items.emplace_back();
        if (!split(e.name(), it.prefix, it.local) && namespaces)
            fail(e, "\"" + std::string(e.name()) + "\" is not a prefixed name");
    }
    const std::size_t mark = scope_.size();
    const std::uint32_t first = static_cast<std::uint32_t>(attributes.size());
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        AttributeView& v = attributes.emplace_back();
        const char* an = a.name();
        if (!split(an, v.prefix, v.name) && namespaces)
            fail(e, "\"" + std::string(an) + "\" is not a prefixed name");
        v.value = a.value();
        v.ns = &none();
        if (namespaces && an[0] == 'x') {
            if (v.prefix == "xmlns") bind(v.name, v.value);
            else if (v.prefix.empty() && v.name == "xmlns") bind(std::string_view(), v.value);
        }
    }
    const std::uint32_t count = static_cast<std::uint32_t>(attributes.size()) - first;
    // Most elements hold one attribute or none: nothing to compare.
    if (count > 1) checkRepeats(e, first, count);
    // Declarations anywhere in the tag bind its names.
    for (std::uint32_t i = first; i < first + count; ++i) {
        AttributeView& v = attributes[i];
        if (!v.prefix.empty() && v.prefix != "xmlns") v.ns = &resolve(v.prefix, false);
    }
    {
        Item& it = items[index];
        it.ns = &resolve(it.prefix, true);
        it.firstAttribute = first;
        it.attributes = count;
    }
    std::uint32_t children = 0, last = 0;
    auto add = [&](std::uint32_t child) {
        if (children++) items[last].next = child;
        last = child;
    };
    // The text before the first child, kept by pugixml as the element's value.
    if (const char* embedded = e.value(); *embedded) add(textItem(embedded));
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
            case pugi::node_element: add(element(c, depth + 1)); break;
            case pugi::node_pcdata:
            case pugi::node_cdata: add(textItem(c.value())); break;
            default: break;
        }
    }
    items[index].children = children;
    if (scope_.size() != mark) unbindTo(mark);
    return index;
}

std::uint32_t ParsedDocument::read(std::string_view bytes, pugi::xml_encoding encoding, const Node* context) {
    text_ = encoding == pugi::encoding_utf8 ? bytes : std::string_view();
    context_ = context;
    if (encoding == pugi::encoding_utf8) checkCharacters(bytes);
    else checkZeroUnits(bytes);
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(),
                        pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single |
                            // The text before an element's first child is kept as the
                            // element's value (read back as that first child): fewer nodes.
                            pugi::parse_embed_pcdata,
                        encoding);
    if (!result) {
        if (encoding == pugi::encoding_utf8) throw errorAt(bytes, result.offset, result.description());
        throw errorAt(std::string_view(), 0, std::string("in its encoding: ") + result.description());
    }
    pugi::xml_node root;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            if (root) fail(c, "more than one root element");
            root = c;
        } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !blank(c.value())) {
            fail(c, "text outside the root element");
        }
    }
    if (!root) throw errorAt(text_, static_cast<std::ptrdiff_t>(text_.size()), "no root element");
    // About one element or text a few dozen bytes of text.
    const std::size_t guess = bytes.size() / 24 + 8;
    items.reserve(guess);
    attributes.reserve(guess);
    return element(root, 1);
}

// The children of one element of a parsed document, made when first needed.
// Their items are listed when the element's node is made, so that any child
// is found at once.
class ParsedChildren : public ChildSource {
public:
    ParsedChildren(SmartPtr<ParsedDocument> doc, std::uint32_t element) : doc_(std::move(doc)) {
        const std::uint32_t n = doc_->items[element].children;
        children_.reserve(n);
        for (std::uint32_t c = element + 1, i = 0; i < n; ++i, c = doc_->items[c].next) children_.push_back(c);
    }
    ~ParsedChildren() override = default;

    std::size_t count() const override { return children_.size(); }
    SmartPtr<Node> make(std::size_t index) const override { return doc_->makeNode(child(index)); }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        const std::size_t n = count();
        for (std::size_t i = from; i < n; ++i) {
            const ParsedDocument::Item& it = doc_->items[child(i)];
            if (it.text) continue;
            for (std::uint32_t a = it.firstAttribute; a < it.firstAttribute + it.attributes; ++a) {
                const AttributeView& v = doc_->attributes[a];
                // The value's length tells most apart before any name is
                // compared (an element holds an attribute once).
                if (v.value.size() != value.size()) continue;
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
    std::uint32_t child(std::size_t i) const { return children_[i]; }

    SmartPtr<ParsedDocument> doc_;
    std::vector<std::uint32_t> children_;
};

SmartPtr<Node> ParsedDocument::makeNode(std::uint32_t index) {
    const Item& it = items[index];
    if (it.text) return Node::createText(std::string(it.local));
    SmartPtr<Node> node = Node::createNamed(it.local, it.prefix, *it.ns);
    if (it.attributes) node->setAttributes(attributes.data() + it.firstAttribute, it.attributes);
    if (it.children) {
        SmartPtr<ChildSource> children(new ParsedChildren(SmartPtr<ParsedDocument>(this), index));
        if (!children) throw DomError("out of memory while reading a document");
        node->setChildSource(std::move(children));
    }
    return node;
}

SmartPtr<Node> parseText(std::string_view bytes, bool namespaces, const Node* context,
                         pugi::xml_encoding encoding = pugi::encoding_utf8) {
    SmartPtr<ParsedDocument> parsed(new ParsedDocument());
    if (!parsed) throw DomError("out of memory while reading a document");
    parsed->namespaces = namespaces;
    return parsed->makeNode(parsed->read(bytes, encoding, context));
}

// Bytes in an encoding other than UTF-8 (a byte order mark of UTF-16 or
// UTF-32, a declaration naming another encoding) are made UTF-8 by pugixml as it reads them.
bool otherEncoding(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
        if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE)) return true;
    }
    if (bytes.size() >= 4 && std::memchr(bytes.data(), 0, 4)) return true;
    if (bytes.substr(0, 5) != "<?xml") return false;
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return false;
    std::size_t q = declaration.find_first_of("\"'", at);
    if (q == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[q], q + 1);
    std::string name(declaration.substr(q + 1, end == std::string_view::npos ? 0 : end - q - 1));
    for (char& c : name) c = static_cast<char>(c | ' ');
    return name != "utf-8" && name != "utf8";
}

SmartPtr<Node> parseBytes(std::string_view bytes, bool namespaces) {
    return parseText(bytes, namespaces, nullptr, otherEncoding(bytes) ? pugi::encoding_auto : pugi::encoding_utf8);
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
        root_ = parseBytes(bytes, (flags_ & kNamespaces) != 0);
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
        root_ = parseText(text, (flags_ & kNamespaces) != 0, nullptr);
        return true;
    } catch (const DomError& e) {
        error_ = e.message();
        return false;
    }
}

bool DocumentParser::parse(std::wstring_view text) { return parse(std::string_view(narrow(text))); }

SmartPtr<Node> parseDocument(std::string_view text, int flags) {
    return parseBytes(text, (flags & DocumentParser::kNamespaces) != 0);
}

SmartPtr<Node> parseDocument(std::wstring_view text, int flags) {
    const std::string utf8 = narrow(text);
    return parseText(utf8, (flags & DocumentParser::kNamespaces) != 0, nullptr);
}

SmartPtr<Node> parseFragment(std::string_view text, const Node* context) {
    return parseText(text, true, context);
}

}  // namespace Quil::Dom
