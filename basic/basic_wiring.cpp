#include "basic/basic_plugin.h"

void BasicPlugin::OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI>) {}

void BasicPlugin::OnTabPanelShown(Quil::EventArg<Quil::XUL::Visible>) {}
