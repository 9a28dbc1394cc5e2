#pragma once
// The driver SDK's name of the logged-on user: the machine's user name (the
// host sets it in the stand-in) as wide text.
#include <string>

#include "quil/base.h"

QUIL_API std::wstring GetCurrentUserName();
