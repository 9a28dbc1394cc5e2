#include "sdk/pt_plugin.h"

PTPlugin::PTPlugin(Quil::Host* host) : host_(host) {}

PTPlugin::~PTPlugin() = default;
