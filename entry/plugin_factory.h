#pragma once
// The library's one entry point: the host asks for a tab plugin by name.
#include <string>

#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"
#include "sdk/ui_plugin.h"

// Makes the plugin named "basic", "finishing" or "others" (compared whole and
// case-sensitively) and returns its UIPlugin interface; null for any other
// name or when the allocation fails. The fourth argument is not read.
extern "C" __attribute__((visibility("default"))) UIPlugin* createPlugin(Quil::Host* host,
                                                                         Quil::Properties dictionary,
                                                                         const std::string& name, void* unused,
                                                                         Quil::SmartPtr<Quil::RefCount> store);
