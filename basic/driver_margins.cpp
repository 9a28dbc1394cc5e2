#include "basic/driver_margins.h"

#include <string>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/number_text.h"
#include "quil/xul/toolkit.h"

namespace {

using Quil::SmartPtr;
using Quil::Dom::INode;

const char kSection[] = "DriverMargin";
// The names serve as attribute names and as key endings, and their order must match the output
// array in readDriverMargins.
const char* const kSides[] = {"left", "right", "top", "bottom"};

std::string attributeText(const INode& node, const char* name) {
    return node.containsAttribute(name) ? node.getAttribute(name)->toString() : std::string();
}

// No sheet has a margin wider than the longer side of the largest paper the
// driver knows (A0, 1189 mm).
constexpr long long kMostMargin = 1189000;

// Whether a margin text, read by the rule every number is read by (the one
// the margin's value is read by later), is one that a sheet can have. A text
// without a number passes: it reads 0.
bool marginFits(const std::string& text) {
    long long value = 0;
    switch (Quil::ReadInteger(text, value)) {
        case Quil::NumberRead::None: return true;
        case Quil::NumberRead::OutOfRange: return false;
        case Quil::NumberRead::Read: break;
    }
    return value >= 0 && value <= kMostMargin;
}

}  // namespace

// Only resolving is inside the try, so its failures all leave as URLException, the null toolkit's
// included. What parsing raises passes through unconverted.
void BasicPlugin::LoadDriverMargins(UIHost& host, const std::string& address, Quil::Properties& config) {
    SmartPtr<Quil::BackingStore> store;
    try {
        SmartPtr<Quil::XUL::Toolkit> toolkit = host.getToolkit();
        if (!toolkit) throw Quil::Services::URLException("no package to resolve " + address);
        store = toolkit->resolve(address);
    } catch (const Quil::Services::URLException&) {
        throw;
    } catch (...) {
        throw Quil::Services::URLException("Unknown exception in resolving URL");
    }
    ParseDriverMarginDocument(host, config, store);
}

void ParseDriverMarginDocument(UIHost& host, Quil::Properties& config, SmartPtr<Quil::BackingStore> store) {
    if (!store) return;
    store->seek(0);
    Quil::Dom::DocumentParser parser(1);
    parser.setSchemaValidation(false);
    // A table that is cut short, binary or another file is a damaged
    // package: said so, rather than printing with margins nobody chose.
    if (!parser.parse(*store, -1))
        throw Quil::Exception("the driver margin table is damaged: " + parser.getError());
    SmartPtr<INode> root = parser.createDocument();
    if (!root || root->getName() != "QuilDriverMargin")
        throw Quil::Exception("the driver margin table is damaged: its root is not <QuilDriverMargin>");
    for (std::size_t i = 0, n = root->getNumChildren(); i < n; ++i) LoadModelDriverMargins(host, config, root->getChild(i));
}

void LoadModelDriverMargins(UIHost& host, Quil::Properties& config, SmartPtr<INode> element) {
    // The model is asked again for each child of the root, so the entries follow the selection at
    // the time of loading.
    const std::string model = host.GetModel()->GetOption("ModelSelection").text();
    if (!element || !element->isElement() || element->getName() != "ModelSelection") return;
    if (attributeText(*element, "name") != model) return;
    for (std::size_t i = 0, n = element->getNumChildren(); i < n; ++i) {
        SmartPtr<INode> entry = element->getChild(i);
        // Text between the entries is not an entry.
        if (entry && entry->isElement()) LoadDriverMarginEntry(host, config, entry);
    }
}

void LoadDriverMarginEntry(UIHost&, Quil::Properties& config, SmartPtr<INode> entry) {
    const std::string paperSize = attributeText(*entry, "PaperSize");
    Quil::Property& section = config[entry->getName()];
    // An entry with PaperSize "A4" and left "4200" gives the key "A4_DriverMargin_left" with the
    // text "4200". A missing side is stored as empty text, which readDriverMargins passes over.
    for (const char* side : kSides) section[paperSize + "_DriverMargin_" + side] = attributeText(*entry, side);
}

// The result is true even when no margin was found, so the caller must set all four values
// beforehand.
bool BasicPlugin::GetPaperSizeDriverMargins(float& left, float& right, float& top, float& bottom) {
    readDriverMargins("PaperSize", left, right, top, bottom);
    return true;
}

bool BasicPlugin::GetOriginalPaperSizeDriverMargins(float& left, float& right, float& top, float& bottom) {
    readDriverMargins("OriginalPaperSize", left, right, top, bottom);
    return true;
}

void BasicPlugin::readDriverMargins(const char* feature, float& left, float& right, float& top, float& bottom) {
    const std::string size = uiHost().GetModel()->GetOption(feature).text();
    // Read without creating entries. A side the table gives no value for
    // keeps what the caller set: the printer still has a margin there, and
    // fitting the page to a margin of 0 would cut the content off.
    // An entry with a margin no sheet can have counts as no entry.
    const Quil::Property* section = uiHost().getConfig().find(kSection);
    const Quil::Property* values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        values[i] = section ? section->find(size + "_DriverMargin_" + kSides[i]) : nullptr;
        if (values[i] && !marginFits(values[i]->text())) return;
    }
    float* outputs[] = {&left, &right, &top, &bottom};
    for (std::size_t i = 0; i < 4; ++i)
        if (values[i] && !values[i]->text().empty()) *outputs[i] = static_cast<float>(values[i]->toInt()) / 1000;
}
