#pragma once
// Text conversions. Narrow text is UTF-8; std::wstring holds one code point
// per element. Formats and limits that count UTF-16 units use the UTF-16
// helpers so that they agree with a platform whose wide strings are UTF-16.
#include <string>
#include <string_view>

#include "quil/base.h"

namespace Quil {

// The characters that count as white space when text is trimmed.
inline constexpr char WhiteSpace[] = " \t\n\v\f\r";

// UTF-8 to wide text; malformed sequences become U+FFFD.
QUIL_API std::wstring widen(std::string_view text);
// Wide text to UTF-8; values that are not code points become U+FFFD.
QUIL_API std::string narrow(std::wstring_view text);

// Wide text to UTF-16 units; code points above U+FFFF become surrogate pairs.
QUIL_API std::u16string toUtf16(std::wstring_view text);
// UTF-16 units to wide text; an unpaired surrogate becomes U+FFFD.
QUIL_API std::wstring fromUtf16(std::u16string_view units);
// Number of UTF-16 units the text takes.
QUIL_API std::size_t utf16Length(std::wstring_view text);

// Outside input quoted in a message: in double quotes, at most `most` bytes
// of it (cut between characters, "..." marking the cut), line ends and
// other controls shown as "\n" or "\x01", so that a message stays one short
// line whatever it quotes.
QUIL_API std::string excerpt(std::string_view text, std::size_t most = 48);

}  // namespace Quil
