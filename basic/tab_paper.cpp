#include "basic/basic_plugin.h"

void BasicPlugin::OnPrintPaperSizeTabCheck(Quil::EventArg<Quil::XUL::ComboBox>) {}

void BasicPlugin::OnPaperSourceTabPaperCheck(ModelSelectionChange&) {}

void BasicPlugin::OnTabPaperRequested(Quil::EventArg<Quil::XUL::Visible>) {}

void BasicPlugin::OnLoadProfile(LoadProfileEventArg) {}

void BasicPlugin::OnSetDefaults(SetDefaultsEventArg) {}
