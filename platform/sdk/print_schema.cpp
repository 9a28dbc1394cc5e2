#include "sdk/print_schema.h"

#include <charconv>

#include "quil/exception.h"

namespace PrintSchema {

const char* const kPrivateNamespace = "urn:quillnest:printschema:private";
const char* const kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

using Quil::SmartPtr;
using Quil::Dom::Attribute;
using Quil::Dom::Node;

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A strict integer: optional sign, digits, nothing else; false when it does
// not fit in 64 bits.
bool parseInteger(std::string_view s, long long& out) {
    if (!isIntegerText(s)) return false;
    if (s.front() == '+') s.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

std::size_t codePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void split(std::string_view qname, std::string_view& prefix, std::string_view& local) {
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qname;
    } else {
        prefix = qname.substr(0, colon);
        local = qname.substr(colon + 1);
    }
}

bool hasDeclarations(const Node& n) {
    for (const auto& a : n.attributes())
        if (a->getPrefix() == "xmlns" || (a->getPrefix().empty() && a->getName() == "xmlns")) return true;
    return false;
}

// The namespace a prefix stands for at a node; a fragment not yet placed
// takes what its own elements do not declare from the node it goes into.
std::string namespaceAt(std::string_view prefix, const Node& at, const Node* context) {
    std::string ns = at.lookupNamespace(prefix);
    if (ns.empty() && context) ns = context->lookupNamespace(prefix);
    return ns;
}

[[noreturn]] void broken(const std::string& source, const std::string& what) {
    throw Quil::Exception("the PrintCapabilities document " + source + " is broken: " + what);
}

}  // namespace

