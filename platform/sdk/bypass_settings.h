#pragma once
// ShowBypassSettings: the SDK's bypass-tray settings, run modally over a
// parent document. The stand-in shows nothing and changes no setting: it
// records each call, with the parent document and the host, so that tests
// can read that the settings were asked for and over which document. Each
// call is also in the services' record (Quil::StandIn::calls) as
// "ShowBypassSettings <address of the parent's first page>".
#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
}

class UIHost;

QUIL_API void ShowBypassSettings(Quil::SmartPtr<Quil::XUL::GUI> parent, UIHost* host);
