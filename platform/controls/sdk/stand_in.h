#pragma once
// What a test or the host program sets up in the SDK stand-in, and the
// record of what the library asked of it; the product never includes this.
//
// Rights: process-wide; resetRights() puts them back to the start: the user
// administers the machine and may manage every printer. Setting rights is
// not recorded.
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"
#include "sdk/bypass_settings.h"
#include "sdk/rights.h"

namespace SdkStandIn {

QUIL_API void resetRights();
QUIL_API void setAdminRights(bool administrator);
// For one printer; printers not set follow setManagesEveryPrinter.
QUIL_API void setCanManagePrinter(std::wstring_view printerName, bool manages);
QUIL_API void setManagesEveryPrinter(bool manages);

}  // namespace SdkStandIn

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