bool isIntegerText(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isDecimalText(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// ---- maps ----

const OptionMap* FeatureMap::optionForValue(std::string_view value) const {
    const auto it = byValue.find(value);
    return it == byValue.end() ? nullptr : &options[it->second];
}

const OptionMap* FeatureMap::optionNamed(std::string_view qualifiedName) const {
    const auto it = byName.find(qualifiedName);
    return it == byName.end() ? nullptr : &options[it->second];
}

bool ParameterMap::admit(std::string_view text, std::string& out) const {
    switch (type) {
        case DataType::Integer: {
            long long v = 0;
            if (!parseInteger(trim(text), v)) return false;
            if (bounded && (v < minValue || v > maxValue)) return false;
            out = std::to_string(v);
            return true;
        }
        case DataType::Decimal: {
            const std::string_view t = trim(text);
            if (!isDecimalText(t)) return false;
            out.assign(t);
            return true;
        }
        case DataType::String:
            if (maxLength && codePoints(text) > maxLength) return false;
            out.assign(text);
            return true;
    }
    return false;
}

// ---- compiling ----

Capabilities::~Capabilities() = default;

namespace {

// Reading the document: its framework elements and the properties it
// attaches to them, names resolved through the document's declarations.
struct DocumentReader {
    const std::string& framework;
    const std::string& source;

    bool is(const Node& n, std::string_view local) const {
        return n.isElement() && n.localName() == local && n.namespaceName() == framework;
    }
    bool names(const Node& at, std::string_view qname, const char* ns, std::string_view local) const {
        std::string_view prefix, l;
        split(qname, prefix, l);
        return l == local && at.lookupNamespace(prefix) == ns;
    }
    // The framework property of that name among the children, or null.
    const Node* property(const Node& parent, const char* ns, std::string_view local) const {
        for (const auto& c : parent.children()) {
            if (!is(*c, "Property")) continue;
            if (names(*c, c->attributeText("name"), ns, local)) return c.get();
        }
        return nullptr;
    }
    // A property's value: the text of its psf:Value.
    std::string value(const Node& prop) const {
        for (const auto& c : prop.children())
            if (is(*c, "Value")) return std::string(trim(c->getText()));
        broken(source, "the property \"" + prop.attributeText("name") + "\" has no value");
    }
    std::string localOf(std::string_view qname) const {
        std::string_view prefix, local;
        split(qname, prefix, local);
        return std::string(local);
    }
};

}  // namespace

SmartPtr<Capabilities> Capabilities::compile(SmartPtr<Node> document, const std::string& source) {
    if (!document || !document->isElement()) throw Quil::Exception("no PrintCapabilities document " + source);
    SmartPtr<Capabilities> caps(new Capabilities());
    if (!caps) throw Quil::Exception("out of memory while reading " + source);
    caps->document_ = document;
    caps->source_ = source;
    const Node& root = *document;
    if (root.localName() != "PrintCapabilities" || root.namespaceName().empty()) {
        broken(source, "its root is \"" + root.getQualifiedName() + "\", not the framework's PrintCapabilities");
    }
    caps->framework_ = root.namespaceName();
    caps->frameworkPrefix_ = root.prefix();
    for (const auto& a : root.attributes()) {
        if (a->getPrefix() == "xmlns") caps->declarations_.emplace_back(a->getName(), a->toString());
        else if (a->getPrefix().empty() && a->getName() == "xmlns") caps->declarations_.emplace_back("", a->toString());
    }
    if (caps->prefixOf(kPrivateNamespace).empty()) {
        broken(source, std::string("it does not declare the driver's namespace \"") + kPrivateNamespace + "\"");
    }
    caps->instancePrefix_ = caps->prefixOf(kInstanceNamespace);
    caps->schemaPrefix_ = caps->prefixOf(kSchemaNamespace);
    if (caps->instancePrefix_.empty() || caps->schemaPrefix_.empty()) {
        broken(source, "it does not declare the XML Schema namespaces of typed values");
    }
    if (caps->frameworkPrefix_.empty() || caps->prefixOf(caps->framework_) != caps->frameworkPrefix_) {
        broken(source, "its root does not declare the framework's prefix");
    }
    caps->typeAttribute_ = caps->instancePrefix_ + ":type";
    DocumentReader reader{caps->framework_, source};
    for (const auto& c : root.children()) {
        if (reader.is(*c, "Feature")) caps->compileFeature(*c);
        else if (reader.is(*c, "ParameterDef")) caps->compileParameter(*c);
    }
    caps->index();
    return caps;
}

void Capabilities::compileFeature(const Node& node) {
    DocumentReader reader{framework_, source_};
    FeatureMap f;
    f.name = node.attributeText("name");
    if (f.name.empty()) broken(source_, "a feature has no name");
    const Node* setting = reader.property(node, kPrivateNamespace, "Setting");
    f.setting = setting ? reader.value(*setting) : reader.localOf(f.name);
    for (const auto& c : node.children()) {
        if (!reader.is(*c, "Option")) continue;
        OptionMap o;
        o.name = c->attributeText("name");
        if (o.name.empty()) continue;  // an unnamed option stands for no value
        const Node* v = reader.property(*c, kPrivateNamespace, "SettingValue");
        o.value = v ? reader.value(*v) : reader.localOf(o.name);
        for (const auto& s : c->children()) {
            if (!reader.is(*s, "ScoredProperty")) continue;
            ScoredValue sv;
            sv.name = s->attributeText("name");
            for (const auto& x : s->children()) {
                if (reader.is(*x, "Value")) {
                    sv.valueType = x->attributeText(typeAttribute_);
                    sv.text = std::string(trim(x->getText()));
                    break;
                }
                if (reader.is(*x, "ParameterRef")) {
                    sv.parameterRef = true;
                    sv.text = x->attributeText("name");
                    break;
                }
            }
            if (sv.name.empty() || (sv.text.empty() && sv.valueType.empty())) {
                broken(source_, "a scored property of option \"" + o.name + "\" has no name or value");
            }
            o.scored.push_back(std::move(sv));
        }
        f.options.push_back(std::move(o));
    }
    if (const Node* scored = reader.property(node, kPrivateNamespace, "ScoredSetting")) {
        for (const auto& c : scored->children()) {
            if (!reader.is(*c, "Property")) continue;
            FeatureMap::ScoredSetting s;
            s.property = c->attributeText("name");
            s.setting = reader.value(*c);
            for (const auto& o : f.options)
                for (const auto& sv : o.scored)
                    if (sv.name == s.property && sv.valueType == schemaPrefix_ + ":integer") s.type = DataType::Integer;
            f.scoredSettings.push_back(std::move(s));
        }
    }
    features_.push_back(std::move(f));
}

void Capabilities::compileParameter(const Node& node) {
    DocumentReader reader{framework_, source_};
    ParameterMap p;
    p.name = node.attributeText("name");
    if (p.name.empty()) broken(source_, "a parameter has no name");
    const Node* setting = reader.property(node, kPrivateNamespace, "Setting");
    p.setting = setting ? reader.value(*setting) : reader.localOf(p.name);
    const Node* type = reader.property(node, framework_.c_str(), "DataType");
    if (!type) broken(source_, "the parameter \"" + p.name + "\" has no data type");
    const std::string typeName = reader.value(*type);
    std::string_view prefix, local;
    split(typeName, prefix, local);
    if (type->lookupNamespace(prefix) != kSchemaNamespace) {
        broken(source_, "the parameter \"" + p.name + "\" has the unknown data type \"" + typeName + "\"");
    }
    if (local == "integer") p.type = DataType::Integer;
    else if (local == "decimal") p.type = DataType::Decimal;
    else if (local == "string") p.type = DataType::String;
    else broken(source_, "the parameter \"" + p.name + "\" has the unsupported data type \"" + typeName + "\"");
    p.typeName = schemaPrefix_ + ":" + std::string(local);
    if (p.type == DataType::Integer) {
        const Node* lo = reader.property(node, framework_.c_str(), "MinValue");
        const Node* hi = reader.property(node, framework_.c_str(), "MaxValue");
        if (lo && hi) {
            if (!parseInteger(reader.value(*lo), p.minValue) || !parseInteger(reader.value(*hi), p.maxValue)) {
                broken(source_, "the bounds of parameter \"" + p.name + "\" are not integers");
            }
            p.bounded = true;
        }
    } else if (p.type == DataType::String) {
        if (const Node* max = reader.property(node, framework_.c_str(), "MaxLength")) {
            long long n = 0;
            if (!parseInteger(reader.value(*max), n) || n < 0) {
                broken(source_, "the maximum length of parameter \"" + p.name + "\" is not a count");
            }
            p.maxLength = static_cast<std::size_t>(n);
        }
    }
    parameters_.push_back(std::move(p));
}

void Capabilities::index() {
    // Views into the maps' own strings: built once nothing moves any more.
    for (std::size_t i = 0; i < features_.size(); ++i) {
        FeatureMap& f = features_[i];
        if (!featureByName_.emplace(f.name, i).second) broken(source_, "the feature \"" + f.name + "\" is there twice");
        if (!featureBySetting_.emplace(f.setting, i).second) {
            broken(source_, "the setting \"" + f.setting + "\" has two features");
        }
        for (std::size_t k = 0; k < f.options.size(); ++k) {
            if (!f.byName.emplace(f.options[k].name, k).second || !f.byValue.emplace(f.options[k].value, k).second) {
                broken(source_, "the feature \"" + f.name + "\" has option \"" + f.options[k].name + "\" twice");
            }
        }
    }
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const ParameterMap& p = parameters_[i];
        if (!parameterByName_.emplace(p.name, i).second) broken(source_, "the parameter \"" + p.name + "\" is there twice");
        if (featureBySetting_.count(p.setting) || !parameterBySetting_.emplace(p.setting, i).second) {
            broken(source_, "the setting \"" + p.setting + "\" is mapped twice");
        }
    }
}

std::string Capabilities::prefixOf(std::string_view namespaceName) const {
    for (const auto& [prefix, ns] : declarations_)
        if (ns == namespaceName) return prefix;
    return std::string();
}

const FeatureMap* Capabilities::findFeature(std::string_view qualifiedName) const {
    const auto it = featureByName_.find(qualifiedName);
    return it == featureByName_.end() ? nullptr : &features_[it->second];
}

const ParameterMap* Capabilities::findParameter(std::string_view qualifiedName) const {
    const auto it = parameterByName_.find(qualifiedName);
    return it == parameterByName_.end() ? nullptr : &parameters_[it->second];
}

const FeatureMap* Capabilities::featureOfSetting(std::string_view setting) const {
    const auto it = featureBySetting_.find(setting);
    return it == featureBySetting_.end() ? nullptr : &features_[it->second];
}

const ParameterMap* Capabilities::parameterOfSetting(std::string_view setting) const {
    const auto it = parameterBySetting_.find(setting);
    return it == parameterBySetting_.end() ? nullptr : &parameters_[it->second];
}

bool Capabilities::isFramework(const Node& n, std::string_view localName) const {
    if (!n.isElement() || n.localName() != localName) return false;
    // A tree built in memory may carry the prefix alone.
    return n.namespaceName() == framework_ || (n.namespaceName().empty() && n.prefix() == frameworkPrefix_);
}

// ---- writing ----

SmartPtr<Node> Capabilities::element(std::string_view localName) const {
    SmartPtr<Node> n(new Node(std::string(localName), frameworkPrefix_, framework_));
    if (!n) throw Quil::Exception("out of memory while writing a PrintTicket");
    return n;
}

void Capabilities::writeTicket(const Quil::Property& settings, Node& ticket) const {
    if (!ticket.isElement() || ticket.localName() != "PrintTicket") {
        throw Quil::Exception("a PrintTicket is written into a \"PrintTicket\" element, not \"" +
                              ticket.getQualifiedName() + "\"");
    }
    ticket.setName("PrintTicket", frameworkPrefix_, framework_);
    for (const auto& [prefix, ns] : declarations_) ticket.setAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, ns);
    ticket.setAttribute("version", "1");

    for (const FeatureMap& f : features_) {
        const Quil::Property* v = settings.find(f.setting);
        if (!v) continue;
        const OptionMap* o = f.optionForValue(v->text());
        if (!o) continue;
        SmartPtr<Node> feature = element("Feature");
        feature->setAttribute("name", f.name);
        SmartPtr<Node> option = element("Option");
        option->setAttribute("name", o->name);
        for (const ScoredValue& s : o->scored) {
            SmartPtr<Node> scored = element("ScoredProperty");
            scored->setAttribute("name", s.name);
            if (s.parameterRef) {
                SmartPtr<Node> ref = element("ParameterRef");
                ref->setAttribute("name", s.text);
                scored->appendChild(std::move(ref));
            } else {
                SmartPtr<Node> value = element("Value");
                value->setAttribute(typeAttribute_, s.valueType, kInstanceNamespace);
                value->setText(s.text);
                scored->appendChild(std::move(value));
            }
            option->appendChild(std::move(scored));
        }
        feature->appendChild(std::move(option));
        ticket.appendChild(std::move(feature));
    }
    std::string text;
    for (const ParameterMap& p : parameters_) {
        const Quil::Property* v = settings.find(p.setting);
        if (!v || !p.admit(v->text(), text)) continue;
        SmartPtr<Node> init = element("ParameterInit");
        init->setAttribute("name", p.name);
        SmartPtr<Node> value = element("Value");
        value->setAttribute(typeAttribute_, p.typeName, kInstanceNamespace);
        value->setText(std::move(text));
        init->appendChild(std::move(value));
        ticket.appendChild(std::move(init));
    }
}

