#include "core/text.h"

#include <locale>
#include <sstream>

namespace {
// Reading stops at the first character that does not fit: "12mm" gives 12, while "abc" gives 0.
template <class Stream, class String>
int readInt(const String& text) {
    Stream in(text);
    in.imbue(std::locale::classic());
    int value = 0;
    in >> value;
    // A value outside int makes the stream fail with the limit stored; that
    // counts as no number.
    if (in.fail()) return 0;
    return value;
}
}  // namespace

int ToInt(const std::wstring& text) { return readInt<std::wistringstream>(text); }

int ToInt(const std::string& text) { return readInt<std::istringstream>(text); }

double ToDouble(const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    // Set before the extraction, so that a failed read raises there instead of returning the 0
    // above.
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    double value = 0;
    in >> value;
    return value;
}

std::optional<double> TryToDouble(const std::wstring& text) {
    try {
        return ToDouble(text);
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

std::wstring ToWString(unsigned int value) {
    std::wostringstream out;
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
