#pragma once
// How a text reads as XML, told two ways that must agree: by the DOM's
// parser (names as written, no namespaces) and by pugixml under the rules
// the parser keeps (white space between elements dropped unless it is an
// element's whole content, CDATA as text, comments, processing
// instructions and the document type skipped, references to the five
// entities and to characters decoded, line ends made "\n"; one root, no
// text beside it, no deeper nesting than the limit). Each gives the
// document's events as one text, or why it refused it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/dom/node.h"
#include "quil/dom/parser.h"

struct XmlReading {
    bool read = false;
    std::string events;  // "<name", " attr=value", ">", "'text'", "/" each with its length
    std::string error;
};

namespace xml_reading_detail {

inline void put(std::string& out, char kind, std::string_view text) {
    out += kind;
    out += std::to_string(text.size());
    out += ':';
    out.append(text);
}

class Events : public Quil::Dom::ContentSink {
public:
    void startElement(std::string_view prefix, std::string_view localName, const std::string&,
                      const Quil::Dom::AttributeView* attributes, std::size_t count) override {
        put(out, '<', prefix.empty() ? std::string(localName) : std::string(prefix) + ":" + std::string(localName));
        for (std::size_t i = 0; i < count; ++i) {
            const auto& a = attributes[i];
            put(out, '@', a.prefix.empty() ? std::string(a.name) : std::string(a.prefix) + ":" + std::string(a.name));
            put(out, '=', a.value);
        }
    }
    void text(std::string_view text) override { put(out, '\'', text); }
    void endElement() override { out += '/'; }
    std::string out;
};

inline bool blank(const char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

inline bool walk(const pugi::xml_node& e, std::size_t depth, std::string& out) {
    if (depth > Quil::Dom::kMaxDepth) return false;
    put(out, '<', e.name());
    for (const pugi::xml_attribute& a : e.attributes()) {
        put(out, '@', a.name());
        put(out, '=', a.value());
    }
    if (*e.value()) put(out, '\'', e.value());
    for (const pugi::xml_node& c : e.children()) {
        if (c.type() == pugi::node_element) {
            if (!walk(c, depth + 1, out)) return false;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            put(out, '\'', c.value());
        }
    }
    out += '/';
    return true;
}

}  // namespace xml_reading_detail

// Checks, element by element, the namespaces the parser resolved against
// the declarations in the events themselves: innermost declaration of the
// prefix, "xml" bound for good, unprefixed attributes in none, prefixes
// declared nowhere empty. `faults` says where they differ.
class NamespaceCheck : public Quil::Dom::ContentSink {
public:
    void startElement(std::string_view prefix, std::string_view localName, const std::string& ns,
                      const Quil::Dom::AttributeView* attributes, std::size_t count) override {
        marks_.push_back(scope_.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto& a = attributes[i];
            if (a.prefix == "xmlns") scope_.emplace_back(std::string(a.name), std::string(a.value));
            else if (a.prefix.empty() && a.name == "xmlns") scope_.emplace_back(std::string(), std::string(a.value));
        }
        expect(std::string(prefix) + ":" + std::string(localName), ns, bound(prefix));
        for (std::size_t i = 0; i < count; ++i) {
            const auto& a = attributes[i];
            const bool declaration = a.prefix == "xmlns" || (a.prefix.empty() && a.name == "xmlns");
            expect("@" + std::string(a.prefix) + ":" + std::string(a.name), *a.ns,
                   declaration || a.prefix.empty() ? std::string() : bound(a.prefix));
        }
    }
    void text(std::string_view) override {}
    void endElement() override {
        scope_.resize(marks_.back());
        marks_.pop_back();
    }
    std::string faults;

private:
    std::string bound(std::string_view prefix) const {
        if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (it->first == prefix) return it->second;
        return std::string();
    }
    void expect(const std::string& what, const std::string& got, const std::string& want) {
        if (got != want) faults += what + " in \"" + got + "\", not \"" + want + "\"; ";
    }
    std::vector<std::pair<std::string, std::string>> scope_;
    std::vector<std::size_t> marks_;
};

inline XmlReading ReadWithDom(std::string_view text) {
    XmlReading r;
    try {
        Quil::SmartPtr<Quil::Dom::Node> root = Quil::Dom::parseDocument(text, 0);
        xml_reading_detail::Events events;
        root->replay(events);
        r.read = true;
        r.events = events.out;
    } catch (const Quil::Dom::ParseError& e) {
        r.error = e.message();
    }
    return r;
}

inline XmlReading ReadWithPugixml(std::string_view text) {
    XmlReading r;
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single |
                            pugi::parse_embed_pcdata,
                        // Bytes are read in the encoding their start tells, as the DOM reads them.
                        pugi::encoding_auto);
    if (!result) {
        r.error = result.description();
        return r;
    }
    pugi::xml_node root;
    for (const pugi::xml_node& c : doc.children()) {
        if (c.type() == pugi::node_element) {
            if (root) {
                r.error = "more than one root element";
                return r;
            }
            root = c;
        } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) &&
                   !xml_reading_detail::blank(c.value())) {
            r.error = "text outside the root element";
            return r;
        }
    }
    if (!root) {
        r.error = "no root element";
        return r;
    }
    if (!xml_reading_detail::walk(root, 1, r.events)) {
        r.events.clear();
        r.error = "nested too deeply";
        return r;
    }
    r.read = true;
    return r;
}

// Where the DOM's parser is stricter than pugixml, on purpose: a zero byte;
// a character reference to no character (zero, a surrogate, past
// U+10FFFF), which pugixml writes out as bytes that are no UTF-8 text or
// that cut the text short; an attribute given twice in one element, which
// XML forbids and a node cannot hold.
inline bool StricterOnPurpose(const XmlReading& dom) {
    return !dom.read && (dom.error.find("a zero byte") != std::string::npos ||
                         dom.error.find("a character of code zero") != std::string::npos ||
                         dom.error.find("is no character XML can hold") != std::string::npos ||
                         dom.error.find("given twice") != std::string::npos);
}
