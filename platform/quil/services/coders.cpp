/*
 * Turns text into marked hexadecimal and back. The wide functions convert with narrow and widen
 * and leave the coding to the narrow ones, so there is one format to maintain. Decoding checks the
 * marker, then the length, then each digit, and throws at the first mismatch.
 */
#include "quil/services/coders.h"

#include "quil/exception.h"
#include "quil/strings.h"

namespace Quil {

namespace {
constexpr std::string_view kMarker = "ffff";

// Returns -1 for a character that is no hexadecimal digit; lower case is accepted too, though
// encoding writes upper case.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string EncodePassword(const std::string& plain) {
    if (plain.empty()) return std::string();
    static const char* digits = "0123456789ABCDEF";
    std::string out(kMarker);
    out.reserve(kMarker.size() + plain.size() * 2);
    // Taken as unsigned, since a negative char would index outside the digit table. 'A' is 0x41
    // and gives "41".
    for (unsigned char b : plain) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string EncodePasswordWide(const std::wstring& plain) { return EncodePassword(narrow(plain)); }

std::string DecodePassword(const std::string& coded) {
    if (coded.empty()) return std::string();
    if (coded.compare(0, kMarker.size(), kMarker) != 0) {
        throw Exception("not a coded value: a coded value begins with \"ffff\"");
    }
    const std::string_view body = std::string_view(coded).substr(kMarker.size());
    if (body.size() % 2) throw Exception("damaged coded value: its body has an odd number of digits");
    std::string out;
    out.reserve(body.size() / 2);
    for (std::size_t i = 0; i < body.size(); i += 2) {
        const int hi = hexValue(body[i]), lo = hexValue(body[i + 1]);
        if (hi < 0 || lo < 0) throw Exception("damaged coded value: its body is not hexadecimal");
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::wstring DecodePasswordWide(const std::string& coded) { return widen(DecodePassword(coded)); }

// Looks at the marker only: "ffffzz" passes here, yet DecodePassword throws on it.
bool isCodedPassword(std::string_view text) {
    return text.size() > kMarker.size() && text.compare(0, kMarker.size(), kMarker) == 0;
}

}  // namespace Quil
