/*
 * Turns a ticket's text into a list of readable faults, collected in one vector and never thrown
 * for a parse failure. The raw characters are scanned first, then the text is parsed, the root's
 * declarations and version are checked, and a recursive walk compares each accepted element with a
 * table of permitted children. A prefix-to-namespace map travels down the walk, so elements are
 * judged by the namespace their prefix is bound to at that point. A failed parse ends the run with
 * the faults found so far.
 */
#pragma once
// One check of what a PrintTicket handed to the host must be, made on its
// text as written out: root psf:PrintTicket with version "1"; the framework,
// keyword and schema namespaces declared; every prefix used in a name, an
// attribute or a qualified value declared in scope; only the framework's
// elements, each where the framework allows it; one option per feature;
// feature names unique among siblings; typed values, an xsd:integer holding
// an integer.
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "quil/dom/parser.h"
#include "quil/exception.h"

// A name as XML allows it (no colon): a letter or "_", then also digits,
// "-" and "."; anything past ASCII passes.
inline bool IsXmlName(const std::string& s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cast matters: std::isalpha and std::isdigit are undefined for negative values, which
        // a plain char past ASCII may hold.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
        // The first character has the stricter rule: "a-1" passes, "1a" and "-a" fail at index 0.
        // A colon fails everywhere.
        if (i == 0 ? !start : !(start || std::isdigit(c) || c == '-' || c == '.')) return false;
    }
    return true;
}

namespace ticket_validity {

inline constexpr const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr const char* kKeywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kSchema = "http://www.w3.org/2001/XMLSchema";

class Checker {
public:
    // Grows in the order the checks run and is not cleared by run(), so a second run on the same
    // object would append to it.
    std::vector<std::string> faults;

    // Characters XML 1.0 allows, written as they are or as a reference.
    static bool isXmlChar(unsigned long c) {
        // The gaps leave out the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
        return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
               (c >= 0x10000 && c <= 0x10FFFF);
    }

    // Works on the raw text because a parsed tree no longer tells how a character was written. For
    // "&#x1F;" the digits start 3 past the "&", "1F" reads as 31, and 31 is reported.
    void characters(const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            // Only bytes below 0x20 are judged here; multi-byte sequences pass undecoded.
            if (b < 0x20 && !isXmlChar(b)) faults.push_back("control character " + std::to_string(b));
            if (b != '&' || i + 1 >= text.size() || text[i + 1] != '#') continue;
            const bool hex = i + 2 < text.size() && text[i + 2] == 'x';
            const std::size_t end = text.find(';', i);
            if (end == std::string::npos) continue;
            const std::string digits = text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
            unsigned long c = 0;
            try {
                c = std::stoul(digits, nullptr, hex ? 16 : 10);
            } catch (const std::exception&) {
                // std::stoul throws when there are no digits or the number overflows. Zero is not
                // an XML character, so both cases end up as a fault below.
                c = 0;
            }
            if (!isXmlChar(c)) faults.push_back("reference to a character XML cannot carry: &#" + text.substr(i + 2, end - i - 2) + ";");
        }
    }

    void run(const std::string& text) {
        characters(text);
        Quil::SmartPtr<Quil::Dom::Node> root;
        try {
            // Names as written: the declarations are checked here, not resolved.
            root = Quil::Dom::parseDocument(std::string_view(text), 0);
        } catch (const Quil::Exception& e) {
            faults.push_back("not well-formed: " + e.message());
            // There is no tree to check after a failed parse.
            return;
        }
        Scope scope;
        declare(*root, scope);
        // These four prefixes must be bound on the root under exactly these names; a declaration
        // further down does not count.
        for (const auto& [prefix, ns] : std::map<std::string, std::string>{
                 {"psf", kFramework}, {"psk", kKeywords}, {"xsi", kSchemaInstance}, {"xsd", kSchema}}) {
            auto it = scope.find(prefix);
            if (it == scope.end() || it->second != ns) faults.push_back("root does not declare " + prefix + " as " + ns);
        }
        if (!isFramework(*root, scope, "PrintTicket")) faults.push_back("root is " + root->getQualifiedName());
        if (root->attributeText("version") != "1") faults.push_back("root version is not \"1\"");
        // The kind is passed as a fixed word, so a wrongly named root is still walked by the rules
        // for a ticket.
        walk(*root, scope, "PrintTicket");
    }

private:
    using Scope = std::map<std::string, std::string>;

    // Adds to the scope and overwrites a prefix already there, so an inner declaration wins over
    // an outer one. "xmlns:psf" is stored under "psf", the default namespace under the empty key.
    static void declare(const Quil::Dom::Node& n, Scope& scope) {
        for (const auto& a : n.attributes()) {
            const std::string q = a->getQualifiedName();
            if (q.rfind("xmlns:", 0) == 0) scope[q.substr(6)] = a->toString();
            else if (q == "xmlns") scope[""] = a->toString();
        }
    }

    std::string prefixOf(const std::string& qname) {
        const auto colon = qname.find(':');
        return colon == std::string::npos ? std::string() : qname.substr(0, colon);
    }

    // Splits at the first colon: "a:b:c" gives prefix "a" and local part "b:c", which fails as a
    // name because of its colon. A bad name and an undeclared prefix are reported separately, so
    // one name can add two faults.
    void needPrefix(const std::string& qname, const Scope& scope, const std::string& where) {
        const auto colon = qname.find(':');
        if (colon == std::string::npos) {
            faults.push_back(where + ": \"" + qname + "\" has no prefix");
            return;
        }
        const std::string prefix = qname.substr(0, colon);
        if (!IsXmlName(prefix) || !IsXmlName(qname.substr(colon + 1)))
            faults.push_back(where + ": \"" + qname + "\" is not a qualified name");
        if (!scope.count(prefix)) faults.push_back(where + ": prefix \"" + prefix + "\" is not declared");
    }

