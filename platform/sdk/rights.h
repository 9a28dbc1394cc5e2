#pragma once
// The current user's rights, as the driver SDK checks them: whether the user
// may administer the printers of the machine, and whether the user may
// manage one printer.
//
// The stand-in answers what a test or a scenario sets (sdk/stand_in.h).
// Every check the library makes is recorded (quil/services/stand_in.h,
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