// ---- reading ----

namespace {

// Turns names written in a ticket into the document's form. When the ticket
// root binds the document's prefixes to the same namespaces, and nothing
// below it declares any, names are taken as written.
class Resolver {
public:
    Resolver(const Capabilities& caps, const Node& root) : caps_(caps) {
        identity_ = true;
        for (const auto& [prefix, ns] : caps.declarations())
            if (root.lookupNamespace(prefix) != ns) identity_ = false;
        for (const auto& a : root.attributes()) {
            if (a->getPrefix() != "xmlns") continue;
            const std::string own = caps.prefixOf(a->toString());
            if (!own.empty() && own != a->getName()) identity_ = false;
        }
    }

    // Empty when the name's prefix stands for no namespace the document knows.
    std::string_view canonical(std::string_view qname, const Node& at, bool scoped, std::string& buffer) const {
        if (identity_ && !scoped) return qname;
        std::string_view prefix, local;
        split(qname, prefix, local);
        const std::string ns = at.lookupNamespace(prefix);
        if (ns.empty()) return {};
        const std::string own = caps_.prefixOf(ns);
        if (own.empty()) return {};
        buffer.assign(own).append(":").append(local);
        return buffer;
    }

private:
    const Capabilities& caps_;
    bool identity_;
};

}  // namespace