    bool isFramework(const Quil::Dom::Node& n, const Scope& scope, const char* local) {
        auto it = scope.find(n.getPrefix());
        return n.getName() == local && it != scope.end() && it->second == kFramework;
    }

    // One optional sign, then at least one digit: "-5" and "+07" pass; "", "-" and " 5" fail. Size
    // is not limited.
    static bool isInteger(const std::string& t) {
        std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
        if (i >= t.size()) return false;
        for (; i < t.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        return true;
    }

    static bool declares(const Quil::Dom::Node& n) {
        for (const auto& a : n.attributes()) {
            const std::string q = a->getQualifiedName();
            if (q == "xmlns" || q.rfind("xmlns:", 0) == 0) return true;
        }
        return false;
    }

    // The scope inside an element: the outer one itself, unless the element
    // declares prefixes of its own (then a copy with them, in `own`).
    static const Scope& scopeOf(const Quil::Dom::Node& n, const Scope& outer, Scope& own) {
        if (!declares(n)) return outer;
        own = outer;
        declare(n, own);
        return own;
    }

    // `outer` is the parent's scope; the element's own declarations are added here. `kind` selects
    // the rules and is the element's local name, except at the root.
    void walk(const Quil::Dom::Node& n, const Scope& outer, const std::string& kind) {
        Scope own;
        const Scope& scope = scopeOf(n, outer, own);
        const std::string where = kind + " " + n.attributeText("name");
        for (const auto& a : n.attributes()) {
            const std::string q = a->getQualifiedName();
            if (q == "xmlns" || q.rfind("xmlns:", 0) == 0) continue;
            if (q.find(':') != std::string::npos) needPrefix(q, scope, where + " attribute");
        }
        // Maps each kind to the child elements it may hold. An empty set means no child element at
        // all.
        static const std::map<std::string, std::set<std::string>> allowed = {
            {"PrintTicket", {"Feature", "ParameterInit", "Property"}},
            {"Feature", {"Option", "Feature", "Property"}},
            {"Option", {"ScoredProperty", "Property"}},
            {"ScoredProperty", {"Value", "ParameterRef", "Property", "ScoredProperty"}},
            {"Property", {"Value", "Property"}},
            {"ParameterInit", {"Value"}},
            {"ParameterRef", {}},
            {"Value", {}},
        };
        // Options and values may go unnamed; a name that is present is still checked below,
        // whatever the kind.
        if (kind != "PrintTicket" && kind != "Value" && kind != "Option") {
            if (!n.findAttribute("name")) faults.push_back(kind + " without a name");
        }
        if (n.findAttribute("name")) needPrefix(n.attributeText("name"), scope, where + " name");
        if (kind == "Value") {
            const std::string type = n.attributeText("xsi:type");
            if (type.empty()) faults.push_back(where + " value without xsi:type");
            else needPrefix(type, scope, where + " value type");
            std::string text;
            for (const auto& c : n.children()) {
                if (c->isElement()) faults.push_back(where + ": element inside a value");
                else text += c->text();
            }
            // The type is matched by namespace, not by the spelling of its prefix: if "x" is bound
            // to the schema namespace, "x:integer" is held to the integer rule too.
            auto it = scope.find(prefixOf(type));
            if (it != scope.end() && it->second == kSchema && type.substr(type.find(':') + 1) == "integer" &&
                !isInteger(text))
                faults.push_back(where + ": xsd:integer value \"" + text + "\"");
            // A value's text is legitimate, and the loop below would report it.
            return;
        }
        std::size_t options = 0;
        std::set<std::string> featureNames;
        for (const auto& c : n.children()) {
            if (!c->isElement()) {
                faults.push_back(where + ": text \"" + c->text() + "\" outside a value");
                continue;
            }
            // An element may declare the very prefix its own name uses, so its name is looked up
            // in its inner scope.
            Scope innerOwn;
            const Scope& inner = scopeOf(*c, scope, innerOwn);
            std::string childKind = c->getName();
            auto ns = inner.find(c->getPrefix());
            if (ns == inner.end()) {
                faults.push_back(where + ": prefix \"" + c->getPrefix() + "\" of " + c->getQualifiedName() +
                                 " is not declared");
            } else if (ns->second != kFramework || !allowed.at(kind).count(childKind)) {
                faults.push_back(where + ": " + c->getQualifiedName() + " is not allowed here");
                // The subtree of a misplaced element is skipped, and it counts neither as an
                // option nor as a feature.
                continue;
            }
            if (childKind == "Option") ++options;
            // Names are compared as written, prefix included, and only among the direct children
            // of this element.
            if (childKind == "Feature" && !featureNames.insert(c->attributeText("name")).second)
                faults.push_back(where + ": feature " + c->attributeText("name") + " twice");
            // Passes `scope`, not `inner`, since the call adds the child's declarations itself.
            walk(*c, scope, childKind);
        }
        // Both none and several are faults. Options of a nested feature are counted in that
        // feature's own call.
        if (kind == "Feature" && options != 1)
            faults.push_back(where + ": " + std::to_string(options) + " options");
    }
};

}  // namespace ticket_validity

// The faults of a ticket's text; none for a valid ticket.
inline std::vector<std::string> TicketFaults(const std::string& text) {
    // A new checker for each call keeps one ticket's faults out of the next one's result.
    ticket_validity::Checker c;
    c.run(text);
    return c.faults;
}
