#include "others/others_plugin.h"

void OthersPlugin::OnVisible(Quil::RawPtr<Quil::XUL::Visible>) {}

void OthersPlugin::OnTabSelected(Quil::EventArg<Quil::XUL::TabPanel>) {}

void OthersPlugin::OnDeckVistaLinkOptionChanged(ModelSelectionChange&) {}
