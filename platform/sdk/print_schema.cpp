/*
 * Compiles a PrintCapabilities document into tables of features, options and parameters, and uses
 * them to turn settings into a PrintTicket and back. compile reads the document and then calls
 * index, whose tables view the compiled strings, so the maps must not move afterwards. writeTicket
 * leaves compact entries behind a child source that yields nodes, events or markup on demand.
 * mergeFeature puts one feature into those entries, or into the nodes once they are built.
 * readTicket follows the ticket's events and changes the settings after the last of them. Markup
 * and parsed fragments are kept in the Capabilities object for reuse.
 */
#include "sdk/print_schema.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/strings.h"

namespace PrintSchema {

// These are compared with what a prefix resolves to, not with the prefix itself, so a document is
// free in its choice of prefixes.
const char* const kPrivateNamespace = "urn:quillnest:printschema:private";
const char* const kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

using Quil::SmartPtr;
using Quil::Dom::Attribute;
using Quil::Dom::Node;

namespace {

// The four white-space characters of XML, whatever the locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the argument. Where that is a temporary, as with getText() below, it
// has to be copied within the same statement.
std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A strict integer: optional sign, digits, nothing else; false when it does
// not fit in 64 bits.
bool parseInteger(std::string_view s, long long& out) {
    // The form is checked first so that "+-5" is refused; with the plus sign removed, from_chars
    // would read the rest as -5.
    if (!isIntegerText(s)) return false;
    // from_chars takes a minus sign but no plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    // A number beyond 64 bits gives an error code and leaves out as it was.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Counts the bytes that are not continuation bytes (binary 10xxxxxx). A two-byte character such as
// C3 A9 counts once: C3 masks to C0, A9 masks to 80.
std::size_t codePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void split(std::string_view qname, std::string_view& prefix, std::string_view& local) {
    // The first colon divides, so "a:b:c" gives "a" and "b:c"; whoever needs a proper qualified
    // name must refuse a colon in the local part. Without a colon the prefix is empty. Both
    // results are views into qname.
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qname;
    } else {
        prefix = qname.substr(0, colon);
        local = qname.substr(colon + 1);
    }
}

// The namespace a prefix stands for at a node; a fragment not yet placed
// takes what its own elements do not declare from the node it goes into.
std::string namespaceAt(std::string_view prefix, const Node& at, const Node* context) {
    std::string ns = at.lookupNamespace(prefix);
    // An empty result is taken as "not declared here", which is what makes the context worth
    // asking.
    if (ns.empty() && context) ns = context->lookupNamespace(prefix);
    return ns;
}

// Not returning is part of the contract: DocumentReader::value ends on this call without a return
// statement.
[[noreturn]] void broken(const std::string& source, const std::string& what) {
    throw Quil::Exception("the PrintCapabilities document " + source + " is broken: " + what);
}

}  // namespace

// Tests the form and not the size: thirty digits pass here and fail in parseInteger. Surrounding
// blanks are refused, so callers trim first.
bool isIntegerText(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// One point at most and at least one digit, with no exponent: "5." and ".5" pass, while ".", "+"
// and "1e3" do not.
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

bool NameIndex::emplace(std::string_view name, std::size_t place) {
    // A name already there is refused before anything grows or moves, so the first place given to
    // a name stays. index relies on the false result to find duplicates.
    if (find(name) != npos) return false;
    // At most half the slots are used, so that a probe ends soon.
    if ((used_ + 1) * 2 > slots_.size()) {
        // Eight slots take four names; the fifth makes (4 + 1) * 2 = 10 exceed 8 and doubles the
        // table. The names are placed anew because their slots depend on the mask.
        std::vector<Slot> old;
        old.swap(slots_);
        // Starting at 8 and doubling keeps the size a power of two, without which masking with
        // size - 1 would not reach every slot.
        slots_.assign(old.empty() ? 8 : old.size() * 2, Slot());
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            // npos marks a free slot, so it cannot serve as a place.
            if (s.place == npos) continue;
            std::size_t i = hash(s.name) & mask;
            while (slots_[i].place != npos) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    // Taken after the growth above, since the mask may have changed. The probe ends because at
    // least half the slots are free.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(name) & mask;
    while (slots_[i].place != npos) i = (i + 1) & mask;
    // The slot refers to the caller's characters and does not own them; the string must stay where
    // it is for as long as the index is used.
    slots_[i] = {name, place};
    ++used_;
    return true;
}

const OptionMap* FeatureMap::optionForValue(std::string_view value) const {
    // A few options are compared one by one and need no table. Longer lists depend on byValue,
    // which Capabilities::index fills, so they find nothing before that has run.
    if (options.size() <= 4) {
        for (const OptionMap& o : options)
            if (o.value == value) return &o;
        return nullptr;
    }
    const std::size_t at = byValue.find(value);
    return at == NameIndex::npos ? nullptr : &options[at];
}

// The name must be spelt with the prefix the capabilities document uses; names from elsewhere are
// translated first, as TicketReader::canonical does.
const OptionMap* FeatureMap::optionNamed(std::string_view qualifiedName) const {
    const std::size_t at = byName.find(qualifiedName);
    return at == NameIndex::npos ? nullptr : &options[at];
}

// Decides whether a text is a value of this parameter and gives the form to store. out is written
// on success alone, so a refused text leaves the previous content there.
bool ParameterMap::admit(std::string_view text, std::string& out) const {
    switch (type) {
        case DataType::Integer: {
            long long v = 0;
            // Blanks, a plus sign and leading zeros vanish by way of the number: " +007 " comes
            // out as "7". A number that does not fit in 64 bits is refused even when no bounds are
            // set.
            if (!parseInteger(trim(text), v)) return false;
            if (bounded && (v < minValue || v > maxValue)) return false;
            out = std::to_string(v);
            return true;
        }
        case DataType::Decimal: {
            // Trimmed but not recomputed, so "1.50" keeps its last zero.
            const std::string_view t = trim(text);
            if (!isDecimalText(t)) return false;
            out.assign(t);
            return true;
        }
        case DataType::String:
            // A text no longer in bytes than the limit is within it.
            if (maxLength && text.size() > maxLength && codePoints(text) > maxLength) return false;
            // Blanks in a string are part of the value, so nothing is trimmed. A maxLength of 0
            // sets no limit.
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
    // Both are references, which is enough because readers are made as locals inside compile and
    // its helpers.
    const std::string& framework;
    const std::string& source;

    // Goes by namespace and local name, so the prefix an element is written with does not matter.
    bool is(const Node& n, std::string_view local) const {
        return n.isElement() && n.localName() == local && n.namespaceName() == framework;
    }
    // Here the name is an attribute's text and not an element's name, so its prefix has to be
    // looked up by hand at the element that carries it.
    bool names(const Node& at, std::string_view qname, const char* ns, std::string_view local) const {
        std::string_view prefix, l;
        split(qname, prefix, l);
        return l == local && at.lookupNamespace(prefix) == ns;
    }
    // The framework property of that name among the children, or null.
    const Node* property(const Node& parent, const char* ns, std::string_view local) const {
        // Direct children alone are searched and the first match counts. The pointer belongs to
        // the document's tree.
        for (const auto& c : parent.children()) {
            if (!is(*c, "Property")) continue;
            if (names(*c, c->attributeText("name"), ns, local)) return c.get();
        }
        return nullptr;
    }
    // A property's value: the text of its psf:Value.
    std::string value(const Node& prop) const {
        // The first Value child decides. One that is present but empty gives an empty string; none
        // at all breaks the document.
        for (const auto& c : prop.children())
            if (is(*c, "Value")) return std::string(trim(c->getText()));
        broken(source, "the property \"" + prop.attributeText("name") + "\" has no value");
    }
    // Gives "Duplex" for "x:Duplex"; compileFeature and compileParameter use it where no private
    // property names the setting.
    std::string localOf(std::string_view qname) const {
        std::string_view prefix, local;
        split(qname, prefix, local);
        return std::string(local);
    }
};

}  // namespace

// Works in a fixed order: the root's namespaces first, because reading features and parameters
// depends on the prefixes found there, then the children, then the index. An error raises and the
// half-filled object is dropped with its pointer.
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
    // The framework's namespace is not compared with a constant: whatever namespace the root is in
    // is the one its elements are then expected in.
    caps->framework_ = root.namespaceName();
    caps->frameworkPrefix_ = root.prefix();
    // Declarations are collected from the root alone, and the default namespace goes in under an
    // empty prefix. A namespace declared further down can be read but is unknown to prefixOf.
    for (const auto& a : root.attributes()) {
        if (a->getPrefix() == "xmlns") caps->declarations_.emplace_back(a->getName(), a->toString());
        else if (a->getPrefix().empty() && a->getName() == "xmlns") caps->declarations_.emplace_back("", a->toString());
    }
    // An empty answer also covers a namespace declared as the default one. That is refused too,
    // since names written into text need a prefix to be told apart.
    if (caps->prefixOf(kPrivateNamespace).empty()) {
        broken(source, std::string("it does not declare the driver's namespace \"") + kPrivateNamespace + "\"");
    }
    caps->instancePrefix_ = caps->prefixOf(kInstanceNamespace);
    caps->schemaPrefix_ = caps->prefixOf(kSchemaNamespace);
    if (caps->instancePrefix_.empty() || caps->schemaPrefix_.empty()) {
        broken(source, "it does not declare the XML Schema namespaces of typed values");
    }
    // The root's prefix must be the one prefixOf gives, that is, the first declared for the
    // namespace. Written elements carry this prefix and names read are translated to prefixOf's,
    // so the two must agree.
    if (caps->frameworkPrefix_.empty() || caps->prefixOf(caps->framework_) != caps->frameworkPrefix_) {
        broken(source, "its root does not declare the framework's prefix");
    }
    // The attribute is later fetched by this spelling, so a value typed under another prefix for
    // the same namespace counts as having no type.
    caps->typeAttribute_ = caps->instancePrefix_ + ":type";
    DocumentReader reader{caps->framework_, source};
    // The order of the children becomes the order of the two vectors, and with it the order in
    // which tickets are written and expected to be read.
    for (const auto& c : root.children()) {
        if (reader.is(*c, "Feature")) caps->compileFeature(*c);
        else if (reader.is(*c, "ParameterDef")) caps->compileParameter(*c);
    }
    // Must come after the last push into either vector: the tables hold views of strings inside
    // the maps, and a growing vector would move them.
    caps->index();
    return caps;
}

void Capabilities::compileFeature(const Node& node) {
    DocumentReader reader{framework_, source_};
    FeatureMap f;
    f.name = node.attributeText("name");
    if (f.name.empty()) broken(source_, "a feature has no name");
    const Node* setting = reader.property(node, kPrivateNamespace, "Setting");
    // The private Setting property names the settings key; without it the local part of the
    // feature's name is the key.
    f.setting = setting ? reader.value(*setting) : reader.localOf(f.name);
    for (const auto& c : node.children()) {
        if (!reader.is(*c, "Option")) continue;
        OptionMap o;
        o.name = c->attributeText("name");
        if (o.name.empty()) continue;  // an unnamed option stands for no value
        const Node* v = reader.property(*c, kPrivateNamespace, "SettingValue");
        // The same rule as for the setting: SettingValue if it is there, else the local part of
        // the option's name.
        o.value = v ? reader.value(*v) : reader.localOf(o.name);
        for (const auto& s : c->children()) {
            if (!reader.is(*s, "ScoredProperty")) continue;
            ScoredValue sv;
            sv.name = s->attributeText("name");
            // The first Value or ParameterRef is taken and the rest ignored. For a reference, text
            // holds the parameter's name and valueType stays empty.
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
            // Empty text is allowed when a type was given, as for an empty string value. A
            // reference without a name has neither and is refused here.
            if (sv.name.empty() || (sv.text.empty() && sv.valueType.empty())) {
                broken(source_, "a scored property of option \"" + o.name + "\" has no name or value");
            }
            o.scored.push_back(std::move(sv));
        }
        f.options.push_back(std::move(o));
    }
    // Each Property inside ScoredSetting ties a scored property, by its name, to the settings key
    // in its value.
    if (const Node* scored = reader.property(node, kPrivateNamespace, "ScoredSetting")) {
        for (const auto& c : scored->children()) {
            if (!reader.is(*c, "Property")) continue;
            FeatureMap::ScoredSetting s;
            s.property = c->attributeText("name");
            s.setting = reader.value(*c);
            // A private name stands for the options' scored property of the same
            // local name, so that no public keyword is used as a plain property.
            const bool own = reader.names(*c, s.property, kPrivateNamespace, reader.localOf(s.property));
            for (const auto& o : f.options)
                for (const auto& sv : o.scored)
                    if (own && reader.localOf(sv.name) == reader.localOf(s.property)) s.property = sv.name;
            // One option that gives the property an integer value makes the setting an integer,
            // and TicketReader then parses and respells what it reads. It has to follow the loop
            // above, which settles the name compared here.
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
    // Unlike the setting, the data type has no fallback: admit could not judge a value without it.
    if (!type) broken(source_, "the parameter \"" + p.name + "\" has no data type");
    const std::string typeName = reader.value(*type);
    std::string_view prefix, local;
    split(typeName, prefix, local);
    // The type is a qualified name in text, so its prefix is resolved at the property that holds
    // it.
    if (type->lookupNamespace(prefix) != kSchemaNamespace) {
        broken(source_, "the parameter \"" + p.name + "\" has the unknown data type \"" + typeName + "\"");
    }
    if (local == "integer") p.type = DataType::Integer;
    else if (local == "decimal") p.type = DataType::Decimal;
    else if (local == "string") p.type = DataType::String;
    else broken(source_, "the parameter \"" + p.name + "\" has the unsupported data type \"" + typeName + "\"");
    // Respelt with the root's schema prefix. A ticket declares the root's prefixes, while the one
    // used here might have been declared lower down.
    p.typeName = schemaPrefix_ + ":" + std::string(local);
    if (p.type == DataType::Integer) {
        const Node* lo = reader.property(node, framework_.c_str(), "MinValue");
        const Node* hi = reader.property(node, framework_.c_str(), "MaxValue");
        // The bounds work as a pair: with just one of them given the parameter stays unbounded.
        if (lo && hi) {
            if (!parseInteger(reader.value(*lo), p.minValue) || !parseInteger(reader.value(*hi), p.maxValue)) {
                broken(source_, "the bounds of parameter \"" + p.name + "\" are not integers");
            }
            p.bounded = true;
        }
    } else if (p.type == DataType::String) {
        if (const Node* max = reader.property(node, framework_.c_str(), "MaxLength")) {
            long long n = 0;
            // A count that is no number, is negative or does not fit in 64 bits breaks the
            // document here, which keeps the cast below from wrapping.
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
        // By reference, because the option tables are filled in the map itself and must view its
        // own strings, not those of a copy.
        FeatureMap& f = features_[i];
        if (!featureByName_.emplace(f.name, i)) broken(source_, "the feature \"" + f.name + "\" is there twice");
        // Two features with one setting would overwrite each other's value when a ticket is read,
        // so the document is refused.
        if (!featureBySetting_.emplace(f.setting, i)) {
            broken(source_, "the setting \"" + f.setting + "\" has two features");
        }
        for (std::size_t k = 0; k < f.options.size(); ++k) {
            // Names must differ so that a ticket's option is found, and values must differ so that
            // a setting's value leads to one option.
            if (!f.byName.emplace(f.options[k].name, k) || !f.byValue.emplace(f.options[k].value, k)) {
                broken(source_, "the feature \"" + f.name + "\" has option \"" + f.options[k].name + "\" twice");
            }
        }
    }
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const ParameterMap& p = parameters_[i];
        if (!parameterByName_.emplace(p.name, i)) broken(source_, "the parameter \"" + p.name + "\" is there twice");
        // A key belongs to a feature or to a parameter, not both. This needs the feature table
        // complete, hence the loop over features first.
        if (featureBySetting_.contains(p.setting) || !parameterBySetting_.emplace(p.setting, i)) {
            broken(source_, "the setting \"" + p.setting + "\" is mapped twice");
        }
    }
    // Lists the keys to be read: those of the features with their scored settings, then those of
    // the parameters. A scored setting that a feature or parameter has as its own key is left out
    // here, as it is listed there; both tables must be full for that test.
    for (const FeatureMap& f : features_) {
        settingsRead_.push_back(f.setting);
        for (const auto& s : f.scoredSettings) {
            if (!featureBySetting_.contains(s.setting) && !parameterBySetting_.contains(s.setting)) settingsRead_.push_back(s.setting);
        }
    }
    for (const ParameterMap& p : parameters_) settingsRead_.push_back(p.setting);
}

// Two prefixes for one namespace give the one declared first. An empty result means either that
// the namespace is not declared or that it is the default one.
std::string Capabilities::prefixOf(std::string_view namespaceName) const {
    for (const auto& [prefix, ns] : declarations_)
        if (ns == namespaceName) return prefix;
    return std::string();
}

// An exact comparison, prefix included. The pointer leads into features_ and is good for as long
// as this object lives.
const FeatureMap* Capabilities::findFeature(std::string_view qualifiedName) const {
    const std::size_t at = featureByName_.find(qualifiedName);
    return at == NameIndex::npos ? nullptr : &features_[at];
}

const ParameterMap* Capabilities::findParameter(std::string_view qualifiedName) const {
    const std::size_t at = parameterByName_.find(qualifiedName);
    return at == NameIndex::npos ? nullptr : &parameters_[at];
}

const FeatureMap* Capabilities::featureOfSetting(std::string_view setting) const {
    const std::size_t at = featureBySetting_.find(setting);
    return at == NameIndex::npos ? nullptr : &features_[at];
}

const ParameterMap* Capabilities::parameterOfSetting(std::string_view setting) const {
    const std::size_t at = parameterBySetting_.find(setting);
    return at == NameIndex::npos ? nullptr : &parameters_[at];
}

bool Capabilities::isFramework(const Node& n, std::string_view localName) const {
    if (!n.isElement() || n.localName() != localName) return false;
    // A tree built in memory may carry the prefix alone.
    return n.namespaceName() == framework_ || (n.namespaceName().empty() && n.prefix() == frameworkPrefix_);
}

// ---- writing ----

namespace {

using Quil::Dom::AttributeView;
using Quil::Dom::ChildSource;
using Quil::Dom::ContentSink;

// An AttributeView keeps a pointer to its namespace, so this hands out a lasting string and not a
// temporary.
const std::string& noNamespace() { return Quil::Dom::detail::internNamespace({}); }

// The view refers to value without copying it, so the string must live until the sink has taken
// the event.
AttributeView nameAttribute(const std::string& value) { return AttributeView{{}, "name", value, &noNamespace()}; }

// What the base conversion writes, kept in this compact form until the
// ticket is looked at or written out: per feature its option, per parameter
// its value, and features merged as text, as nodes.
struct TicketEntry {
    // An entry has one of three forms: feature with option, parameter with value, or node alone.
    // The pointers lead into the Capabilities object's vectors, which is why whoever holds entries
    // also holds a reference to it.
    const FeatureMap* feature = nullptr;
    const OptionMap* option = nullptr;
    const ParameterMap* parameter = nullptr;
    std::string value;
    SmartPtr<Node> node;  // a merged feature
};

// Knows how entries look in a ticket, in three forms: events, markup text and nodes. The three
// must stay in step: a change to one alone would make a ticket differ by whether it was
// serialised, replayed or built.
class Writing {
public:
    explicit Writing(const Capabilities& caps)
        : caps_(caps), framework_(Quil::Dom::detail::internNamespace(caps.frameworkNamespace())),
          instance_(Quil::Dom::detail::internNamespace(kInstanceNamespace)),
          instancePrefix_(caps.prefixOf(kInstanceNamespace)) {}

    void start(ContentSink& sink, std::string_view local, const AttributeView* a, std::size_t n) const {
        // Leaves the element open; the caller owes the matching endElement.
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
                // For a reference the text is the parameter's name, and so goes into an attribute
                // and not into a Value.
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
        // Tested first because a merged entry has neither feature nor parameter, and the lines
        // below would follow a null pointer.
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
        // Not for a merged entry, whose feature and parameter are both null;
        // TicketChildren::replay keeps those out. With the feature at depth 2 the option is at 3,
        // a scored property at 4 and its value at 5.
        const std::size_t d = layout.depth;
        if (e.feature) {
            open(out, layout, d, "Feature", e.feature->name);
            out += '>';
            const OptionMap& o = *e.option;
            open(out, layout, d + 1, "Option", o.name);
            // An option with nothing inside becomes a single self-closing tag, which is why the
            // end of the start tag is left open by open().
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
        // before stops after the closing quote of the type attribute, with the start tag still
        // open. The caller then adds either the bracket, the escaped value and after, or
        // emptyParameterEnd for an empty value, so one cached pair serves both cases.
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
        // No line break goes in front of the value's end tag: it would become part of the value.
        after += "</";
        tag(after, "Value");
        after += '>';
        close(after, layout, layout.depth, "ParameterInit");
    }
    // The end of a parameter whose value is empty, after `before`.
    void emptyParameterEnd(std::string& out, const Quil::Dom::MarkupSink::Layout& layout) const {
        // Closes the Value tag on the spot, then the ParameterInit around it.
        empty(out, layout);
        close(out, layout, layout.depth, "ParameterInit");
    }

    SmartPtr<Node> element(std::string_view local) const {
        return Node::createNamed(local, caps_.frameworkPrefix(), framework_);
    }
    // Builds as nodes what option() sends as events, in the same order.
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
        // The namespace is passed along with the prefixed name because the node is not yet in a
        // tree where the prefix could be looked up.
        v->setAttribute(instancePrefix_ + ":type", type, kInstanceNamespace);
        v->setText(text);
        return v;
    }

private:
    static void line(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth) {
        // A break goes in front of a tag, not behind it, so pieces can be joined without a blank
        // line between them.
        if (!layout.indent) return;
        out += '\n';
        for (std::size_t i = 0; i < depth; ++i) out += layout.indentText;
    }
    void tag(std::string& out, std::string_view local) const {
        // The colon is written without a test: compile refuses a document whose framework prefix
        // is empty.
        const std::string& prefix = caps_.frameworkPrefix();
        out += prefix;
        out += ':';
        out += local;
    }
    // "<psf:Local name="..."" without the end of the start tag.
    void open(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth, std::string_view local,
              const std::string& name) const {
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
        line(out, layout, depth);
        out += "</";
        tag(out, local);
        out += '>';
    }
    void valueMarkup(std::string& out, const Quil::Dom::MarkupSink::Layout& layout, std::size_t depth,
                     const std::string& type, const std::string& text) const {
        // The break is placed before the Value tag, while text and end tag follow directly, since
        // blanks inside would change the value.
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
    // entry must lie in the vector of the source passed as owner.
    EntryChildren(SmartPtr<const Capabilities> caps, const TicketEntry* entry, SmartPtr<const ChildSource> owner)
        : caps_(std::move(caps)), entry_(entry), owner_(std::move(owner)) {}
    ~EntryChildren() override = default;

    std::size_t count() const override { return 1; }
    // A fresh node for each call; nothing is kept here.
    SmartPtr<Node> make(std::size_t) const override {
        const Writing w(*caps_);
        return entry_->feature ? w.optionNode(*entry_->option) : w.valueNode(entry_->parameter->typeName, entry_->value);
    }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        // Answered from the entry, without making the node. The one child is at place 0, so a
        // search from 1 on is over, and of the two kinds an option is the one that has a name.
        if (from > 0 || attribute != "name" || !entry_->feature) return npos;
        return entry_->option->name == value ? 0 : npos;
    }
    void replay(ContentSink& sink, std::size_t first) const override {
        // With a single child, a start at 1 or later leaves nothing to send.
        if (first > 0) return;
        const Writing w(*caps_);
        if (entry_->feature) w.option(sink, *entry_->option);
        else w.value(sink, entry_->parameter->typeName, entry_->value);
    }

private:
    SmartPtr<const Capabilities> caps_;
    // Points into the owner's vector. The reference held below also raises the owner's count above
    // one, which keeps mergeFeature from shifting the entries under this pointer.
    const TicketEntry* entry_;
    SmartPtr<const ChildSource> owner_;  // keeps the entry
};

// The children of a ticket's root as entries, one child per entry at the same place. Nodes are
// made on request, and replay can write a whole ticket without making one.
class TicketChildren : public ChildSource {
public:
    TicketChildren(SmartPtr<const Capabilities> caps, std::vector<TicketEntry> entries)
        : caps_(std::move(caps)), entries_(std::move(entries)) {}
    ~TicketChildren() override = default;

    std::size_t count() const override { return entries_.size(); }
    SmartPtr<Node> make(std::size_t index) const override {
        const TicketEntry& e = entries_[index];
        // A copy, because the entry's node may be shared with the fragments kept by
        // featureFromText and has to stay as it is.
        if (e.node) return e.node->clone();
        const Writing w(*caps_);
        SmartPtr<Node> n = w.element(e.feature ? "Feature" : "ParameterInit");
        n->setAttribute("name", e.feature ? e.feature->name : e.parameter->name);
        // Wrapping this adds a reference to an object already held by a smart pointer; it would be
        // wrong for one on the stack. The child can then outlive the ticket's hold on this source.
        SmartPtr<ChildSource> child(new EntryChildren(caps_, &e, SmartPtr<const ChildSource>(this)));
        if (!child) throw Quil::Exception("out of memory while writing a PrintTicket");
        n->setChildSource(std::move(child));
        return n;
    }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        for (std::size_t i = from; i < entries_.size(); ++i) {
            const TicketEntry& e = entries_[i];
            // A merged feature is asked for the attribute itself, as it may be found by others
            // than its name. The remaining entries have just a name.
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
            if (!e.node && markup && markup->markupLayout(caps_->declarations(), layout)) {
                text.clear();
                // A capacity and no limit: longer text makes the string grow.
                text.reserve(entries_.size() * 120);
                caps_->withMarkup(layout.indent, layout.indentText, layout.depth, [&](Capabilities::Markup& m) {
                    // Runs on with the outer loop's own i, so neighbouring entries go out as one
                    // piece up to the next merged feature. For two features, a merged one and a
                    // parameter, the first run stops at 2, entry() writes number 2, and the second
                    // run starts at 3 and ends at 4.
                    for (; i < entries_.size() && !entries_[i].node; ++i) {
                        const TicketEntry& x = entries_[i];
                        if (x.feature) {
                            // The entry's pointers lead into the vectors of this same Capabilities
                            // object, so subtracting the start gives the place in the cache, which
                            // resetMarkup sizes alike.
                            const std::size_t f = static_cast<std::size_t>(x.feature - caps_->features().data());
                            std::string& cached = m.features[f][static_cast<std::size_t>(x.option - x.feature->options.data())];
                            // An empty string means not yet made. Finished markup contains at
                            // least a tag, so the test cannot mistake it.
                            if (cached.empty()) w.markup(cached, x, layout);
                            text += cached;
                        } else {
                            const std::size_t p = static_cast<std::size_t>(x.parameter - caps_->parameters().data());
                            auto& around = m.parameters[p];
                            // What surrounds the value is the same in each ticket and is cached;
                            // the value is escaped afresh below.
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
                // The run may have used up the entries; without this the line below would read
                // past the end.
                if (i == entries_.size()) break;
            }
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

// Starts an empty cache for one layout. Indentation and depth are baked into the cached text, so a
// different layout needs a new cache and cannot share this one.
void Capabilities::resetMarkup(bool indent, std::string_view indentText, std::size_t depth) const {
    auto m = std::make_unique<Markup>();
    m->indent = indent;
    m->indentText.assign(indentText);
    m->depth = depth;
    m->features.resize(features_.size());
    // One string per option, at the option's own place, as TicketChildren::replay computes it by
    // pointer difference.
    for (std::size_t i = 0; i < features_.size(); ++i) m->features[i].resize(features_[i].options.size());
    m->parameters.resize(parameters_.size());
    markup_ = std::move(m);
}

SmartPtr<Node> Capabilities::element(std::string_view localName) const {
    return Node::createNamed(localName, frameworkPrefix_, framework_);
}

namespace {
// Looks settings up in a tree that lists them about in the order asked (the
// model's trees list them in the document's order): each is looked for a
// little way on from the last one found, one far off or out of the order
// by its key.
template <class Tree>
class InOrder {
public:
    using Value = Tree;  // a setting is a tree itself
    // The end is taken once, here, so the tree must not gain or lose entries while this object is
    // in use. That is why TicketReader::apply adds missing settings afterwards.
    explicit InOrder(Tree& tree) : tree_(tree), cursor_(tree.begin()), end_(tree.end()) {}
    // For a second list of keys that begins again near the front of the tree; the cursor does not
    // move back by itself.
    void restart() { cursor_ = tree_.begin(); }
    Value* find(std::string_view key) {
        auto at = cursor_;
        // With the cursor at place 10, a key at 12 is the third compared and leaves the cursor at
        // 13. A key at 60 is beyond the 32 places looked at and goes to the tree's own search.
        for (int ahead = 0; ahead < 32 && at != end_; ++ahead, ++at) {
            if (at->key.size() == key.size() && std::memcmp(at->key.data(), key.data(), key.size()) == 0) {
                cursor_ = at;
                ++cursor_;
                return &at->value;
            }
        }
        // The cursor stays put here, so one key out of order or absent does not spoil the walk for
        // those after it.
        return tree_.find(key);
    }

private:
    Tree& tree_;
    decltype(std::declval<Tree&>().begin()) cursor_, end_;
};
}  // namespace

void Capabilities::writeTicket(const Quil::Property& settings, Node& ticket) const {
    if (!ticket.isElement() || ticket.localName() != "PrintTicket") {
        throw Quil::Exception("a PrintTicket is written into a \"PrintTicket\" element, not \"" +
                              ticket.getQualifiedName() + "\"");
    }
    ticket.setName("PrintTicket", frameworkPrefix_, framework_);
    // The declarations are repeated on the ticket because names such as an option's are written as
    // text in the document's prefixes and would otherwise not resolve.
    for (const auto& [prefix, ns] : declarations_) ticket.setAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, ns);
    ticket.setAttribute("version", "1");

    std::vector<TicketEntry> entries;
    entries.reserve(features_.size() + parameters_.size());
    InOrder<const Quil::Property> lookup(settings);
    for (const FeatureMap& f : features_) {
        // A feature whose setting is absent, or whose value matches none of its options, is left
        // out of the ticket without an error.
        const Quil::Property* v = lookup.find(f.setting);
        if (!v) continue;
        if (const OptionMap* o = f.optionForValue(v->text())) {
            entries.emplace_back();
            entries.back().feature = &f;
            entries.back().option = o;
        }
    }
    std::string text;
    // Parameters follow the features in the settings or may lie among them, so the search starts
    // from the front again.
    lookup.restart();
    for (const ParameterMap& p : parameters_) {
        const Quil::Property* v = lookup.find(p.setting);
        // A value outside the parameter's bounds or length, or of the wrong form, drops the
        // parameter from the ticket.
        if (!v || !p.admit(v->text(), text)) continue;
        entries.emplace_back();
        entries.back().parameter = &p;
        // Moving text out is fine as the next successful admit assigns it anew.
        entries.back().value = std::move(text);
    }
    // The source takes a reference to this object, so the maps its entries point to live as long
    // as the ticket needs them. This object must therefore itself be held by a smart pointer.
    SmartPtr<ChildSource> children(new TicketChildren(SmartPtr<const Capabilities>(this), std::move(entries)));
    if (!children) throw Quil::Exception("out of memory while writing a PrintTicket");
    ticket.setChildSource(std::move(children));
}

namespace {
// A qualified name's namespace and local name, prefixes resolved at `at`
// (and, for a node not placed yet, at `context`).
std::pair<std::string, std::string_view> expanded(std::string_view qname, const Node& at, const Node* context) {
    // The local name returned is a view into qname, so the caller has to keep that string; the
    // namespace is a copy.
    std::string_view prefix, local;
    split(qname, prefix, local);
    return {namespaceAt(prefix, at, context), local};
}
}  // namespace

SmartPtr<Node> Capabilities::featureFromText(const std::string& text, const Node& root) const {
    // Kept features are looked up and added only for a ticket whose root gives each of the
    // document's prefixes the document's namespace. For other roots the text is parsed each time.
    bool asDocument = true;
    for (const auto& [prefix, ns] : declarations_)
        if (root.lookupNamespace(prefix) != ns) asDocument = false;
    if (asDocument) {
        // The lock covers the search and is released before parsing. Two threads may thus parse
        // the same text and both keep it; the search then finds the first copy.
        std::lock_guard<std::mutex> lock(markupGuard_);
        for (const auto& [kept, feature] : fragments_)
            if (kept == text) return feature;
    }
    SmartPtr<Node> feature = Quil::Dom::parseFragment(text, &root);
    // Checked before it is kept, so a feature that breaks the rules raises each time and does not
    // enter the list.
    checkTicketFeature(*feature, root);
    if (asDocument) {
        constexpr std::size_t kKept = 8;
        std::lock_guard<std::mutex> lock(markupGuard_);
        // The oldest goes first, however often it was used: with eight kept, the ninth pushes out
        // the one at the front.
        if (fragments_.size() >= kKept) fragments_.erase(fragments_.begin());
        // The list and the caller share one node from here on. mergeFeature sees this in the
        // reference count and copies before it places the node in a tree.
        fragments_.emplace_back(text, feature);
    }
    return feature;
}

void Capabilities::mergeFeature(Node& root, SmartPtr<Node> feature) const {
    // A string of its own, because name.second views it and feature is moved away further down.
    const std::string qname = feature->attributeText("name");
    const auto name = expanded(qname, *feature, &root);
    // The base conversion's own ticket, not yet looked at: the entry changes
    // in place of building the ticket's nodes.
    if (auto* source = dynamic_cast<const TicketChildren*>(root.pendingSource());
        source && root.builtChildCount() == 0 && source->refCount() == 1) {
        // The source was created as a changeable object and is const only through pendingSource.
        // With no nodes built and no other holder, nothing can be pointing into the entries.
        auto& entries = const_cast<TicketChildren*>(source)->entries();
        // The size stands for "no parameter met yet". The first parameter replaces it by its own
        // place, and later ones leave that alone.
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
            // The cheap comparison comes first; the namespace is looked up just for an equal local
            // name. Comparing namespaces lets the same feature match under a different prefix.
            if (local != name.second) continue;
            // A merged feature not placed yet takes what it does not declare from the root.
            const std::string ns = e.node ? namespaceAt(prefix, *e.node, &root) : root.lookupNamespace(prefix);
            if (ns != name.first) continue;
            // Emptied before the node goes in, since an entry with both a feature and a node would
            // break the rule of one form per entry.
            e = TicketEntry();
            e.node = std::move(feature);
            return;
        }
        // A feature the ticket lacks goes after the other features and in front of the parameters:
        // with two features and one parameter, before is 2 and the parameter moves to 3.
        TicketEntry e;
        e.node = std::move(feature);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(before), std::move(e));
        return;
    }
    // The nodes exist or the source is shared, so the change is made in the tree, by the same
    // rules of matching and placing.
    const Node* before = nullptr;
    for (const auto& c : root.children()) {
        if (isFramework(*c, "Feature")) {
            const std::string own = c->attributeText("name");
            std::string_view prefix, local;
            split(own, prefix, local);
            if (local == name.second && c->lookupNamespace(prefix) == name.first) {
                if (feature->refCount() > 1) feature = feature->clone();  // a kept one stays as it is
                // Taken as a plain pointer because c refers into the list that the insertion
                // changes. Returning right after the removal also keeps the loop from going on
                // over the changed list.
                Node* old = c.get();
                // Inserting before removing lets the old feature mark the place, so the order of
                // the ticket is kept.
                root.insertBefore(feature, old);
                root.removeChild(old);
                return;
            }
        }
        // Remembers the first parameter, in front of which a new feature will go.
        if (!before && isFramework(*c, "ParameterInit")) before = c.get();
    }
    if (feature->refCount() > 1) feature = feature->clone();
    root.insertBefore(feature, before);
}

// ---- reading ----

namespace {

// Reads a ticket's features and parameters from its events, one top-level
// element at a time, without building its nodes.
class TicketReader : public ContentSink {
public:
    TicketReader(const Capabilities& caps, const Node& root, Quil::Property& settings)
        : caps_(caps), root_(root), settings_(settings),
          framework_(&Quil::Dom::detail::internNamespace(caps.frameworkNamespace())) {
        featureWrites_.reserve(caps.features().size());
        parameterWrites_.reserve(caps.parameters().size());
        // Tells whether names in the ticket can be compared as written. A document prefix that
        // means something else there rules it out.
        identity_ = true;
        for (const auto& [prefix, ns] : caps.declarations())
            if (root.lookupNamespace(prefix) != ns) identity_ = false;
        for (const auto& a : root.attributes()) {
            if (a->getPrefix() != "xmlns") continue;
            // So does a second prefix for a known namespace: if the document says "x" and the
            // ticket also declares "y" for it, "y:Duplex" has to be turned into "x:Duplex" first.
            const std::string own = caps.prefixOf(a->toString());
            if (!own.empty() && own != a->getName()) identity_ = false;
        }
    }

    void startElement(std::string_view prefix, std::string_view local, const std::string& ns,
                      const AttributeView* attributes, std::size_t count) override {
        // Depth 1 is a child of the ticket's root, as the root itself is not replayed. Starting at
        // 1 leaves 0 free to mean "not skipping" in skipFrom_.
        ++depth_;
        std::string_view name;
        // The attributes are gone through before a name is resolved, because a declaration may
        // stand behind the name that uses it on the same element.
        for (std::size_t i = 0; i < count; ++i) {
            const AttributeView& a = attributes[i];
            if (a.prefix.empty()) {
                if (equal(a.name, "name")) name = a.value;
                else if (equal(a.name, "xmlns")) bindings_.push_back({{}, a.value, depth_});
            } else if (equal(a.prefix, "xmlns")) {
                bindings_.push_back({a.name, a.value, depth_});
            }
        }
        if (skipFrom_) return;
        // Namespace names come interned: the same one is the same string.
        const bool framework =
            &ns == framework_ || ns == *framework_ || (ns.empty() && equal(prefix, caps_.frameworkPrefix()));
        // Each depth accepts one kind of element: a feature or parameter at 1, its option or value
        // at 2, a scored property at 3 and that property's value at 4. The rest is skipped with
        // its contents.
        switch (depth_) {
            case 1:
                reset();
                if (framework && local == "Feature") {
                    feature_ = nextFeature(canonical(name, nameBuffer_));
                } else if (framework && local == "ParameterInit") {
                    parameter_ = nextParameter(canonical(name, nameBuffer_));
                }
                // Something the capabilities do not know is passed over without an error, and its
                // setting keeps its value.
                if (!feature_ && !parameter_) skip();
                return;
            case 2:
                // The first option counts; later ones are skipped.
                if (feature_ && framework && local == "Option" && !optionSeen_) {
                    optionSeen_ = true;
                    inOption_ = true;
                    // Null for an option the document does not have. The scored properties below
                    // it are read all the same, and finishEntry checks for the null.
                    option_ = optionOf(*feature_, canonical(name, optionBuffer_));
                    // Nothing inside the option is wanted then, so its contents are skipped.
                    if (feature_->scoredSettings.empty()) skip();
                } else if (parameter_ && framework && local == "Value" && !valueSeen_) {
                    valueSeen_ = true;
                    collecting_ = true;
                } else {
                    skip();
                }
                return;
            case 3:
                if (inOption_ && framework && local == "ScoredProperty") {
                    // May be a view into scoredBuffer_, which no other name uses, so it stays
                    // intact until finishScored copies it.
                    scored_ = canonical(name, scoredBuffer_);
                    firstInScored_ = true;
                } else {
                    skip();
                }
                return;
            case 4:
                // The value must be the first element in the scored property; a reference or other
                // element in front of it means nothing is read.
                if (firstInScored_ && framework && local == "Value") {
                    collecting_ = true;
                    text_.clear();
                } else {
                    skip();
                }
                // Cleared after the first child whatever it was, so that a second value is not
                // taken.
                firstInScored_ = false;
                return;
            default:
                skip();
                return;
        }
    }

    void text(std::string_view text) override {
        // Text can arrive in several pieces and is joined. Text of elements nested in a value is
        // left out, as they are being skipped.
        if (collecting_ && !skipFrom_) text_.append(text);
    }

    void endElement() override {
        // Skipping ends with the element that began it, before the tests below, so that the flags
        // of that depth are still put back. A skipped entry at depth 1 reaches finishEntry with
        // nothing set and is merely reset.
        if (skipFrom_ == depth_) skipFrom_ = 0;
        if (!skipFrom_) {
            if (depth_ == 1) finishEntry();
            else if (depth_ == 4 && collecting_) finishScored();
            else if (depth_ == 2) collecting_ = false;
            if (depth_ == 3) firstInScored_ = false;
            if (depth_ == 2 && feature_) inOption_ = false;
        }
        while (!bindings_.empty() && bindings_.back().depth == depth_) bindings_.pop_back();
        // Lowered last: the tests above and the bindings are matched against the depth of the
        // element that is closing.
        --depth_;
    }

private:
    struct Binding {
        // One namespace declaration made below the root, with the depth of its element, by which
        // endElement removes it again.
        std::string_view prefix, ns;
        int depth;
    };

    static bool equal(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
    void skip() { skipFrom_ = depth_; }

    // Tickets list features and parameters in the document's order, as the
    // base conversion writes them: the next one is tried before a lookup.
    const FeatureMap* nextFeature(std::string_view name) {
        const auto& all = caps_.features();
        // For features A B C D and a ticket with A C D, A is hit at once, C needs the lookup and
        // moves the position to 3, and D is hit at once again.
        if (nextFeature_ < all.size() && equal(all[nextFeature_].name, name)) return &all[nextFeature_++];
        const FeatureMap* f = caps_.findFeature(name);
        // An unknown name leaves the position alone, so the next known one can still be hit
        // directly.
        if (f) nextFeature_ = static_cast<std::size_t>(f - all.data()) + 1;
        return f;
    }
    const ParameterMap* nextParameter(std::string_view name) {
        const auto& all = caps_.parameters();
        if (nextParameter_ < all.size() && equal(all[nextParameter_].name, name)) return &all[nextParameter_++];
        const ParameterMap* p = caps_.findParameter(name);
        if (p) nextParameter_ = static_cast<std::size_t>(p - all.data()) + 1;
        return p;
    }
    static const OptionMap* optionOf(const FeatureMap& f, std::string_view name) {
        // The same threshold as in optionForValue: short lists are compared directly.
        if (f.options.size() > 4) return f.optionNamed(name);
        for (const OptionMap& o : f.options)
            if (o.name == name) return &o;
        return nullptr;
    }
    void reset() {
        feature_ = nullptr;
        parameter_ = nullptr;
        option_ = nullptr;
        optionSeen_ = valueSeen_ = inOption_ = collecting_ = firstInScored_ = false;
        text_.clear();
        scoredValues_.clear();
    }

    // A name written in the ticket, in the capabilities' prefixes; empty when
    // its prefix names no namespace the document knows.
    std::string_view canonical(std::string_view qname, std::string& buffer) const {
        if (qname.empty()) return {};
        // The common case: the prefixes mean the same in both documents and nothing was declared
        // on the way, so the name is handed back without a copy.
        if (identity_ && bindings_.empty()) return qname;
        std::string_view prefix, local;
        split(qname, prefix, local);
        std::string ns;
        bool found = false;
        // From the innermost declaration outwards, since a nearer one hides a farther one for the
        // same prefix.
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->prefix == prefix) {
                ns.assign(it->ns);
                found = true;
                break;
            }
        }
        if (!found) ns = root_.lookupNamespace(prefix);
        if (ns.empty()) return {};
        const std::string own = caps_.prefixOf(ns);
        // The namespace is known to the ticket but has no prefix in the capabilities, so no
        // compiled name can match.
        if (own.empty()) return {};
        buffer.assign(own).append(":").append(local);
        return buffer;
    }

    void finishScored() {
        collecting_ = false;
        // Copied now, because the buffer behind scored_ is reused for the next scored property.
        scoredValues_.emplace_back(std::string(scored_), text_);
        text_.clear();
    }

    void finishEntry() {
        if (feature_) {
            // The option's value is viewed, not copied: it belongs to the capabilities, which
            // outlive the reader.
            if (option_) featureWrites_.push_back({feature_->setting, option_->value, kNoCopy});
            for (const auto& ss : feature_->scoredSettings) {
                for (const auto& [name, raw] : scoredValues_) {
                    if (name != ss.property) continue;
                    if (ss.type == DataType::Integer) {
                        long long n = 0;
                        // Integers are respelt from the number, so " +5 " is stored as "5". A text
                        // that is no integer or does not fit writes nothing.
                        if (parseInteger(trim(raw), n)) featureWrites_.push_back({ss.setting, {}, copied(std::to_string(n))});
                    } else {
                        featureWrites_.push_back({ss.setting, {}, copied(raw)});
                    }
                    // The first scored property of that name decides, even when its value was
                    // refused.
                    break;
                }
            }
        } else if (parameter_ && valueSeen_) {
            // Text is taken as it came (as admit would copy it).
            const std::size_t max = parameter_->maxLength;
            if (parameter_->type == DataType::String) {
                if (!max || text_.size() <= max || codePoints(text_) <= max)
                    parameterWrites_.push_back({parameter_->setting, {}, copied(text_)});
            } else if (parameter_->admit(text_, admitted_)) {
                parameterWrites_.push_back({parameter_->setting, {}, copied(admitted_)});
            }
        }
        reset();
    }

public:
    // The values read go into the settings once the ticket is read: in
    // place where the tree holds the setting (found by walking it in the
    // document's order, which trees of the model share), appended after
    // the others where it does not.
    void apply() {
        // Pointers into the two write lists are good here because reading is over and the lists no
        // longer grow.
        std::vector<Write*> missing;
        InOrder<Quil::Property> lookup(settings_);
        write(featureWrites_, lookup, missing);
        lookup.restart();
        write(parameterWrites_, lookup, missing);
        // Adding to the tree comes after both walks, as it would upset the iterators that lookup
        // holds. If two writes share a missing key, the later one stands.
        for (Write* w : missing) settings_[w->key].setText(std::string(text(*w)));
    }

private:
    // A value read: an option's value is the capabilities' own text; other
    // values are copied.
    static constexpr std::size_t kNoCopy = static_cast<std::size_t>(-1);
    struct Write {
        // The text is in view when copy is kNoCopy, otherwise in copies_ at that place, and view
        // is then empty.
        std::string_view key;
        std::string_view view;
        std::size_t copy;  // into copies_, or kNoCopy
    };
    std::size_t copied(std::string text) {
        // A place is returned and not a view: copies_ may grow later and move its strings, which
        // would leave views of short ones dangling.
        copies_.push_back(std::move(text));
        return copies_.size() - 1;
    }
    std::string_view text(const Write& w) const { return w.copy == kNoCopy ? w.view : std::string_view(copies_[w.copy]); }
    // A value the setting holds already is left as it is.
    void put(Quil::Property& p, const Write& w) const {
        const std::string_view v = text(w);
        if (p.text() != v) p.setText(std::string(v));
    }
    // Writes to settings that exist and gathers the others for apply, which adds them once the
    // walk is over.
    void write(std::vector<Write>& writes, InOrder<Quil::Property>& lookup, std::vector<Write*>& missing) const {
        for (Write& w : writes) {
            if (Quil::Property* p = lookup.find(w.key)) put(*p, w);
            else missing.push_back(&w);
        }
    }
    std::vector<Write> featureWrites_, parameterWrites_;
    std::vector<std::string> copies_;

    const Capabilities& caps_;
    const Node& root_;
    Quil::Property& settings_;
    // Points to the interned name, so that comparing addresses settles most elements before the
    // strings are compared.
    const std::string* framework_;
    bool identity_;
    std::size_t nextFeature_ = 0, nextParameter_ = 0;
    int depth_ = 0;
    int skipFrom_ = 0;
    std::vector<Binding> bindings_;

    const FeatureMap* feature_ = nullptr;
    const ParameterMap* parameter_ = nullptr;
    const OptionMap* option_ = nullptr;
    bool optionSeen_ = false, valueSeen_ = false, inOption_ = false, collecting_ = false, firstInScored_ = false;
    std::string_view scored_;
    std::string nameBuffer_, optionBuffer_, scoredBuffer_, text_, admitted_;
    std::vector<std::pair<std::string, std::string>> scoredValues_;
};

}  // namespace

// Accepts the ticket itself or a "ROOT" element around it, and returns a reference into the tree
// it was given. mergeable or not, a wrapped ticket is judged by its first child alone.
const Node& Capabilities::ticketRoot(const Node& ticket) const {
    const Node* root = &ticket;
    if (ticket.isElement() && ticket.localName() == "ROOT") {
        root = ticket.child(0);
        if (!root) throw Quil::Exception("not a PrintTicket: the \"ROOT\" element holds nothing");
    }
    if (!isFramework(*root, "PrintTicket")) {
        const std::string inside = root == &ticket ? std::string() : " inside \"ROOT\"";
        // The right name in another namespace: most likely a misspelt declaration.
        if (root->isElement() && root->localName() == "PrintTicket")
            throw Quil::Exception("not a PrintTicket: the root element " + Quil::excerpt(root->getQualifiedName()) +
                                  inside + " is in the namespace " + Quil::excerpt(root->namespaceName(), 100) +
                                  ", not in the print schema framework's");
        throw Quil::Exception("not a PrintTicket: the root element is " + Quil::excerpt(root->getQualifiedName()) +
                              inside);
    }
    return *root;
}

void Capabilities::readTicket(const Node& ticket, Quil::Property& settings) const {
    const Node& root = ticketRoot(ticket);
    TicketReader reader(*this, root, settings);
    // The settings are not touched while events come in, so an exception during the replay leaves
    // them as they were.
    root.replayChildren(reader);
    reader.apply();
}

// ---- the framework's rules for a feature in a ticket ----

namespace {

// Checks a feature before it is merged and raises at the first rule it breaks. It descends through
// features, options and properties; the ticket serves just to resolve prefixes that the feature,
// not yet placed in it, does not declare itself.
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
                // Nested features are held to the same rules, by recursion.
                feature(*c);
            } else if (caps_.isFramework(*c, "Property")) {
                property(*c);
            } else {
                unexpected(*c, n);
            }
        }
        if (options > 1) fail("\"" + n.attributeText("name") + "\" has " + std::to_string(options) + " options");
        // A feature without an option passes if it contains another feature; with neither it is
        // empty and refused.
        if (options == 0 && features == 0) fail("\"" + n.attributeText("name") + "\" has no option");
    }

private:
    void option(const Node& n) {
        // An option may go without a name, unlike features and properties.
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
        // Counts values and, in a scored property, references together, so one of each is already
        // too many. None is accepted.
        std::size_t values = 0;
        for (const auto& c : n.children()) {
            if (caps_.isFramework(*c, "Value")) {
                ++values;
                value(*c);
            } else if (scoredProperty && caps_.isFramework(*c, "ParameterRef")) {
                ++values;
                attributes(*c, {"name"}, {"name"});
                // Even a blank text node counts as content here, unlike in the elements that go
                // through unexpected().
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
            // The attribute is known by its namespace, not its prefix. An unprefixed "type" falls
            // through to the failure below.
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
        // The type is itself a qualified name, so its prefix is resolved just as the attribute's
        // was.
        if (namespaceAt(prefix, n, &ticket_) != kSchemaNamespace) fail("a value has the unknown type \"" + type + "\"");
        const std::string text = n.getText();
        if (local == "integer") {
            // Form alone is checked, so an integer beyond 64 bits passes here; its size matters
            // when the ticket is read.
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
            // A prefixed attribute is refused even if its local part is on the list.
            for (auto name : allowed) ok = ok || (a->getPrefix().empty() && a->getName() == name);
            if (!ok) fail("\"" + n.getQualifiedName() + "\" has the attribute \"" + a->getQualifiedName() + "\"");
            // Allowed attributes must hold a qualified name, which also refuses an empty name that
            // the presence test below would let through.
            qname(a->toString(), n, a->getName());
        }
        for (auto name : required)
            if (!n.findAttribute(name)) fail("\"" + n.getQualifiedName() + "\" has no " + std::string(name));
    }
    void qname(std::string_view text, const Node& at, std::string_view what) {
        std::string_view prefix, local;
        // As split stops at the first colon, "a:b:c" leaves "b:c" as the local part, and the test
        // for a further colon catches it.
        split(text, prefix, local);
        if (local.empty() || local.find(':') != std::string_view::npos) {
            fail("the " + std::string(what) + " \"" + std::string(text) + "\" is not a qualified name");
        }
        // A name without a prefix goes through the same lookup and passes if the empty prefix
        // resolves, that is, if a default namespace is in force.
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
    // Read before the element is known to be a feature; it is used in messages and nowhere else.
    const std::string name = "\"" + feature.attributeText("name") + "\"";
    // Tested here because FeatureChecker::feature checks what is inside the element and takes its
    // kind for granted.
    if (!isFramework(feature, "Feature")) {
        throw Quil::Exception("a feature for a PrintTicket is one psf:Feature element, not \"" +
                              feature.getQualifiedName() + "\"");
    }
    FeatureChecker(*this, ticket, name).feature(feature);
}

}  // namespace PrintSchema
