/*
 * Builds PrintTicket features as XML text and codes form names so that they can stand inside an
 * option name. The coding is reversible: a character that does not fit becomes its hexadecimal
 * number between "_x" and "_", and decoding looks for exactly that shape. The two page media size
 * features share one template, which pastes its arguments in unchanged, so escaping is done before
 * it is called. Nothing here keeps state between calls.
 */
#include "basic/print_ticket_fragments.h"

#include <cstdio>

#include "quil/dom/parser.h"
#include "quil/strings.h"

namespace {

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// XML 1.0 name characters (fifth edition).
bool nameStart(char32_t c) {
    // The colon is left out, so a colon in a form name is coded as "_x003A_" and cannot be
    // mistaken for the one that ends a prefix. Surrogates (0xD800 to 0xDFFF) fall outside the
    // ranges too.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(char32_t c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool hex(wchar_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::wstring coded(char32_t c) {
    // The longest code is 11 characters, "_x" plus 8 digits plus "_", and the terminating zero
    // makes 12.
    char buf[16];
    if (c > 0xFFFF) {
        std::snprintf(buf, sizeof buf, "_x%08X_", static_cast<unsigned>(c));
    } else {
        // Zero padding matters: codeAt accepts only 4 or 8 digits, so a space has to be "_x0020_",
        // not "_x20_".
        std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
    }
    return Quil::widen(buf);
}

// "_x" followed by 4 or 8 hexadecimal digits and "_" at i: its length.
std::size_t codeAt(const std::wstring& s, std::size_t i) {
    if (i + 1 >= s.size() || s[i] != L'_' || s[i + 1] != L'x') return 0;
    // At most one length can match, since the character after the fourth digit is either the
    // closing underscore or another digit.
    for (std::size_t digits : {8u, 4u}) {
        if (i + 2 + digits >= s.size() || s[i + 2 + digits] != L'_') continue;
        bool ok = true;
        for (std::size_t k = 0; k < digits; ++k) ok = ok && hex(s[i + 2 + k]);
        if (ok) return digits + 3;
    }
    return 0;
}

}  // namespace

std::string EncodeFormName(const std::string& name) {
    // Most names are plain letters, digits and a few marks: kept as they are.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name[0] != '-' && name[0] != '.';
    // Bytes outside ASCII fail this test, which sends the name to the wide character path below.
    for (std::size_t i = 0; plain && i < name.size(); ++i) {
        const char c = name[i];
        plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                (c == '_' && (i + 1 == name.size() || name[i + 1] != 'x'));
    }
    if (plain) return name;
    const std::wstring w = Quil::widen(name);
    std::wstring out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char32_t c = static_cast<char32_t>(w[i]);
        // The position decides: "4x6" becomes "_x0034_x6", while the 4 in "A4" stays.
        const bool fits = i == 0 ? nameStart(c) : nameChar(c);
        // An underscore that would read as the start of a code is coded itself.
        if (!fits || (c == U'_' && i + 1 < w.size() && w[i + 1] == L'x')) {
            out += coded(c);
        } else {
            out += w[i];
        }
    }
    return Quil::narrow(out);
}

// Text that only resembles a code, such as "_x12_", is copied unchanged.
std::string DecodeFormName(std::string_view name) {
    if (name.find("_x") == std::string_view::npos) return std::string(name);
    const std::wstring w = Quil::widen(name);
    std::wstring out;
    for (std::size_t i = 0; i < w.size();) {
        if (const std::size_t n = codeAt(w, i)) {
            out += static_cast<wchar_t>(std::stoul(Quil::narrow(w.substr(i + 2, n - 3)), nullptr, 16));
            // Skips the closing underscore as well, so it is not read again as the start of
            // another code.
            i += n;
        } else {
            out += w[i++];
        }
    }
    return Quil::narrow(out);
}

std::string JobFilterInfoFragment() {
    return "<psf:Feature name=\"vlum:JobFilterInfo\">\n" +
           spaces(4) + "<psf:Option name=\"vlum:FilterVersion\">\n" +
           spaces(8) + "<psf:Property name=\"vlum:BuildDate\">\n" +
           spaces(12) + "<psf:Value xsi:type=\"xsd:string\">Dec  4 2014</psf:Value>\n" +
           spaces(8) + "</psf:Property>\n" +
           spaces(8) + "<psf:Property name=\"vlum:TimeStamp\">" + spaces(13) +
           "<psf:Value xsi:type=\"xsd:string\">16:00:31</psf:Value>\n" +
           spaces(8) + "</psf:Property>\n" +
           spaces(4) + "</psf:Option>\n" +
           "</psf:Feature>\n";
}

namespace {
// The page media size feature around one option and its two sizes.
std::string mediaSize(const std::string& option, const std::string& width, const std::string& height,
                      std::size_t beforeEnd) {
    // The last argument is the padding before both closing ScoredProperty tags, so raising it by
    // one lengthens the text by two characters.
    return "<psf:Feature name=\"psk:PageMediaSize\">" + spaces(5) + "<psf:Option name=\"" + option + "\">" + spaces(9) +
           "<psf:ScoredProperty name=\"psk:MediaSizeWidth\">" + spaces(13) + width + spaces(beforeEnd) +
           "</psf:ScoredProperty>" + spaces(9) + "<psf:ScoredProperty name=\"psk:MediaSizeHeight\">" + spaces(13) +
           height + spaces(beforeEnd) + "</psf:ScoredProperty>" + spaces(5) + "</psf:Option>" + spaces(1) +
           "</psf:Feature>";
}
}  // namespace

std::string NamedFormFragment(const std::string& formName, const std::string& width, const std::string& height) {
    auto value = [](const std::string& v) {
        std::string out = "<psf:Value xsi:type=\"xsd:integer\">";
        Quil::Dom::appendEscapedText(out, v);
        return out + "</psf:Value>";
    };
    std::string option = "vlum:";
    // Coding comes before escaping: "A&B" arrives here as "A_x0026_B". Escaped first, the entity
    // itself would be coded and would come back as part of the name.
    Quil::Dom::appendEscapedAttribute(option, EncodeFormName(formName));
    return mediaSize(option, value(width), value(height), 9);
}

std::string CustomMediaSizeFragment() {
    return mediaSize("psk:CustomMediaSize", "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>",
                     "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/>", 8);
}

// The caller passes the option name complete with its prefix; it is escaped but not coded like a
// form name.
std::string CollationFragment(const std::string& optionName) {
    std::string out = "<psf:Feature name=\"psk:JobCollateAllDocuments\">" + spaces(4) + "<psf:Option name=\"";
    Quil::Dom::appendEscapedAttribute(out, optionName);
    return out + "\"></psf:Option></psf:Feature>";
}

Quil::SmartPtr<Quil::Dom::INode> FindChildByName(Quil::SmartPtr<Quil::Dom::INode> node, std::string name) {
    // Passing null through lets one lookup's result feed the next without a check between them.
    if (!node) return nullptr;
    // The node looks through children not built yet without building them.
    return node->getChildByAttribute("name", name);
}
