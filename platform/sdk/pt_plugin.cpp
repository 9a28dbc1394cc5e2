/*
 * Converts between settings trees and PrintTicket nodes through one compiled PrintCapabilities
 * mapping that every conversion shares. load fetches the bytes from the host's toolkit, parses and
 * compiles them; LoadCapabilities picks the address, while GetCapabilities falls back to the
 * default one when nothing is loaded. Each conversion checks its arguments, then records the call
 * if recording is on, then asks for the mapping.
 */
#include "sdk/pt_plugin.h"

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "quil/xul/toolkit.h"

using Quil::SmartPtr;
using Quil::Dom::Node;

PTPlugin::PTPlugin(Quil::Host* host) : host_(host) {}

PTPlugin::~PTPlugin() = default;

void PTPlugin::load(const std::wstring& address) {
    // The address already in force is not read again; a load of another address replaces the
    // mapping.
    if (capabilities_ && address == capabilitiesAddress_) return;
    const std::string where = "\"" + Quil::narrow(address) + "\"";
    SmartPtr<Quil::XUL::Toolkit> toolkit = host_ ? host_->getToolkit() : nullptr;
    if (!toolkit) throw Quil::Exception("no package to read the PrintCapabilities document " + where + " from");
    const std::string bytes = toolkit->resolveBytes(address);
    SmartPtr<Node> document;
    try {
        document = Quil::Dom::parseDocument(bytes);
    } catch (const Quil::Dom::ParseError& e) {
        throw Quil::Exception("the PrintCapabilities document " + where + " is not well-formed: " + e.message());
    }
    // Both members are set only after compile has returned, so a failed load leaves the earlier
    // mapping and its address in force.
    capabilities_ = PrintSchema::Capabilities::compile(document, where);
    capabilitiesAddress_ = address;
}

SmartPtr<Node> PTPlugin::LoadCapabilities(const std::wstring& address) {
    load(address);
    return capabilities_->document().clone();
}

SmartPtr<PrintSchema::Capabilities> PTPlugin::GetCapabilities() {
    if (!capabilities_) load(kCapabilitiesAddress);
    return capabilities_;
}

void PTPlugin::SettingsToPrintTicket(SmartPtr<Node> ticket, const Quil::Property& settings, int scope) {
    if (!ticket) throw Quil::Exception("no PrintTicket node to fill");
    if (scope < 0 || scope > 2) throw Quil::Exception("a PrintTicket scope is 0, 1 or 2, not " + std::to_string(scope));
    if (recording_) calls_.add({"SettingsToPrintTicket", scope, settings, {}});
    GetCapabilities()->writeTicket(settings, *ticket);
}

void PTPlugin::PrintTicketToSettings(SmartPtr<Node> ticket, Quil::Property& settings) {
    if (!ticket) throw Quil::Exception("no PrintTicket to read");
    // Recorded before readTicket rewrites the settings, so the record holds the tree as it came
    // in.
    if (recording_) calls_.add({"PrintTicketToSettings", 0, settings, {}});
    GetCapabilities()->readTicket(*ticket, settings);
}

void PTPlugin::MergeFeatureXml(SmartPtr<Node> ticket, const std::string& featureXml) {
    if (!ticket) throw Quil::Exception("no PrintTicket to merge a feature into");
    if (recording_) calls_.add({"MergeFeatureXml", 0, {}, featureXml});
    SmartPtr<PrintSchema::Capabilities> caps = GetCapabilities();
    Node& root = const_cast<Node&>(caps->ticketRoot(*ticket));
    // featureFromText runs first as an argument, so text it refuses raises before mergeFeature
    // touches the ticket.
    caps->mergeFeature(root, caps->featureFromText(featureXml, root));
}
