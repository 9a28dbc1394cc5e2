#include "finishing/booklet_dialog.h"
#include "finishing/finishing_plugin.h"
#include "finishing/margins_dialog.h"

namespace Quil::XUL {

// Each dialog runs inside its constructor and is gone when the slot returns.
void FinishingPlugin::OnBookletDetailsClicked(Quil::EventArg<Button>) { BookletDialog dialog(&uiHost()); }

void FinishingPlugin::OnCustomMarginClicked(Quil::EventArg<Button>) { MarginsDialog dialog(&uiHost()); }

void FinishingPlugin::On2SidePrintingChanged(ModelSelectionChange&) {}

void FinishingPlugin::OnNin1Changed(ModelSelectionChange&) {}

void FinishingPlugin::OnNin1BorderChanged(ModelSelectionChange&) {}

void FinishingPlugin::OnPosterPrintChanged(ModelSelectionChange&) {}

void FinishingPlugin::OnCustomMarginChanged(ModelSelectionChange&) {}

void FinishingPlugin::OnFoldingEnableChanged(ModelEnableChange&) {}

void FinishingPlugin::OnPosterPrintEnableChanged(ModelEnableChange&) {}

void FinishingPlugin::OnCustomMarginEnableChanged(ModelEnableChange&) {}

void FinishingPlugin::OnNin1BorderToggled(Quil::EventArg<Toggle>) {}

void FinishingPlugin::OnCustomMarginToggled(Quil::EventArg<Toggle>) {}

void FinishingPlugin::OnPosterPrintToggled(Quil::EventArg<Toggle>) {}

}  // namespace Quil::XUL
