#pragma once
// The one rule for reading a number from text, used by the framework's
// values and by the library alike (header-only, one definition for both
// sides): a number is read as a classic ("C") input stream extracts one.
// Leading blanks are skipped, an optional sign and decimal digits follow
// (for a double also a point and an exponent), and the number ends at the
// first character that cannot continue it, so "12 papers" reads 12.
#include <charconv>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Quil {

// What reading a number from the start of a text found.
enum class NumberRead {
    Read,        // a number, which fits
    None,        // the text starts with no number
    OutOfRange,  // a number, too large for the type
};

namespace detail {

template <class Char>
bool isNumberBlank(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Char>
bool isDigit(Char c) {
    return c >= '0' && c <= '9';
}

// Where the number's digits start: after leading blanks and a sign.
template <class Char>
std::size_t skipBlanksAndSign(std::basic_string_view<Char> s, bool& negative) {
    std::size_t i = 0;
    while (i < s.size() && isNumberBlank(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    return i;
}

template <class Char>
NumberRead readInteger(std::basic_string_view<Char> s, long long& out, std::size_t* end) {
    bool negative = false;
    std::size_t i = skipBlanksAndSign(s, negative);
    if (i >= s.size() || !isDigit(s[i])) return NumberRead::None;
    unsigned long long v = 0;
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1ULL : LLONG_MAX;
    bool fits = true;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const unsigned d = static_cast<unsigned>(s[i] - '0');
        if (v > (limit - d) / 10) fits = false;
        if (fits) v = v * 10 + d;
    }
    if (end) *end = i;
    if (!fits) return NumberRead::OutOfRange;
    out = negative ? static_cast<long long>(0ULL - v) : static_cast<long long>(v);
    return NumberRead::Read;
}

template <class Char>
NumberRead readDouble(std::basic_string_view<Char> s, double& out, std::size_t* end) {
    bool negative = false;
    std::size_t i = skipBlanksAndSign(s, negative);
    // A stream reads only decimal digits and a point here; names such as
    // "inf" are not numbers.
    if (i >= s.size() || !(isDigit(s[i]) || s[i] == '.')) return NumberRead::None;
    // Wide text: the characters a number can hold, as narrow text for
    // from_chars.
    std::string narrowed;
    const char* first = nullptr;
    const char* last = nullptr;
    if constexpr (std::is_same_v<Char, char>) {
        first = s.data() + i;
        last = s.data() + s.size();
    } else {
        for (std::size_t k = i; k < s.size(); ++k) {
            const Char c = s[k];
            if (!(isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) break;
            narrowed.push_back(static_cast<char>(c));
        }
        first = narrowed.data();
        last = first + narrowed.size();
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return NumberRead::None;
    // An exponent marker left unread means an incomplete exponent, which a
    // stream rejects.
    if (ptr != last && (*ptr == 'e' || *ptr == 'E')) return NumberRead::None;
    if (end) *end = i + static_cast<std::size_t>(ptr - first);
    if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    out = negative ? -v : v;
    return NumberRead::Read;
}

}  // namespace detail

// Reads an integer (of long long) or a double from the start of a text; sets
// `value` only when Read, and `end`, when given and a number was there, to
// where the number ended.
inline NumberRead ReadInteger(std::string_view text, long long& value, std::size_t* end = nullptr) {
    return detail::readInteger(text, value, end);
}
inline NumberRead ReadInteger(std::wstring_view text, long long& value, std::size_t* end = nullptr) {
    return detail::readInteger(text, value, end);
}
inline NumberRead ReadDouble(std::string_view text, double& value, std::size_t* end = nullptr) {
    return detail::readDouble(text, value, end);
}
inline NumberRead ReadDouble(std::wstring_view text, double& value, std::size_t* end = nullptr) {
    return detail::readDouble(text, value, end);
}

}  // namespace Quil
