/*
 * Turns a Properties tree into XML text with pugixml and reads it back with the framework's own
 * DOM parser, over a file or a byte store. Saving walks the tree recursively and picks a form for
 * each text: plain, hexadecimal or coded. Loading parses into a fresh tree, raising on entries it
 * cannot accept, and only then lays the result over the caller's tree, so a damaged document
 * changes nothing there.
 */
#include "quil/services/file_backing_store_io.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/services/coders.h"

namespace Quil::Services {

namespace {

constexpr const char* kRoot = "properties";
constexpr const char* kEntry = "property";
constexpr const char* kCoded = "value-coded";

// Matched exactly, case included. A key added here is coded from the next save on, while files
// that already hold it as a plain value still load, since the reader accepts either form for any
// key.
constexpr std::string_view kSecrets[] = {"PrivatePrintPassword", "PrivatePrintPswd", "PrivatePrintPswdEx",
                                         "dKeeperBoxPassword",   "dKeeperBoxPasswordEx", "DepartmentCode",
                                         "DepartmentCodeEx"};

// Valid UTF-8 without characters XML cannot hold.
bool xmlSafe(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t c;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            return false;
        }
        // The lead byte at i needs `extra` more bytes. A three-byte lead with one byte after it
        // has n - i == 2 and extra == 2, so it is cut short and refused before the loop reads past
        // the end.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Only the shortest form counts as valid: C0 80 has well-formed bits but decodes to 0,
        // below 0x80, and is refused. Surrogates, FFFE and FFFF are refused because XML 1.0 does
        // not allow them as characters.
        const char32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return false;
        i += extra + 1;
    }
    return true;
}

std::string toHex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 2);
    // The bytes must be unsigned: as a signed char, 0xE9 would be negative and the shift would
    // index before the digits. Here it gives "E9".
    for (unsigned char b : s) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty input is valid and gives no bytes. When a bad digit stops the loop, `out` already holds
// the bytes before it, so it is meaningful only if the result is true.
bool fromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// `always` writes the attribute even for empty text. Keys need that, because the reader refuses an
// entry without one; an empty value is left out and reads back as empty.
void putText(pugi::xml_node e, const char* name, const std::string& text, bool always) {
    if (text.empty() && !always) return;
    if (xmlSafe(text)) {
        // c_str() would end at a NUL, but xmlSafe has refused any text that holds one, so nothing
        // is cut off.
        e.append_attribute(name).set_value(text.c_str());
    } else {
        e.append_attribute((std::string(name) + "-hex").c_str()).set_value(toHex(text).c_str());
    }
}

void writeEntries(pugi::xml_node parent, const Properties& tree, Secrets secrets) {
    for (const auto& entry : tree) {
        const bool secret = isSecretSetting(entry.key);
        if (secret && secrets == Secrets::LeftOut) continue;
        pugi::xml_node e = parent.append_child(kEntry);
        putText(e, "key", entry.key, true);
        // An empty secret takes the other branch, which writes no attribute, so no coding of an
        // empty text reaches the file.
        if (secret && !entry.value.text().empty()) {
            // Coded whatever its form, so that it reads back as it was.
            e.append_attribute(kCoded).set_value(EncodePassword(entry.value.text()).c_str());
        } else {
            putText(e, "value", entry.value.text(), false);
        }
        writeEntries(e, entry.value, secrets);
    }
}

