#include "others/others_plugin.h"

void OthersPlugin::OnRestoreAllDefaultsClicked(Quil::EventArg<Quil::XUL::Button>) {}

void OthersPlugin::OnLeftBoxDefaults(Quil::EventArg<Quil::XUL::Button>) {}
