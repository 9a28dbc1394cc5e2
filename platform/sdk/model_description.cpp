// Reading a model description (XML, the format the README's section "Model
// descriptions" gives). Every element and attribute is checked where it is
// read, so a typing error in a description stops the load with its file and
// line instead of silently dropping a rule.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>

#include "quil/exception.h"
#include "quil/services/file.h"
#include "sdk/model.h"

namespace {

// Turns the text of one model description into a Model::Description, in a single walk over the
// parsed document. read() hands each section to its own reader, these loop through eachChild, and
// whatever does not fit ends in fail(), so a caller gets a whole description or an exception. Only
// the shape is checked here; whether a rule or group names a declared feature is left to the Model
// constructor. It keeps a view of the text and a reference to the source name, so both must
// outlive it.
class Reader {
public:
    Reader(std::string_view xml, const std::string& source) : xml_(xml), source_(source) {}

    Model::Description read() {
        pugi::xml_document doc;
        // parse_default alone drops text made only of white space; parse_ws_pcdata_single keeps it
        // where it is an element's only child, so "<features> </features>" has a text node. That
        // is why eachChild has to tell blank text from real text.
        const pugi::xml_parse_result result =
            doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result)
            throw Quil::Exception(source_ + ":" + std::to_string(lineOf(result.offset)) +
                                  ": not a well-formed XML document: " + result.description());
        pugi::xml_node root = doc.document_element();
        if (!root || std::strcmp(root.name(), "model") != 0)
            fail(root, "the root element must be <model>");
        allowAttributes(root, {"name"});

        Model::Description d;
        d.source = source_;
        d.name = root.attribute("name").value();
        // Sections may come in any order and may repeat: each reader only appends to its own list
        // in d, so two <features> sections add up.
        for (pugi::xml_node section : root.children()) {
            if (section.type() != pugi::node_element) continue;
            const std::string name = section.name();
            allowAttributes(section, {});
            if (name == "description") readDescription(section, d);
            else if (name == "features") readFeatures(section, d);
            else if (name == "groups") readGroups(section, "group", d.groups);
            else if (name == "dialogs") readGroups(section, "dialog", d.dialogs);
            else if (name == "permissions") readPermissions(section, d);
            else if (name == "customisation") readCustomisation(section, d);
            else fail(section, "unknown section <" + name + ">");
        }
        return d;
    }

private:
    [[noreturn]] void fail(const pugi::xml_node& node, const std::string& what) const {
        throw Quil::Exception(source_ + ":" + std::to_string(lineOf(node ? node.offset_debug() : 0)) + ": " + what);
    }

