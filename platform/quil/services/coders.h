#pragma once
// The password coders: a reversible encoding of passwords and department
// codes for the settings and the device. It is NOT encryption: anyone with a
// coded value can decode it. It only keeps the value from being read at a
// glance and lets coded be told from plain.
//
// A coded value is "ffff" followed by the UTF-8 bytes of the text in
// upper-case hexadecimal ("ffff414243" for "ABC"). Empty text codes as empty
// text. The narrow and wide coders share the one form, so either decoder
// reads what either encoder wrote.
#include <string>
#include <string_view>

#include "quil/base.h"

namespace Quil {

QUIL_API std::string EncodePassword(const std::string& plain);
QUIL_API std::string EncodePasswordWide(const std::wstring& plain);

// Raise Quil::Exception when the text is not a coded value (no "ffff" at
// its start, or a body that is not hexadecimal bytes). The message never
// shows the text.
QUIL_API std::string DecodePassword(const std::string& coded);
QUIL_API std::wstring DecodePasswordWide(const std::string& coded);

// The marker test the plugins make: longer than four characters and
// beginning with "ffff".
QUIL_API bool isCodedPassword(std::string_view text);

}  // namespace Quil
