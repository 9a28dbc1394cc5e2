#pragma once
// The driver's Print Schema mapping, compiled from its PrintCapabilities
// document. The document says, for every setting that a PrintTicket carries,
// which feature and option or which parameter stands for it; PTPlugin's base
// conversion writes tickets from settings and reads them back through it.
//
// What the document says, in the driver's private namespace (prefix "vlum"):
// - a psf:Feature stands for the setting named by its property "vlum:Setting"
//   (a psf:Value holding the setting's name) or, without one, for the setting
//   named like the feature's local name ("vlum:Staple" for "Staple");
// - a named psf:Option stands for the value held by its property
//   "vlum:SettingValue" or, without one, for its local name; its
//   psf:ScoredProperty children go into a ticket with it;
// - a property "vlum:ScoredSetting" of a feature maps scored properties of a
//   ticket's option to settings: each psf:Property child, named after the
//   scored property (or a private name of the same local name), holds the
//   setting's name (read direction only);
// - a psf:ParameterDef stands for the setting of its "vlum:Setting" property
//   or its local name; its psf:DataType (xsd:integer, xsd:decimal or
//   xsd:string), psf:MinValue / psf:MaxValue (integers) and psf:MaxLength
//   (characters) bound what is written and read.
//
// A ticket gets the document's namespace declarations and "version" 1 on its
// root, then the features in the document's order (one option each), then
// the parameters (one typed value each). A setting that is absent, whose
// value no option stands for, or that its parameter does not admit, is left
// out. Reading, an unknown feature, option or parameter, or a value that does
// not fit, is skipped. Names are compared by namespace and local name,
// whatever prefixes a ticket binds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quil/base.h"
#include "quil/dom/node.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"

