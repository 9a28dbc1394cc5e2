// The framework's rules for a feature in a ticket: what a well-formed
// feature, option and scored property hold.
#include "sdk/print_schema.h"

#include <utility>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "sdk/print_schema_text.h"

namespace PrintSchema {

using namespace detail;

namespace {

// Walks one feature element from the top down and throws a Quil::Exception at the first rule it
// breaks, so a normal return is the only sign that the feature passed. checkTicketFeature starts
// it at feature(), which goes into options, nested features and properties; scored properties and
// properties share valueHolder(), down to the typed text in value(). Prefixes are resolved at the
// element that uses them and then at the ticket, so a fragment can be checked before it is placed.
// Capabilities and ticket are held by reference and must outlive the checker.
class FeatureChecker {
public:
    FeatureChecker(const Capabilities& caps, const Node& ticket, const std::string& feature)
        : caps_(caps), ticket_(ticket), feature_(feature) {}

    void feature(const Node& n) {
        // Namespace declarations pass besides the name, as attributes() steps over them.
        attributes(n, {"name"}, {"name"});
        std::size_t options = 0, features = 0;
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "Option")) {
                ++options;
                option(*c);
            } else if (caps_.isFramework(*c, "Feature")) {
                ++features;
                feature(*c);
            } else if (caps_.isFramework(*c, "Property")) {
                property(*c);
            } else {
                unexpected(*c, n);
            }
        }
        if (options > 1) fail("\"" + n.attributeText("name") + "\" has " + std::to_string(options) + " options");
        // Nested features can stand in for the option, properties cannot: a feature holding just
        // properties fails here.
        if (options == 0 && features == 0) fail("\"" + n.attributeText("name") + "\" has no option");
    }

