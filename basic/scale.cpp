#include "basic/basic_plugin.h"

void BasicPlugin::RecalculateScale() {}

void BasicPlugin::OnManualScaleValueOptionChanged(ModelSelectionChange&) {}

void BasicPlugin::OnScalePaperSizeChanged(ModelSelectionChange&) {}
