#include "others/others_plugin.h"

void OthersPlugin::OnExportClicked(Quil::EventArg<Quil::XUL::Button>) {}

void OthersPlugin::OnSettingsExporting(ImportExportEventArg) {}