const Node& Capabilities::ticketRoot(const Node& ticket) const {
    const Node* root = &ticket;
    if (ticket.isElement() && ticket.localName() == "ROOT") {
        root = ticket.child(0);
        if (!root) throw Quil::Exception("not a PrintTicket: the \"ROOT\" element holds nothing");
    }
    if (!isFramework(*root, "PrintTicket")) {
        throw Quil::Exception("not a PrintTicket: the root element is \"" + root->getQualifiedName() + "\"" +
                              (root == &ticket ? std::string() : " inside \"ROOT\""));
    }
    return *root;
}

void Capabilities::readTicket(const Node& ticket, Quil::Property& settings) const {
    const Node& root = ticketRoot(ticket);
    const Resolver resolver(*this, root);
    std::string nameBuffer, optionBuffer, text;
    for (const auto& c : root.children()) {
        if (!c->isElement()) continue;
        const bool scoped = hasDeclarations(*c);
        if (isFramework(*c, "Feature")) {
            const Attribute* name = c->findAttribute("name");
            if (!name) continue;
            const FeatureMap* f = findFeature(resolver.canonical(name->toString(), *c, scoped, nameBuffer));
            if (!f) continue;
            const Node* option = nullptr;
            for (const auto& o : c->children()) {
                if (isFramework(*o, "Option")) {
                    option = o.get();
                    break;
                }
            }
            if (!option) continue;
            const bool optionScoped = scoped || hasDeclarations(*option);
            if (const Attribute* on = option->findAttribute("name")) {
                const OptionMap* o = f->optionNamed(resolver.canonical(on->toString(), *option, optionScoped, optionBuffer));
                if (o) settings[f->setting].setText(o->value);
            }
            for (const auto& ss : f->scoredSettings) {
                for (const auto& sp : option->children()) {
                    if (!isFramework(*sp, "ScoredProperty")) continue;
                    const Attribute* sn = sp->findAttribute("name");
                    if (!sn) continue;
                    const bool spScoped = optionScoped || hasDeclarations(*sp);
                    if (resolver.canonical(sn->toString(), *sp, spScoped, optionBuffer) != ss.property) continue;
                    const Node* value = sp->child(0);
                    if (!value || !isFramework(*value, "Value")) break;
                    long long n = 0;
                    const std::string raw = value->getText();
                    if (ss.type == DataType::Integer) {
                        if (parseInteger(trim(raw), n)) settings[ss.setting].setText(std::to_string(n));
                    } else {
                        settings[ss.setting].setText(raw);
                    }
                    break;
                }
            }
        } else if (isFramework(*c, "ParameterInit")) {
            const Attribute* name = c->findAttribute("name");
            if (!name) continue;
            const ParameterMap* p = findParameter(resolver.canonical(name->toString(), *c, scoped, nameBuffer));
            if (!p) continue;
            for (const auto& v : c->children()) {
                if (!isFramework(*v, "Value")) continue;
                if (p->admit(v->getText(), text)) settings[p->setting].setText(std::move(text));
                break;
            }
        }
    }
}

