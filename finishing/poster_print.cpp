#include "finishing/finishing_plugin.h"

namespace Quil::XUL {

void FinishingPlugin::OnPosterPrintButton(Quil::EventArg<Button>) {}

void FinishingPlugin::OnPosterPrintDialogAccept(SubDialogEventArg&) {}

void FinishingPlugin::OnPosterSizeEnableChanged(ModelEnableChange&) {}

void FinishingPlugin::SyncPosterPrintRadios(ModelSelectionChange&) {}

}  // namespace Quil::XUL
