#pragma once
// Facts about the machine and the user that the plugins ask for: the OS
// version, the ANSI code page, the region's measurement system and the
// logged-on user's name. The host sets them (stand_in.h); every call is
// recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "quil/base.h"

// The version record the version query fills. `size` must hold the record's
// size, 276, before the call.
struct OsVersionInfo {
    std::uint32_t size;
    std::uint32_t majorVersion;
    std::uint32_t minorVersion;
    std::uint32_t buildNumber;
    std::uint32_t platformId;
    char16_t servicePack[128];
};
static_assert(sizeof(OsVersionInfo) == 276, "the version record has the platform's size");

// Nonzero on success. Fails when the record is null or its size field is
// not 276, or when the host arranged a failure.
QUIL_API int GetVersionExW(OsVersionInfo* info);

// The process's ANSI code page number (1252 unless the host sets another).
QUIL_API unsigned GetACP();

// Moves the keyboard focus to a window; null takes it from every window, so
// that a box still being edited commits its text. Returns the window that
// had the focus (always null here: the stand-in's typing commits at once).
QUIL_API void* SetFocus(void* window);

// Opens a document or an address with the desktop's handler for it. The
// stand-in starts nothing: every call is recorded ("ShellExecuteW", the
// address as subject, the verb and show command as detail) and the address
// is kept for a test to read (Quil::StandIn::openedAddresses). Answers a
// value above 32 on success, as the platform does; 2 (not found) for a null
// or empty address.
QUIL_API std::intptr_t ShellExecuteW(void* window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                     const wchar_t* directory, int showCommand);

namespace Quil {

// The region measures in inches (false unless the host sets it).
QUIL_API bool isInchRegion();

// The logged-on user's name, as UTF-8 and as wide text.
QUIL_API std::string getUserName();
QUIL_API std::wstring getUserNameWide();

}  // namespace Quil
