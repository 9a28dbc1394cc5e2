#pragma once
// ShowBypassSettings: the SDK's bypass-tray settings, run modally over a
// parent document. The stand-in shows nothing and changes no setting: it
// records each call, with the parent document and the host, so that tests
// can read that the settings were asked for and over which document. Each
// call is also in the services' record (Quil::StandIn::calls) as
// "ShowBypassSettings <address of the parent's first page>".
#include <string>
#include <vector>

#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
}

class UIHost;

QUIL_API void ShowBypassSettings(Quil::SmartPtr<Quil::XUL::GUI> parent, UIHost* host);

// One call of ShowBypassSettings. The pointers identify the objects only;
// they may be gone by the time a test reads them.
struct BypassSettingsRequest {
    const Quil::XUL::GUI* parent = nullptr;
    const UIHost* host = nullptr;
    std::wstring parentAddress;
};

// Every call since the last clear, oldest first (process-wide).
QUIL_API std::vector<BypassSettingsRequest> BypassSettingsRequests();
QUIL_API void ClearBypassSettingsRequests();
