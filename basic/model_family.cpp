/*
 * Turns the package's XML list of printer models into an exact-match lookup from model identifier
 * to family code. Parsing fills a vector of entries in document order and a hash map from
 * identifier to position in that vector, and hands the table over once the whole text has been
 * accepted. The cache pairs one parsed table with the package root it was read from and reads
 * again when the root differs. Reading a ticket back takes its table from that cache and passes it
 * to the free lookup function.
 */
#include "basic/model_family.h"

#include "quil/dom/parser.h"
#include "quil/exception.h"

ModelFamilies ModelFamilies::parse(std::string_view xml, const std::string& source) {
    Quil::SmartPtr<Quil::Dom::Node> root;
    try {
        root = Quil::Dom::parseDocument(xml, 0);
    } catch (const Quil::Dom::ParseError& e) {
        throw Quil::Exception("the model family table " + source + " is not well-formed: " + e.message());
    }
    if (root->localName() != "modelFamilies") {
        throw Quil::Exception("the model family table " + source + " has the root \"" + root->getQualifiedName() +
                              "\", not \"modelFamilies\"");
    }
    ModelFamilies table;
    for (const auto& family : root->children()) {
        // Nodes that are not elements are skipped, but an element of another name raises, so a
        // misspelt tag cannot silently drop its models.
        if (!family->isElement()) continue;
        const std::string code = family->attributeText("code");
        if (family->localName() != "family" || code.empty()) {
            throw Quil::Exception("the model family table " + source + " holds \"" + family->getQualifiedName() +
                                  "\" where a family with a code belongs");
        }
        for (const auto& model : family->children()) {
            if (!model->isElement()) continue;
            const std::string id = model->attributeText("id");
            if (model->localName() != "model" || id.empty()) {
                throw Quil::Exception("the model family table " + source + " holds a model without an identifier in \"" +
                                      code + "\"");
            }
            // The position is taken before the push below, so both containers must grow together:
            // the first model gets 0, the second 1. The map spans all families, so an identifier
            // repeated under another code is caught too.
            if (!table.index_.emplace(id, table.entries_.size()).second) {
                throw Quil::Exception("the model family table " + source + " lists \"" + id + "\" twice");
            }
            table.entries_.push_back({id, code, model->attributeText("brand") == "partner"});
        }
    }
    return table;
}

ModelFamilies ModelFamilies::read(const Quil::XUL::URLResolver& package) {
    return parse(package.resolveBytes(kModelFamiliesAddress), "\"chrome://base/content/model_families.xml\"");
}

const ModelFamilies& ModelFamiliesCache::of(const Quil::XUL::URLResolver& package) {
    const std::string root = package.getPackageRoot();
    // The root is recorded after the read succeeds. If the read raises, the old table and its old
    // root stay paired and the next call tries again.
    if (!table_ || packageRoot_ != root) {
        table_ = ModelFamilies::read(package);
        packageRoot_ = root;
    }
    return *table_;
}

const std::string* ModelFamilies::familyOf(const std::string& model) const {
    const auto it = index_.find(model);
    // The pointer leads into entries_, so it is good for as long as this table lives unchanged.
    return it == index_.end() ? nullptr : &entries_[it->second].family;
}

void GetModelFamily(const ModelFamilies& families, const std::string& model, std::string& family) {
    if (model == "Universal") {
        family = "Universal";
        return;
    }
    if (const std::string* f = families.familyOf(model)) family = *f;
}