namespace PrintSchema {

// The driver's private namespace, bound to kPrivatePrefix in its documents.
QUIL_API extern const char* const kPrivateNamespace;
inline constexpr const char* kPrivatePrefix = "vlum";
QUIL_API extern const char* const kInstanceNamespace;  // XML Schema instance (xsi:type)
QUIL_API extern const char* const kSchemaNamespace;    // XML Schema data types (xsd:integer)

enum class DataType { String, Integer, Decimal };

// Names to their places in the maps' lists, looked up on every conversion:
// open addressing over a table of a power of two slots, names hashed a word
// at a time. The names are views: what they view must not move.
class QUIL_API NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // False, and nothing added, when the name is there already.
    bool emplace(std::string_view name, std::size_t place);
    // The name's place, or npos.
    std::size_t find(std::string_view name) const {
        if (slots_.empty()) return npos;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(name) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.place == npos) return npos;
            if (s.name.size() == name.size() && std::char_traits<char>::compare(s.name.data(), name.data(), name.size()) == 0)
                return s.place;
        }
    }
    bool contains(std::string_view name) const { return find(name) != npos; }
    std::size_t size() const { return used_; }

    static std::size_t hash(std::string_view name) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
        const char* p = name.data();
        std::size_t n = name.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::char_traits<char>::copy(reinterpret_cast<char*>(&w), p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

private:
    struct Slot {
        std::string_view name;
        std::size_t place = npos;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Lexical forms of the typed values: an optional sign and digits; digits with
// at most one point.
QUIL_API bool isIntegerText(std::string_view text);
QUIL_API bool isDecimalText(std::string_view text);

// A scored property an option carries: a typed value or a parameter reference.
struct QUIL_API ScoredValue {
    std::string name;       // qualified name, as the document writes it
    std::string valueType;  // "xsd:integer", ...; empty for a reference
    std::string text;       // the value, or the referenced parameter's name
    bool parameterRef = false;
};

struct QUIL_API OptionMap {
    std::string name;   // qualified name
    std::string value;  // the setting value it stands for
    std::vector<ScoredValue> scored;
};

struct QUIL_API FeatureMap {
    std::string name;  // qualified name
    std::string setting;
    std::vector<OptionMap> options;
    // Scored property name -> setting, with the type its values have.
    struct ScoredSetting {
        std::string property;
        std::string setting;
        DataType type = DataType::String;
    };
    std::vector<ScoredSetting> scoredSettings;

    const OptionMap* optionForValue(std::string_view value) const;
    const OptionMap* optionNamed(std::string_view qualifiedName) const;

    // Built once the options are in place.
    NameIndex byValue;
    NameIndex byName;
};

struct QUIL_API ParameterMap {
    std::string name;  // qualified name
    std::string setting;
    DataType type = DataType::String;
    std::string typeName;  // "xsd:string", as the document's prefix writes it
    long long minValue = 0, maxValue = 0;  // integers
    bool bounded = false;
    std::size_t maxLength = 0;  // strings, in characters; 0 for no limit

    // The value as the ticket writes it, or false when the text does not
    // fit the type and bounds (integers are written in canonical form).
    bool admit(std::string_view text, std::string& out) const;
};

class QUIL_API Capabilities : public Quil::RefCount {
public:
    // Compiles the mapping of a PrintCapabilities document. Raises
    // Quil::Exception naming `source` when the root is not the framework's
    // PrintCapabilities, the private namespace is not declared, or an entry
    // is broken (no name, a setting mapped twice, a duplicate option).
    static Quil::SmartPtr<Capabilities> compile(Quil::SmartPtr<Quil::Dom::Node> document, const std::string& source);
    ~Capabilities() override;

    const Quil::Dom::Node& document() const { return *document_; }
    const std::string& source() const { return source_; }
    // Namespace declarations of the document's root, in order (prefix, URI).
    const std::vector<std::pair<std::string, std::string>>& declarations() const { return declarations_; }
    const std::string& frameworkNamespace() const { return framework_; }
    const std::string& frameworkPrefix() const { return frameworkPrefix_; }
    // The document's prefix for a namespace; empty when it declares none.
    std::string prefixOf(std::string_view namespaceName) const;

    const std::vector<FeatureMap>& features() const { return features_; }
    const std::vector<ParameterMap>& parameters() const { return parameters_; }
    const FeatureMap* findFeature(std::string_view qualifiedName) const;
    const ParameterMap* findParameter(std::string_view qualifiedName) const;
    const FeatureMap* featureOfSetting(std::string_view setting) const;
    const ParameterMap* parameterOfSetting(std::string_view setting) const;
    // Every setting that reading a ticket may write, once each.
    const std::vector<std::string_view>& settingsRead() const { return settingsRead_; }

    // Makes `ticket` a PrintTicket of the document's namespaces (any local
    // name other than "PrintTicket" raises Quil::Exception) and appends the
    // features and parameters of the settings.
    void writeTicket(const Quil::Property& settings, Quil::Dom::Node& ticket) const;
    // Reads a ticket into the settings; the ticket is checked first
    // (ticketRoot), so a refused one changes nothing.
    void readTicket(const Quil::Dom::Node& ticket, Quil::Property& settings) const;

    // The PrintTicket element of a ticket as a host hands it: the node itself,
    // or the first child of a "ROOT" element wrapping one. Raises
    // Quil::Exception for anything else.
    const Quil::Dom::Node& ticketRoot(const Quil::Dom::Node& ticket) const;
    // Puts a checked feature into a ticket's root in place of the feature of
    // the same name (namespace and local name), else before the parameters.
    void mergeFeature(Quil::Dom::Node& root, Quil::SmartPtr<Quil::Dom::Node> feature) const;
    // The feature a text gives in a ticket: parsed against the ticket's
    // root and checked (Quil::Exception when it breaks the rules). Texts
    // read into a root that binds the document's prefixes as the document
    // does are kept, a few at a time, and given again: the node given may be
    // the kept one, not to be changed; mergeFeature copies it where it must.
    Quil::SmartPtr<Quil::Dom::Node> featureFromText(const std::string& text, const Quil::Dom::Node& root) const;
    // Checks one feature element against the framework's rules for tickets
    // (elements, attributes, one option, typed values, declared prefixes),
    // as it would sit in `ticket`. Raises Quil::Exception naming the fault.
    void checkTicketFeature(const Quil::Dom::Node& feature, const Quil::Dom::Node& ticket) const;

    // The element is the framework's element of that local name.
    bool isFramework(const Quil::Dom::Node& node, std::string_view localName) const;

    // Markup of ticket entries for one layout, made once and kept (the
    // serialiser's layout of the last ticket written): per feature and
    // option the whole feature, per parameter the text around its value.
    struct Markup {
        bool indent = true;
        std::string indentText;
        std::size_t depth = 0;
        std::vector<std::vector<std::string>> features;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    // Runs `use` with the markup for the layout, under the cache's lock.
    template <class Use>
    void withMarkup(bool indent, std::string_view indentText, std::size_t depth, Use&& use) const {
        std::lock_guard<std::mutex> lock(markupGuard_);
        if (!markup_ || markup_->indent != indent || markup_->indentText != indentText || markup_->depth != depth) {
            resetMarkup(indent, indentText, depth);
        }
        use(*markup_);
    }

private:
    Capabilities() = default;
    void compileFeature(const Quil::Dom::Node& node);
    void compileParameter(const Quil::Dom::Node& node);
    void index();
    Quil::SmartPtr<Quil::Dom::Node> element(std::string_view localName) const;

    Quil::SmartPtr<Quil::Dom::Node> document_;
    std::string source_;
    std::vector<std::pair<std::string, std::string>> declarations_;
    std::string framework_, frameworkPrefix_;
    std::string instancePrefix_, schemaPrefix_;
    std::string typeAttribute_;  // "xsi:type" in the document's prefix
    std::vector<FeatureMap> features_;
    std::vector<ParameterMap> parameters_;
    NameIndex featureByName_, featureBySetting_;
    NameIndex parameterByName_, parameterBySetting_;
    std::vector<std::string_view> settingsRead_;
    void resetMarkup(bool indent, std::string_view indentText, std::size_t depth) const;
    mutable std::mutex markupGuard_;
    mutable std::unique_ptr<Markup> markup_;
    mutable std::vector<std::pair<std::string, Quil::SmartPtr<Quil::Dom::Node>>> fragments_;  // newest last
};

}  // namespace PrintSchema
