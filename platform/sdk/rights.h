#pragma once
// The current user's rights, as the driver SDK checks them: whether the user
// may administer the printers of the machine, and whether the user may
// manage one printer.
//
// The stand-in answers what a test or a scenario sets. Its state is
// process-wide; resetRights() puts it back to the start: the user
// administers the machine and may manage every printer. Setting rights is
// not recorded; every check the library makes is (quil/services/stand_in.h,
// operations "CheckAdminRights" and "CanManagePrinter").
#include <string>
#include <string_view>

#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class Visible;
}

// True when the current user may administer the printer. The control is the
// one whose action needs the right (its id is recorded); `prompt` is
// recorded, and the stand-in never asks the user.
QUIL_API bool CheckAdminRights(Quil::SmartPtr<Quil::XUL::Visible> control, bool prompt);

// True when the current user may manage the printer of that name.
QUIL_API bool CanManagePrinter(const std::wstring& printerName);

namespace SdkStandIn {

QUIL_API void resetRights();
QUIL_API void setAdminRights(bool administrator);
// For one printer; printers not set follow setManagesEveryPrinter.
QUIL_API void setCanManagePrinter(std::wstring_view printerName, bool manages);
QUIL_API void setManagesEveryPrinter(bool manages);

}  // namespace SdkStandIn
