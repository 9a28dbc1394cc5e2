#pragma once
// NetworkSettingsDialog: the SDK's network (SNMP) settings of the printer,
// run modally while it is being built over a parent document, with the
// store of the plugin that asks. What it edits and how it keeps it are the
// SDK's. The stand-in shows nothing and changes no setting: each showing is
// in the services' record (Quil::StandIn::calls) as
// "NetworkSettingsDialog <address of the parent's first page>: store" (or
// "no store" when the plugin has none).
#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
}

class UIHost;

class QUIL_API NetworkSettingsDialog : private Quil::NonCopyable {
public:
    NetworkSettingsDialog(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent, Quil::SmartPtr<Quil::RefCount> store);
    ~NetworkSettingsDialog();
};
