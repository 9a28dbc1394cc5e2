#include "basic/basic_plugin.h"

void BasicPlugin::LoadDriverMargins(UIHost&, const std::string&, Quil::Properties&) {}
