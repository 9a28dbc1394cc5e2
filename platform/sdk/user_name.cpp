/*
 * Gives callers the wide user name that Quil's system service reports.
 */
#include "sdk/user_name.h"

#include "quil/services/system.h"

std::wstring GetCurrentUserName() { return Quil::getUserNameWide(); }
