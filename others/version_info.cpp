#include "others/others_plugin.h"

void OthersPlugin::OnVersionInfoClicked(Quil::EventArg<Quil::XUL::Button>) {}

void OthersPlugin::OnDeckVistaLinkClicked(Quil::EventArg<Quil::XUL::Label>) {}
