#include "others/others_plugin.h"

void OthersPlugin::OnIdPrintClicked(Quil::EventArg<Quil::XUL::Button>) {}