// ---- the framework's rules for a feature in a ticket ----

namespace {

class FeatureChecker {
public:
    FeatureChecker(const Capabilities& caps, const Node& ticket, const std::string& feature)
        : caps_(caps), ticket_(ticket), feature_(feature) {}

    void feature(const Node& n) {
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
        if (options == 0 && features == 0) fail("\"" + n.attributeText("name") + "\" has no option");
    }

private:
    void option(const Node& n) {
        attributes(n, {"name", "constrained"}, {});
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "ScoredProperty")) scored(*c);
            else if (caps_.isFramework(*c, "Property")) property(*c);
            else unexpected(*c, n);
        }
    }
    void scored(const Node& n) {
        attributes(n, {"name"}, {"name"});
        std::size_t values = 0;
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "Value")) {
                ++values;
                value(*c);
            } else if (caps_.isFramework(*c, "ParameterRef")) {
                ++values;
                attributes(*c, {"name"}, {"name"});
                if (c->getNumChildren()) fail("a parameter reference holds content");
            } else if (caps_.isFramework(*c, "ScoredProperty")) {
                scored(*c);
            } else if (caps_.isFramework(*c, "Property")) {
                property(*c);
            } else {
                unexpected(*c, n);
            }
        }
        if (values > 1) fail("the scored property \"" + n.attributeText("name") + "\" has more than one value");
    }
    void property(const Node& n) {
        attributes(n, {"name"}, {"name"});
        std::size_t values = 0;
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "Value")) {
                ++values;
                value(*c);
            } else if (caps_.isFramework(*c, "Property")) {
                property(*c);
            } else {
                unexpected(*c, n);
            }
        }
        if (values > 1) fail("the property \"" + n.attributeText("name") + "\" has more than one value");
    }
    void value(const Node& n) {
        std::string type;
        for (const auto& a : n.attributes()) {
            if (declaration(*a)) continue;
            if (a->getName() == "type" && !a->getPrefix().empty() &&
                namespaceAt(a->getPrefix(), n, &ticket_) == kInstanceNamespace) {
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
        if (namespaceAt(prefix, n, &ticket_) != kSchemaNamespace) fail("a value has the unknown type \"" + type + "\"");
        const std::string text = n.getText();
        if (local == "integer") {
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
        if (local.empty() || local.find(':') != std::string_view::npos) {
            fail("the " + std::string(what) + " \"" + std::string(text) + "\" is not a qualified name");
        }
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
    [[noreturn]] void fail(const std::string& what) const {
        throw Quil::Exception("the feature " + feature_ + " breaks the rules of a PrintTicket: " + what);
    }

    const Capabilities& caps_;
    const Node& ticket_;
    std::string feature_;
};

}  // namespace

void Capabilities::checkTicketFeature(const Node& feature, const Node& ticket) const {
    const std::string name = "\"" + feature.attributeText("name") + "\"";
    if (!isFramework(feature, "Feature")) {
        throw Quil::Exception("a feature for a PrintTicket is one psf:Feature element, not \"" +
                              feature.getQualifiedName() + "\"");
    }
    FeatureChecker(*this, ticket, name).feature(feature);
}

}  // namespace PrintSchema
