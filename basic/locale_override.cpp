#include "basic/basic_plugin.h"

void BasicPlugin::OnLocalisationChanged(ModelSelectionChange&) {}
