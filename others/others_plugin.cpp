/*
 * Builds the plugin and gives its other methods the host and its configuration, where a missing
 * key reads as empty text or false.
 */
#include "others/others_plugin.h"

#include <utility>

OthersPlugin::OthersPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                           Quil::SmartPtr<Quil::RefCount> store)
    : UIPlugin(host, name, dictionary, std::move(store)) {}

OthersPlugin::~OthersPlugin() = default;

void OthersPlugin::Hook0() {}
void OthersPlugin::Hook1() {}

std::string OthersPlugin::GetName() const { return "others"; }

// The reference cast throws std::bad_cast when the host is no UIHost, so callers use the result
// without a test.
UIHost& OthersPlugin::uiHost() const { return dynamic_cast<UIHost&>(getHost()); }

std::string OthersPlugin::configText(const char* key) const {
    const Quil::Property* entry = std::as_const(uiHost()).getConfig().find(key);
    return entry ? entry->text() : std::string();
}

bool OthersPlugin::configFlag(const char* key) const {
    const Quil::Property* entry = std::as_const(uiHost()).getConfig().find(key);
    return entry && entry->toBool();
}