private:
    void option(const Node& n) {
        // Neither attribute is required, but one that is present must hold a qualified name. An
        // option may also be empty, as nothing is counted here.
        attributes(n, {"name", "constrained"}, {});
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "ScoredProperty")) scored(*c);
            else if (caps_.isFramework(*c, "Property")) property(*c);
            else unexpected(*c, n);
        }
    }
    // A scored property or a property: at most one value (for a scored
    // property a parameter reference may be it), properties inside, and
    // inside a scored property scored properties too.
    void scored(const Node& n) { valueHolder(n, true); }
    void property(const Node& n) { valueHolder(n, false); }
    void valueHolder(const Node& n, bool scoredProperty) {
        attributes(n, {"name"}, {"name"});
        std::size_t values = 0;
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "Value")) {
                ++values;
                value(*c);
            } else if (scoredProperty && caps_.isFramework(*c, "ParameterRef")) {
                // Counts towards the same limit as a value, so one Value and one ParameterRef give
                // 2 and fail below.
                ++values;
                attributes(*c, {"name"}, {"name"});
                // Any child node counts here, blank text too, while unexpected() lets blank text
                // pass.
                if (c->getNumChildren()) fail("a parameter reference holds content");
            } else if (scoredProperty && caps_.isFramework(*c, "ScoredProperty")) {
                scored(*c);
            } else if (caps_.isFramework(*c, "Property")) {
                property(*c);
            } else {
                unexpected(*c, n);
            }
        }
        if (values > 1) {
            fail(std::string(scoredProperty ? "the scored property \"" : "the property \"") + n.attributeText("name") +
                 "\" has more than one value");
        }
    }
    void value(const Node& n) {
        std::string type;
        for (const auto& a : n.attributes()) {
            if (declaration(*a)) continue;
            if (a->getName() == "type" && !a->getPrefix().empty() &&
                namespaceAt(a->getPrefix(), n, &ticket_) == kInstanceNamespace) {
                // Known by its namespace, whatever prefix the ticket gives it; an unprefixed
                // "type" falls through to the failure.
                type = a->toString();
                continue;
            }
            fail("a value has the attribute \"" + a->getQualifiedName() + "\"");
        }
        for (const auto& c : n.children())
            if (c->isElement()) fail("a value holds the element \"" + c->getQualifiedName() + "\"");
        if (type.empty()) fail("a value has no type");
        std::string_view prefix, local;
        split(type, prefix, local);
        // "xsd:integer" splits into "xsd" and "integer", and the prefix must stand for the XML
        // Schema namespace at this element or at the ticket.
        if (namespaceAt(prefix, n, &ticket_) != kSchemaNamespace) fail("a value has the unknown type \"" + type + "\"");
        const std::string text = n.getText();
        if (local == "integer") {
            // Blanks around a number are allowed. Just the form is checked, not the size: twenty
            // nines pass here, though parseInteger would refuse them.
            if (!isIntegerText(trim(text))) fail("the integer value \"" + text + "\" is not an integer");
        } else if (local == "decimal") {
            if (!isDecimalText(trim(text))) fail("the decimal value \"" + text + "\" is not a number");
        } else if (local == "QName") {
            qname(trim(text), n, "value");
        } else if (local != "string") {
            fail("a value has the unsupported type \"" + type + "\"");
        }
    }

    static bool declaration(const Attribute& a) {
        return a.getPrefix() == "xmlns" || (a.getPrefix().empty() && a.getName() == "xmlns");
    }
    // Only the listed attributes; those in `names` hold declared names.
    void attributes(const Node& n, std::initializer_list<std::string_view> allowed,
                    std::initializer_list<std::string_view> required) {
        for (const auto& a : n.attributes()) {
            if (declaration(*a)) continue;
            bool ok = false;
            for (auto name : allowed) ok = ok || (a->getPrefix().empty() && a->getName() == name);
            if (!ok) fail("\"" + n.getQualifiedName() + "\" has the attribute \"" + a->getQualifiedName() + "\"");
            qname(a->toString(), n, a->getName());
        }
        for (auto name : required)
            if (!n.findAttribute(name)) fail("\"" + n.getQualifiedName() + "\" has no " + std::string(name));
    }
    void qname(std::string_view text, const Node& at, std::string_view what) {
        std::string_view prefix, local;
        split(text, prefix, local);
        // split() cuts at the first colon, so "a:b:c" leaves "b:c" as the local name and is caught
        // by the second test, "a:" by the first.
        if (local.empty() || local.find(':') != std::string_view::npos) {
            fail("the " + std::string(what) + " \"" + std::string(text) + "\" is not a qualified name");
        }
        // A name without a colon is looked up with the empty prefix, so it passes only where a
        // default namespace is declared.
        if (namespaceAt(prefix, at, &ticket_).empty()) {
            fail("the prefix of \"" + std::string(text) + "\" is not declared");
        }
    }
    void unexpected(const Node& c, const Node& parent) {
        if (c.isText()) {
            if (trim(c.text()).empty()) return;  // layout, not content
            fail("\"" + parent.getQualifiedName() + "\" holds text");
        }
        fail("\"" + parent.getQualifiedName() + "\" holds the element \"" + c.getQualifiedName() + "\"");
    }
    // Callers rely on this not returning: value(), for one, goes on to split the type without
    // testing again that there is one.
    [[noreturn]] void fail(const std::string& what) const {
        throw Quil::Exception("the feature " + feature_ + " breaks the rules of a PrintTicket: " + what);
    }

    const Capabilities& caps_;
    const Node& ticket_;
    std::string feature_;
};

}  // namespace

// The element itself is tested first, as FeatureChecker::feature takes for granted that it got a
// framework Feature.
void Capabilities::checkTicketFeature(const Node& feature, const Node& ticket) const {
    const std::string name = "\"" + feature.attributeText("name") + "\"";
    if (!isFramework(feature, "Feature")) {
        throw Quil::Exception("a feature for a PrintTicket is one psf:Feature element, not \"" +
                              feature.getQualifiedName() + "\"");
    }
    FeatureChecker(*this, ticket, name).feature(feature);
}

}  // namespace PrintSchema
