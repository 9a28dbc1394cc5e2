#include "basic/basic_plugin.h"

void BasicPlugin::OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI>) {}
