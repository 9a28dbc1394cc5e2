#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

void FinishingPlugin::OnPosterPrintButton(Quil::EventArg<Button>) {}

}  // namespace Quil::XUL
