// Compiling a PrintCapabilities document into the features, options and
// parameters that settings map to.
#include "sdk/print_schema.h"

#include <utility>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "sdk/print_schema_text.h"

namespace PrintSchema {

using namespace detail;

namespace {

// Being noreturn lets callers such as DocumentReader::value end in this call without a return
// statement after it.
[[noreturn]] void broken(const std::string& source, const std::string& what) {
    throw Quil::Exception("the PrintCapabilities document " + source + " is broken: " + what);
}

}  // namespace

Capabilities::~Capabilities() = default;

namespace {

// Reading the document: its framework elements and the properties it
// attaches to them, names resolved through the document's declarations.
struct DocumentReader {
    // Both members are references, so the strings they name must outlive the reader. Each reader
    // is a local over strings that the Capabilities object or the caller holds for the whole call.
    const std::string& framework;
    const std::string& source;

    // Compares the resolved namespace and the local name, so the prefix that the element itself
    // uses plays no part.
    bool is(const Node& n, std::string_view local) const {
        return n.isElement() && n.localName() == local && n.namespaceName() == framework;
    }
    // Names held in attribute values are plain text to the XML tree, so the prefix is split off
    // here and resolved from the element `at`. Two spellings with different prefixes match when
    // both prefixes are bound to the same namespace.
    bool names(const Node& at, std::string_view qname, const char* ns, std::string_view local) const {
        std::string_view prefix, l;
        split(qname, prefix, l);
        return l == local && at.lookupNamespace(prefix) == ns;
    }
    // The framework property of that name among the children, or null.
    const Node* property(const Node& parent, const char* ns, std::string_view local) const {
        // Looks at direct children only and takes the first match. A property nested inside
        // another property, or one belonging to an option, is therefore not mistaken for one of
        // the parent's own.
        for (const auto& c : parent.children()) {
            if (!is(*c, "Property")) continue;
            if (names(*c, c->attributeText("name"), ns, local)) return c.get();
        }
        return nullptr;
    }
    // A property's value: the text of its psf:Value.
    std::string value(const Node& prop) const {
        // The first Value child decides. If it is empty, the result is an empty string; only a
        // property without a Value child is refused.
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

// Works in a fixed order: the root and its namespaces, then the features and parameters, then the
// indexes. The compile steps read framework_, schemaPrefix_ and typeAttribute_, so these must be
// set before the first child is compiled. A throw at any step leaves the caller without an object,
// never with a half-built one.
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
    // A declaration such as xmlns:psf="..." is kept as the pair ("psf", URI), and a default
    // xmlns="..." as ("", URI). The prefixOf calls below search this list, so it has to be filled
    // first.
    for (const auto& a : root.attributes()) {
        if (a->getPrefix() == "xmlns") caps->declarations_.emplace_back(a->getName(), a->toString());
        else if (a->getPrefix().empty() && a->getName() == "xmlns") caps->declarations_.emplace_back("", a->toString());
    }
    // prefixOf gives an empty string both for an undeclared namespace and for one bound as the
    // default, so a default declaration alone is refused too. Any non-empty prefix will do; it
    // need not be kPrivatePrefix.
    if (caps->prefixOf(kPrivateNamespace).empty()) {
        broken(source, std::string("it does not declare the driver's namespace \"") + kPrivateNamespace + "\"");
    }
    caps->instancePrefix_ = caps->prefixOf(kInstanceNamespace);
    caps->schemaPrefix_ = caps->prefixOf(kSchemaNamespace);
    if (caps->instancePrefix_.empty() || caps->schemaPrefix_.empty()) {
        broken(source, "it does not declare the XML Schema namespaces of typed values");
    }
    // The root must carry a prefix, and it must be the first one declared for its namespace. With
    // xmlns:a and then xmlns:psf bound to the same URI, a root written psf:PrintCapabilities is
    // refused, because prefixOf returns "a".
    if (caps->frameworkPrefix_.empty() || caps->prefixOf(caps->framework_) != caps->frameworkPrefix_) {
        broken(source, "its root does not declare the framework's prefix");
    }
    caps->typeAttribute_ = caps->instancePrefix_ + ":type";
    DocumentReader reader{caps->framework_, source};
    // Only direct children of the root are compiled, and other elements are passed over. Entries
    // land in features_ and parameters_ in document order.
    for (const auto& c : root.children()) {
        if (reader.is(*c, "Feature")) caps->compileFeature(*c);
        else if (reader.is(*c, "ParameterDef")) caps->compileParameter(*c);
    }
    // Has to come last: the indexes hold views into strings inside the two vectors, and a later
    // push_back could move those strings.
    caps->index();
    return caps;
}

void Capabilities::compileFeature(const Node& node) {
    DocumentReader reader{framework_, source_};
    FeatureMap f;
    f.name = node.attributeText("name");
    if (f.name.empty()) broken(source_, "a feature has no name");
    // Without a Setting property the local name serves, so a feature "psk:Duplex" would stand for
    // the setting "Duplex".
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
            // The first Value or ParameterRef child settles the scored property, and anything
            // after it is ignored.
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
            // An empty text is accepted when the value has a type, so an empty "xsd:string" value
            // is kept. A ParameterRef without a name has neither text nor type and is refused, as
            // is a scored property with no value at all.
            if (sv.name.empty() || (sv.text.empty() && sv.valueType.empty())) {
                broken(source_, "a scored property of option \"" + o.name + "\" has no name or value");
            }
            o.scored.push_back(std::move(sv));
        }
        f.options.push_back(std::move(o));
    }
    // Runs after the option loop because it searches the scored properties collected in f.options.
    if (const Node* scored = reader.property(node, kPrivateNamespace, "ScoredSetting")) {
        for (const auto& c : scored->children()) {
            if (!reader.is(*c, "Property")) continue;
            FeatureMap::ScoredSetting s;
            s.property = c->attributeText("name");
            s.setting = reader.value(*c);
            // A private name stands for the options' scored property of the same
            // local name, so that no public keyword is used as a plain property.
            const bool own = reader.names(*c, s.property, kPrivateNamespace, reader.localOf(s.property));
            // `own` was worked out beforehand because this loop rewrites s.property, whose new
            // prefix may belong to another namespace. For example, "vlum:Angle" becomes
            // "psk:Angle" when an option carries a scored property of that name. Without a match
            // the private name stays.
            for (const auto& o : f.options)
                for (const auto& sv : o.scored)
                    if (own && reader.localOf(sv.name) == reader.localOf(s.property)) s.property = sv.name;
            // One matching option value typed as integer is enough to make the setting an integer.
            // Any other type, decimal included, leaves it a string.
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
    // prefix and local are views into typeName, which must stay alive and unchanged while they are
    // used.
    std::string_view prefix, local;
    split(typeName, prefix, local);
    if (type->lookupNamespace(prefix) != kSchemaNamespace) {
        broken(source_, "the parameter \"" + p.name + "\" has the unknown data type \"" + typeName + "\"");
    }
    if (local == "integer") p.type = DataType::Integer;
    else if (local == "decimal") p.type = DataType::Decimal;
    else if (local == "string") p.type = DataType::String;
    else broken(source_, "the parameter \"" + p.name + "\" has the unsupported data type \"" + typeName + "\"");
    // The type is respelled with the prefix declared on the root. If the document binds both "xsd"
    // and "xs" to the schema namespace, "xsd" first, then "xs:integer" is stored as "xsd:integer".
    p.typeName = schemaPrefix_ + ":" + std::string(local);
    if (p.type == DataType::Integer) {
        const Node* lo = reader.property(node, framework_.c_str(), "MinValue");
        const Node* hi = reader.property(node, framework_.c_str(), "MaxValue");
        // Bounds count only as a pair; with just one of them present, bounded stays false.
        if (lo && hi) {
            if (!parseInteger(reader.value(*lo), p.minValue) || !parseInteger(reader.value(*hi), p.maxValue)) {
                broken(source_, "the bounds of parameter \"" + p.name + "\" are not integers");
            }
            p.bounded = true;
        }
    } else if (p.type == DataType::String) {
        if (const Node* max = reader.property(node, framework_.c_str(), "MaxLength")) {
            long long n = 0;
            // A negative count is refused before the cast below, which would turn -1 into the
            // largest std::size_t. Zero passes and means no limit, the same as leaving MaxLength
            // out.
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
        if (!featureByName_.emplace(f.name, i)) broken(source_, "the feature \"" + f.name + "\" is there twice");
        if (!featureBySetting_.emplace(f.setting, i)) {
            broken(source_, "the setting \"" + f.setting + "\" has two features");
        }
        for (std::size_t k = 0; k < f.options.size(); ++k) {
            // Both names and values must be unique within a feature. An option "psk:A" without a
            // SettingValue and an option "vlum:B" whose SettingValue is "A" both stand for "A", so
            // the document is refused.
            if (!f.byName.emplace(f.options[k].name, k) || !f.byValue.emplace(f.options[k].value, k)) {
                broken(source_, "the feature \"" + f.name + "\" has option \"" + f.options[k].name + "\" twice");
            }
        }
    }
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const ParameterMap& p = parameters_[i];
        if (!parameterByName_.emplace(p.name, i)) broken(source_, "the parameter \"" + p.name + "\" is there twice");
        // A setting belongs to one feature or one parameter, not to both. The check relies on the
        // loop above having indexed all features first.
        if (featureBySetting_.contains(p.setting) || !parameterBySetting_.emplace(p.setting, i)) {
            broken(source_, "the setting \"" + p.setting + "\" is mapped twice");
        }
    }
    for (const FeatureMap& f : features_) {
        settingsRead_.push_back(f.setting);
        for (const auto& s : f.scoredSettings) {
            // A scored setting that also has a feature or parameter of its own is left out here,
            // since that entry adds it to the list itself.
            if (!featureBySetting_.contains(s.setting) && !parameterBySetting_.contains(s.setting)) settingsRead_.push_back(s.setting);
        }
    }
    for (const ParameterMap& p : parameters_) settingsRead_.push_back(p.setting);
}

// The first declaration of the namespace wins when several prefixes are bound to it.
std::string Capabilities::prefixOf(std::string_view namespaceName) const {
    for (const auto& [prefix, ns] : declarations_)
        if (ns == namespaceName) return prefix;
    return std::string();
}

namespace {
// The entry an index gives for a name, or null.
template <class Entry>
const Entry* indexed(const NameIndex& index, std::string_view name, const std::vector<Entry>& entries) {
    // The place found is a position in `entries`, so the index and the vector passed must belong
    // together. The pointer returned points into that vector and is valid only as long as the
    // Capabilities object lives.
    const std::size_t at = index.find(name);
    return at == NameIndex::npos ? nullptr : &entries[at];
}
}  // namespace

// Compares the whole text, prefix included, so the name has to be spelled with the document's
// prefix and not with whatever prefix a ticket binds.
const FeatureMap* Capabilities::findFeature(std::string_view qualifiedName) const {
    return indexed(featureByName_, qualifiedName, features_);
}

const ParameterMap* Capabilities::findParameter(std::string_view qualifiedName) const {
    return indexed(parameterByName_, qualifiedName, parameters_);
}

// Gives null for a setting that a parameter stands for, as index() refuses a setting mapped by
// both.
const FeatureMap* Capabilities::featureOfSetting(std::string_view setting) const {
    return indexed(featureBySetting_, setting, features_);
}

const ParameterMap* Capabilities::parameterOfSetting(std::string_view setting) const {
    return indexed(parameterBySetting_, setting, parameters_);
}

bool Capabilities::isFramework(const Node& n, std::string_view localName) const {
    if (!n.isElement() || n.localName() != localName) return false;
    // A tree built in memory may carry the prefix alone.
    return n.namespaceName() == framework_ || (n.namespaceName().empty() && n.prefix() == frameworkPrefix_);
}

}  // namespace PrintSchema
