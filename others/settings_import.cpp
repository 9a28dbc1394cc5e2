#include "others/others_plugin.h"

void OthersPlugin::OnImportClicked(Quil::EventArg<Quil::XUL::Button>) {}

void OthersPlugin::OnSettingsImported(ImportExportEventArg) {}