class Reader {
public:
    explicit Reader(std::string_view origin) : origin_(origin) {}

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw Exception("damaged settings file " + origin_ + ": " + (path.empty() ? "" : "entry \"" + path + "\": ") +
                        what);
    }

    // Reads one of the two forms of a text attribute; false when neither.
    bool text(const Dom::Node& e, const char* name, std::string& out, const std::string& path) const {
        const std::string plain(name);
        const std::string hex = plain + "-hex";
        const Dom::Attribute* a = e.findAttribute(plain);
        const Dom::Attribute* h = e.findAttribute(hex);
        if (a && h) fail(path, "both \"" + plain + "\" and \"" + hex + "\"");
        if (a) {
            out = a->toString();
            return true;
        }
        if (h) {
            if (!fromHex(h->toString(), out)) fail(path, "\"" + hex + "\" is not hexadecimal bytes");
            return true;
        }
        // Clearing makes a missing attribute equal to an empty one, which document() relies on
        // when it ignores the result for the root's value.
        out.clear();
        return false;
    }

    // Recurses depth first, and `path` grows with the keys so that a fault can be located: the
    // inner entry "TabPaperManufacturer" under "A4Tab" is reported as
    // "A4Tab/TabPaperManufacturer".
    void entries(const Dom::Node& parent, Properties& into, const std::string& path) const {
        for (const auto& c : parent.children()) {
            if (c->isText()) {
                fail(path, "unexpected text \"" + c->text().substr(0, 40) + "\"");
            }
            if (c->getQualifiedName() != kEntry) fail(path, "unexpected element <" + c->getQualifiedName() + ">");
            for (const auto& a : c->attributes()) {
                const std::string q = a->getQualifiedName();
                if (q != "key" && q != "key-hex" && q != "value" && q != "value-hex" && q != kCoded) {
                    fail(path, "unexpected attribute \"" + q + "\"");
                }
            }
            std::string key, value;
            // Without a key the entry has no path of its own, so this fault is reported under the
            // parent's path.
            if (!text(*c, "key", key, path)) fail(path, "an entry without a key");
            const std::string childPath = path.empty() ? key : path + "/" + key;
            const bool plain = text(*c, "value", value, childPath);
            if (const Dom::Attribute* coded = c->findAttribute(kCoded)) {
                if (plain) fail(childPath, "both a value and \"" + std::string(kCoded) + "\"");
                // The message never shows the coded text.
                if (!isCodedPassword(coded->toString())) fail(childPath, "\"" + std::string(kCoded) + "\" is not coded");
                // An exception from the decoder is replaced by one that names the file and the
                // entry, worded like the check above.
                try {
                    value = DecodePassword(coded->toString());
                } catch (const Exception&) {
                    fail(childPath, "\"" + std::string(kCoded) + "\" is not coded");
                }
            }
            Properties& child = into[key];
            child.setText(std::move(value));
            entries(*c, child, childPath);
        }
    }

    Properties document(std::string_view bytes) const {
        BackingStore store{std::string(bytes)};
        Dom::DocumentParser parser(0);
        if (!parser.parse(store)) fail("", parser.getError());
        SmartPtr<Dom::Node> root = parser.createDocument();
        if (!root || root->getQualifiedName() != kRoot) {
            fail("", "the root element is <" + (root ? root->getQualifiedName() : std::string()) + ">, not <" +
                         kRoot + ">");
        }
        Properties tree;
        std::string value;
        text(*root, "value", value, "");
        tree.setText(std::move(value));
        entries(*root, tree, "");
        return tree;
    }

private:
    std::string origin_;
};

}  // namespace

bool isSecretSetting(std::string_view key) {
    return std::find(std::begin(kSecrets), std::end(kSecrets), key) != std::end(kSecrets);
}

std::string writePropertiesXml(const Properties& tree, Secrets secrets) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    putText(root, "value", tree.text(), false);
    writeEntries(root, tree, secrets);
    struct Writer : pugi::xml_writer {
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
        std::string out;
    } w;
    doc.save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
    return w.out;
}

Properties readPropertiesXml(std::string_view bytes, std::string_view origin) {
    return Reader(origin).document(bytes);
}

// The text is replaced even by an empty one, so an entry that only groups others in the source
// clears the target's text there. Children merge by key: a=1, b=2 overlaid with b=3, c=4 gives
// a=1, b=3, c=4.
void overlayProperties(Properties& target, const Properties& source) {
    target.setText(source.text());
    for (const auto& entry : source) overlayProperties(target[entry.key], entry.value);
}

BackingStoreIO::~BackingStoreIO() = default;

FileBackingStoreIO::FileBackingStoreIO(File file, int flags) : file_(std::move(file)), flags_(flags) {}
FileBackingStoreIO::~FileBackingStoreIO() = default;

void FileBackingStoreIO::load(Properties& tree) const {
    const std::string bytes = file_.read();
    const Properties read = readPropertiesXml(bytes, "\"" + file_.getPath() + "\"");
    overlayProperties(tree, read);
}

void FileBackingStoreIO::save(const Properties& tree) const {
    // The XML is complete before the folder or the file is touched, so a failure while building it
    // leaves the disk as it was.
    const std::string xml = writePropertiesXml(tree, (flags_ & kLeaveOutSecrets) ? Secrets::LeftOut : Secrets::Coded);
    // A bare file name has an empty parent, and then there is no folder to create.
    if ((flags_ & kCreateFolder) && !file_.getParent().isEmpty() && !file_.getParent().isDirectory()) {
        file_.getParent().makeDirectories();
    }
    file_.write(xml);
}

MemoryBackingStoreIO::~MemoryBackingStoreIO() = default;

void MemoryBackingStoreIO::load(Properties& tree) const {
    const Properties read = readPropertiesXml(store_.bytes(), "in memory");
    overlayProperties(tree, read);
}

void MemoryBackingStoreIO::save(const Properties& tree) const {
    store_.clear();
    store_.write(writePropertiesXml(tree));
    // Rewinds the store so that whoever reads it next starts at the first byte of the XML.
    store_.seek(0);
}

}  // namespace Quil::Services
