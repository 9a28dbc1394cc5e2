/*
 * Wraps the framework's number reader and white-space set in small free functions that share no
 * state. Integers fall back to 0, while floating-point reads raise, so callers of the two kinds
 * handle bad text differently.
 */
#include "core/text.h"

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "quil/number_text.h"
#include "quil/strings.h"

namespace {

// Reads into a long long so that a value too wide for int is seen before the cast: "3000000000"
// gives 0 and is not wrapped. A result of 0 therefore does not tell a real zero from unreadable
// text.
template <class String>
int readInt(const String& text) {
    long long value = 0;
    if (Quil::ReadInteger(text, value) != Quil::NumberRead::Read || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

// A stream with failbit in its exception mask raises this when no number
// can be read.
[[noreturn]] void noNumber() { throw std::ios_base::failure("the text holds no number"); }

}  // namespace

int ToInt(const std::wstring& text) { return readInt(text); }

int ToInt(const std::string& text) { return readInt(text); }

double ToDouble(const std::wstring& text) {
    double value = 0;
    if (Quil::ReadDouble(text, value) != Quil::NumberRead::Read) noNumber();
    return value;
}

// Reads as a double first so that the range can be checked: 1e39 fits a double but raises here.
float ToFloat(const std::wstring& text) {
    double value = 0;
    if (Quil::ReadDouble(text, value) != Quil::NumberRead::Read) noNumber();
    // A float cannot hold what lies beyond its largest value.
    if (std::fabs(value) > std::numeric_limits<float>::max()) noNumber();
    return static_cast<float>(value);
}

std::string TrimRight(const std::string& text) {
    const auto last = text.find_last_not_of(Quil::WhiteSpace);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimLeft(const std::string& text) {
    const auto first = text.find_first_not_of(Quil::WhiteSpace);
    // The npos test is needed because substr(npos) would throw on text that is all white space.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::wstring ToWString(unsigned int value) {
    std::wostringstream out;
    // The global locale could group digits, turning 100000 into "100,000"; the classic one does
    // not.
    out.imbue(std::locale::classic());
    out << value;
    if (out.fail()) return std::wstring();
    return out.str();
}

std::wstring& ToUpper(std::wstring& text) {
    for (auto& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}
