#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/dom/parser.h"
#include "quil/strings.h"

namespace Quil::Dom {

namespace {

// Built trees are not bounded by the parser's limit; this keeps a runaway one
// from exhausting the stack.
constexpr std::size_t kMaxWriteDepth = 4096;

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

class Emitter {
public:
    void element(const Node& n, pugi::xml_node parent, std::size_t depth) {
        if (depth > kMaxWriteDepth) throw DomError("document nested too deeply to write");
        const std::size_t mark = scope_.size();
        pugi::xml_node e = parent.append_child(n.getQualifiedName().c_str());
        // Declarations written on the element itself come first into scope.
        for (const auto& a : n.attributes()) {
            const std::string q = a->getQualifiedName();
            if (q == "xmlns") {
                scope_.emplace_back(std::string(), a->toString());
            } else if (a->getPrefix() == "xmlns") {
                scope_.emplace_back(a->getName(), a->toString());
            }
        }
        // Then the element's own prefix and those of its attributes, where
        // nothing in scope binds them.
        declare(e, n.prefix(), n.namespaceName(), true);
        for (const auto& a : n.attributes()) {
            if (!a->getPrefix().empty() && a->getPrefix() != "xmlns" && a->getPrefix() != "xml") {
                declare(e, a->getPrefix(), a->getNamespace(), false);
            }
        }
        for (const auto& a : n.attributes()) {
            e.append_attribute(a->getQualifiedName().c_str()).set_value(a->toString().c_str());
        }
        for (const auto& c : n.children()) {
            if (c->isText()) {
                e.append_child(pugi::node_pcdata).set_value(c->text().c_str());
            } else {
                element(*c, e, depth + 1);
            }
        }
        scope_.resize(mark);
    }

private:
    const std::string* find(const std::string& prefix) const {
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
            if (it->first == prefix) return &it->second;
        }
        return nullptr;
    }

    void declare(pugi::xml_node e, const std::string& prefix, const std::string& ns, bool element) {
        const std::string* bound = find(prefix);
        if (prefix.empty()) {
            // An element without prefix under a default namespace it does
            // not share says so.
            if (!element) return;
            if ((bound && *bound != ns) || (!bound && !ns.empty())) {
                e.append_attribute("xmlns").set_value(ns.c_str());
                scope_.emplace_back(std::string(), ns);
            }
            return;
        }
        if (bound || ns.empty()) return;
        e.append_attribute(("xmlns:" + prefix).c_str()).set_value(ns.c_str());
        scope_.emplace_back(prefix, ns);
    }

    std::vector<std::pair<std::string, std::string>> scope_;
};

}  // namespace

std::string serialize(const Node& root, const SerializeOptions& options) {
    if (root.isText()) {
        pugi::xml_document doc;
        doc.append_child(pugi::node_pcdata).set_value(root.text().c_str());
        StringWriter w;
        doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        return w.out;
    }
    pugi::xml_document doc;
    Emitter emitter;
    emitter.element(root, doc, 1);
    unsigned flags = options.indent ? pugi::format_indent : pugi::format_raw;
    if (!options.declaration) flags |= pugi::format_no_declaration;
    StringWriter w;
    doc.save(w, options.indentText.c_str(), flags, pugi::encoding_utf8);
    return w.out;
}

std::wstring serializeWide(const Node& root, const SerializeOptions& options) {
    return widen(serialize(root, options));
}

void serialize(const Node& root, BackingStore& store, const SerializeOptions& options) {
    store.write(serialize(root, options));
}

}  // namespace Quil::Dom
