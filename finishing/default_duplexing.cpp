#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

void FinishingPlugin::OnLeftBoxDefaults(Quil::EventArg<Button>) {}

void FinishingPlugin::OnRestoreAllDefaultsClicked(Quil::EventArg<Button>) {}

}  // namespace Quil::XUL
