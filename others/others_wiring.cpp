#include "others/others_plugin.h"

void OthersPlugin::AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> attached) { gui = attached; }
