#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

void FinishingPlugin::OnRealOrientationChanged(ModelSelectionChange&) {}

void FinishingPlugin::UpdateDuplexItemImages(ModelSelectionChange&) {}

void FinishingPlugin::UpdateSaddleStitchImage(ModelSelectionChange&) {}

void FinishingPlugin::UpdateNupImages(ModelSelectionChange&) {}

}  // namespace Quil::XUL