    long lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 1;
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(offset), xml_.size());
        // Only a refusal asks, so this runs once a message is made; line ends
        // are found by memchr rather than byte by byte.
        long line = 1;
        // The ++p steps past the line end just found; without it memchr would find the same one
        // for ever.
        for (const char *p = xml_.data(), *stop = xml_.data() + end;
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)))) != nullptr; ++p)
            ++line;
        return line;
    }

    // An empty list refuses every attribute, which is how read() treats the section elements.
    void allowAttributes(const pugi::xml_node& node, std::initializer_list<const char*> allowed) const {
        for (pugi::xml_attribute a : node.attributes()) {
            bool ok = false;
            for (const char* n : allowed) ok = ok || std::strcmp(a.name(), n) == 0;
            if (!ok) fail(node, "<" + std::string(node.name()) + "> has no attribute \"" + a.name() + "\"");
        }
    }

    // Only a missing attribute is refused; one that is present but empty passes and gives an empty
    // string.
    std::string required(const pugi::xml_node& node, const char* attribute) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) fail(node, "<" + std::string(node.name()) + "> needs the attribute \"" + attribute + "\"");
        return a.value();
    }

    // The element children of a section, each of the one expected name.
    template <class F>
    void eachChild(const pugi::xml_node& parent, const char* childName, F f) const {
        for (pugi::xml_node n : parent.children()) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                if (std::string_view(n.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
                    fail(parent, "<" + std::string(parent.name()) + "> holds text");
                continue;
            }
            if (n.type() != pugi::node_element) continue;
            if (std::strcmp(n.name(), childName) != 0)
                fail(n, "<" + std::string(parent.name()) + "> cannot hold <" + n.name() + ">");
            f(n);
        }
    }

    // An element that holds nothing: any element or text in it is refused.
    void leaf(const pugi::xml_node& node) const {
        // No element has an empty name, so the name test in eachChild refuses every child element
        // and the callback never runs. Blank text still passes.
        eachChild(node, "", [](const pugi::xml_node&) {});
    }

    void readDescription(const pugi::xml_node& section, Model::Description& d) const {
        eachChild(section, "option", [&](const pugi::xml_node& n) {
            leaf(n);
            allowAttributes(n, {"name", "value"});
            d.descriptionOptions.emplace_back(required(n, "name"), required(n, "value"));
        });
    }

    void readFeatures(const pugi::xml_node& section, Model::Description& d) const {
        eachChild(section, "feature", [&](const pugi::xml_node& n) {
            allowAttributes(n, {"name", "type", "default"});
            Model::Feature f;
            f.name = required(n, "name");
            // The options are read before the type because a feature without a type takes it from
            // them: with at least one option it is a list, with none it is free text.
            eachChild(n, "option", [&](const pugi::xml_node& o) {
                leaf(o);
                allowAttributes(o, {"value"});
                f.options.push_back(required(o, "value"));
            });
            const std::string type = n.attribute("type").value();
            if (type.empty()) f.isList = !f.options.empty();
            else if (type == "list") f.isList = true;
            else if (type == "text") f.isList = false;
            else fail(n, "feature \"" + f.name + "\" has the unknown type \"" + type + "\" (list or text)");
            // A default that is written wins even when it is empty. Without one a list starts at
            // its first option, while a text feature keeps an empty default.
            if (pugi::xml_attribute def = n.attribute("default")) f.defaultOption = def.value();
            else if (f.isList && !f.options.empty()) f.defaultOption = f.options.front();
            d.features.push_back(std::move(f));
        });
    }

    // Groups, and dialogs: a name and its member features.
    void readGroups(const pugi::xml_node& section, const char* element, std::vector<Model::Group>& into) const {
        eachChild(section, element, [&](const pugi::xml_node& n) {
            allowAttributes(n, {"name"});
            Model::Group g;
            g.name = required(n, "name");
            eachChild(n, "member", [&](const pugi::xml_node& m) {
                leaf(m);
                allowAttributes(m, {"feature"});
                g.members.push_back(required(m, "feature"));
            });
            into.push_back(std::move(g));
        });
    }

    void readPermissions(const pugi::xml_node& section, Model::Description& d) const {
        eachChild(section, "forbid", [&](const pugi::xml_node& n) {
            allowAttributes(n, {"feature", "option"});
            Model::Rule r;
            r.feature = required(n, "feature");
            r.option = required(n, "option");
            // Conditions on one feature are alternatives; conditions on
            // different features must all hold.
            std::map<std::string, std::size_t> conditionOf;
            eachChild(n, "when", [&](const pugi::xml_node& w) {
                leaf(w);
                allowAttributes(w, {"feature", "option"});
                std::string feature = required(w, "feature");
                std::string option = required(w, "option");
                // The map holds positions in r.conditions, which stay valid while the vector
                // grows. The size is taken before the push below, so it is the place the new
                // condition will get. Conditions A=1, B=2, A=3 give two entries: A with options 1
                // and 3, and B with option 2. The feature is copied into the map, so it can still
                // be moved from afterwards.
                const auto [at, added] = conditionOf.emplace(feature, r.conditions.size());
                if (!added) {
                    r.conditions[at->second].options.push_back(std::move(option));
                    return;
                }
                r.conditions.push_back(Model::Condition{std::move(feature), {std::move(option)}});
            });
            d.rules.push_back(std::move(r));
        });
    }

    // Entries are kept in file order, and a repeated name is passed on as a second pair rather
    // than refused here.
    void readCustomisation(const pugi::xml_node& section, Model::Description& d) const {
        eachChild(section, "entry", [&](const pugi::xml_node& n) {
            leaf(n);
            allowAttributes(n, {"name", "value"});
            d.customisation.emplace_back(required(n, "name"), required(n, "value"));
        });
    }

    std::string_view xml_;
    const std::string& source_;
};

}  // namespace

Model::Description Model::parseDescription(std::string_view xml, const std::string& source) {
    // The result holds its own copies of the strings, so the text may be released once this
    // returns.
    return Reader(xml, source).read();
}

Quil::SmartPtr<Model> Model::parse(std::string_view xml, const std::string& source) {
    Description description = parseDescription(xml, source);
    Quil::SmartPtr<Model> model(new Model(std::move(description)));
    if (!model) throw Quil::Exception(source + ": out of memory while building the model");
    return model;
}

Quil::SmartPtr<Model> Model::load(const std::string& path) {
    std::string text;
    try {
        text = Quil::File(path).read();
    } catch (const Quil::Exception& e) {
        throw Quil::Exception("the model description cannot be read: " + e.message());
    }
    // The path serves as the source name, so messages start with it. This call stays outside the
    // try block: the exceptions of parse already name the file and must not be reworded as a
    // failure to read it.
    return parse(text, path);
}
