#include "others/others_plugin.h"

OthersPlugin::OthersPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                           Quil::SmartPtr<Quil::RefCount> store)
    : UIPlugin(host, name, dictionary, std::move(store)) {}

OthersPlugin::~OthersPlugin() = default;

void OthersPlugin::Hook0() {}
void OthersPlugin::Hook1() {}

std::string OthersPlugin::GetName() const { return "others"; }
