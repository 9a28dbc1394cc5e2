/*
 * Converts text between UTF-8, wide strings and UTF-16 units, and quotes text for messages. Bad
 * input never stops a conversion: the offending part becomes one U+FFFD and reading goes on. The
 * functions share isCodePoint, so they agree on which values are replaced, and they keep no state
 * between calls. A wchar_t must be able to hold 0x10FFFF, because whole code points are cast to
 * it.
 */
#include "quil/strings.h"

namespace Quil {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The range 0xD800 to 0xDFFF is reserved for the halves of UTF-16 pairs, so a lone value there is
// no character.
bool isCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void appendUtf8(std::string& out, char32_t c) {
    // Replacing comes before the length is chosen, so a bad value takes the three-byte branch.
    // That branch turns U+20AC into E2 82 AC.
    if (!isCodePoint(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::wstring widen(std::string_view text) {
    std::wstring out;
    // Each element uses up at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int extra;
        char32_t c;
        // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes
        // to 0, below 0x80, and is refused.
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead of F8 and above: skip just this byte and try
            // again at the next.
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int taken = 0;
        // Stops before a byte that doesn't continue the sequence, so that byte is read afresh: E2
        // 82 41 gives U+FFFD and then "A".
        while (taken < extra && j < n && (s[j] & 0xC0) == 0x80) {
            c = (c << 6) | (s[j] & 0x3F);
            ++j;
            ++taken;
        }
        if (taken < extra || c < min || !isCodePoint(c)) {
            // One replacement for the malformed lead and what it took.
            out += static_cast<wchar_t>(kReplacement);
            i = j;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i = j;
    }
    return out;
}

std::string narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        // Same result as appendUtf8 for ASCII, without the call. A negative wchar_t turns into a
        // huge char32_t and is replaced there.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string toUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!isCodePoint(c)) c = kReplacement;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring fromUtf16(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // The bounds test must come before units[i + 1] is read; a high surrogate at the very end
        // falls to the next branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            out += static_cast<wchar_t>(c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

std::size_t utf16Length(std::wstring_view text) {
    std::size_t n = 0;
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        // A bad value counts as one because toUtf16 writes a single U+FFFD for it, so the result
        // equals toUtf16(text).size().
        n += (isCodePoint(c) && c >= 0x10000) ? 2 : 1;
    }
    return n;
}

std::string excerpt(std::string_view text, std::size_t most) {
    std::size_t cut = text.size();
    if (cut > most) {
        // Here text[cut] is the first byte left out and is in range. For 61 C3 A9 with most = 2 it
        // is A9, so cut drops to 1 and the two-byte character is left out whole.
        cut = most;
        // Back to the start of a character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    static const char* digits = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit counts source bytes; escapes, dots and quotes come on top of it.
    if (cut < text.size()) out += "...";
    return out + "\"";
}

}  // namespace Quil
