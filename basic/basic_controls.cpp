#include "basic/basic_plugin.h"

void BasicPlugin::OnColorGroupChanged(ModelSelectionChange&) {}

void BasicPlugin::OnMaxNumCopiesChanged(ModelSelectionChange&) {}

void BasicPlugin::OnCustomPaperSizeChanged(ModelSelectionChange&) {}

void BasicPlugin::OnColorChanged(ModelSelectionChange&) {}

void BasicPlugin::OnTextOptionChanged(ModelSelectionChange&) {}

void BasicPlugin::OnOrientationChanged(ModelSelectionChange&) {}

void BasicPlugin::OnManualScalingChanged(ModelSelectionChange&) {}

void BasicPlugin::OnColorSelected(Quil::EventArg<Quil::XUL::ComboBox>) {}

void BasicPlugin::OnNumberOfCopiesChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {}

void BasicPlugin::OnManualScaleValueChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {}

void BasicPlugin::OnOrientationToggled(Quil::EventArg<Quil::XUL::Toggle>) {}

void BasicPlugin::OnManualScaleToggled(Quil::EventArg<Quil::XUL::Toggle>) {}

void BasicPlugin::OnColourDetailsClicked(Quil::EventArg<Quil::XUL::Button>) {}

void BasicPlugin::OnTabEvent(Quil::EventArg<Quil::XUL::TabPanel>) {}

void BasicPlugin::OnTabSelected(Quil::EventArg<Quil::XUL::TabPanel>) {}
