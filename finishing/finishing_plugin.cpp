/*
 * Constructs the Finishing tab plugin and fills in what its bases require: two hooks that do
 * nothing, print ticket methods that return bare root nodes or ignore their input, and the cast
 * through which the other methods reach the host.
 */
#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

FinishingPlugin::FinishingPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                                 Quil::SmartPtr<Quil::RefCount> store)
    : UIPlugin(host, name, dictionary, store), PTPlugin(host), posterSize("_2x2") {}

FinishingPlugin::~FinishingPlugin() = default;

void FinishingPlugin::Hook0() {}
void FinishingPlugin::Hook1() {}

// Casting to a reference means callers never have to test for null.
UIHost& FinishingPlugin::uiHost() const { return dynamic_cast<UIHost&>(getHost()); }

Quil::SmartPtr<Quil::Dom::Node> FinishingPlugin::GetPrintCapabilities() {
    return Quil::SmartPtr<Quil::Dom::Node>(new Quil::Dom::Node("PrintCapabilities", "psf", "psf"));
}

Quil::SmartPtr<Quil::Dom::Node> FinishingPlugin::ConvertToPrintTicket(Quil::Property&, int) {
    return Quil::SmartPtr<Quil::Dom::Node>(new Quil::Dom::Node("PrintTicket", "psk", "psk"));
}

void FinishingPlugin::ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node>, Quil::Property&) {}

}  // namespace Quil::XUL
