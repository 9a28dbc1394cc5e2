#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

void FinishingPlugin::AttachGUI(Quil::SmartPtr<GUI> attached) { gui = attached; }

}  // namespace Quil::XUL
