#pragma once
// The driver SDK's name of the application running the preferences (the
// host sets it in the stand-in, quil/services/stand_in.h). Every call is
// recorded ("GetApplicationName").
#include <string>

#include "quil/base.h"

QUIL_API std::wstring GetApplicationName();
