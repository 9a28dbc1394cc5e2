#include "quil/dom/parser.h"

#include <sstream>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/strings.h"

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

SmartPtr<Node> parseText(std::string_view text, bool namespaces, const Node* context, pugi::xml_encoding encoding) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single, encoding);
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
    Builder builder(namespaces, context, text);
    return builder.build(root, 1);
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
