#pragma once
// Quil::tokenize: the pieces of a text between separator characters.
//
// Every character of `separators` separates. Empty pieces are dropped: two
// separators in a row, a leading or a trailing one, and an empty text give
// no empty piece ("a##b" gives "a", "b"; "#" gives nothing). With no
// separators the text is one piece (none when it is empty). Pieces are not
// trimmed.
#include <string>
#include <vector>

#include "quil/base.h"

namespace Quil {

QUIL_API std::vector<std::string> tokenize(const std::string& text, const std::string& separators);
QUIL_API std::vector<std::wstring> tokenize(const std::wstring& text, const std::wstring& separators);

}  // namespace Quil
