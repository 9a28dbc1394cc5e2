#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quil/dom/parser.h"
#include "quil/strings.h"

namespace Quil::Dom {

namespace {

// Built trees are not bounded by the parser's limit; this keeps a runaway one
// from exhausting memory.
constexpr std::size_t kMaxWriteDepth = 4096;

// The output, grown in place; handed over as a string at the end.
class Buffer {
public:
    Buffer() { grow(8192); }
    void put(char c) {
        if (size_ == cap_) grow(1);
        data_[size_++] = c;
    }
    void put(std::string_view s) {
        if (cap_ - size_ < s.size()) grow(s.size());
        char* to = data_.get() + size_;
        // Most pieces are short: copied here rather than by a call.
        if (s.size() <= 24) {
            for (std::size_t i = 0; i < s.size(); ++i) to[i] = s[i];
        } else {
            std::memcpy(to, s.data(), s.size());
        }
        size_ += s.size();
    }
    void put(const char* s, std::size_t n) { put(std::string_view(s, n)); }
    // Room for n more characters, written through the pointer, then used.
    char* room(std::size_t n) {
        if (cap_ - size_ < n) grow(n);
        return data_.get() + size_;
    }
    void used(std::size_t n) { size_ += n; }
    std::string take() const { return std::string(data_.get(), size_); }

private:
    void grow(std::size_t more) {
        std::size_t cap = cap_ ? cap_ * 2 : 8192;
        while (cap - size_ < more) cap *= 2;
        std::unique_ptr<char[]> data(new char[cap]);
        if (size_) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, cap_ = 0;
};

// Characters to escape: in attribute values (& < " and controls), in text
// (& < > and controls but tab, line feed and carriage return). A NUL ends
// the text, which XML cannot carry. Bytes from 0x80 up are looked at as
// UTF-8 sequences.
struct EscapeTable {
    unsigned char attribute[256] = {};
    unsigned char text[256] = {};
    EscapeTable() {
        for (int c = 0; c < 32; ++c) attribute[c] = text[c] = 1;
        for (int c = 0x80; c < 256; ++c) attribute[c] = text[c] = 1;
        text[static_cast<unsigned char>('\t')] = text[static_cast<unsigned char>('\n')] = 0;
        text[static_cast<unsigned char>('\r')] = 0;
        attribute[static_cast<unsigned char>('&')] = attribute[static_cast<unsigned char>('<')] = 1;
        attribute[static_cast<unsigned char>('"')] = 1;
        text[static_cast<unsigned char>('&')] = text[static_cast<unsigned char>('<')] = 1;
        text[static_cast<unsigned char>('>')] = 1;
    }
};
const EscapeTable kEscape;

// What stands for a character that XML 1.0 cannot carry, not even as a
// reference (a control other than tab and line ends, U+FFFE, U+FFFF, a
// surrogate, a byte that is no UTF-8): U+FFFD, so that the document stays
// well-formed and shows where something was.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence of a character XML may hold that starts
// at s[i] (a byte from 0x80 up); 0 when there is none.
std::size_t xmlSequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    std::size_t extra;
    char32_t c;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, c = b & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i <= extra) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return 0;
    return extra + 1;
}

// Writes `s` escaped into `out`, which takes pieces by put(string_view).
template <class Out>
void escaped(Out& out, std::string_view s, const unsigned char* table) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!table[c]) continue;
        if (c >= 0x80) {
            if (const std::size_t n = xmlSequence(s, i)) {
                i += n - 1;
                continue;
            }
        }
        out.put(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '\0': return;
            case '&': out.put("&amp;"); break;
            case '<': out.put("&lt;"); break;
            case '>': out.put("&gt;"); break;
            case '"': out.put("&quot;"); break;
            case '\t': out.put("&#09;"); break;
            case '\n': out.put("&#10;"); break;
            case '\r': out.put("&#13;"); break;
            default: {
                // A character XML cannot carry; a sequence that is a character
                // (U+FFFE, a surrogate) is replaced whole, a stray byte alone.
                const std::size_t length = c >= 0xF0 ? 4 : 3;
                if (c >= 0xE0 && c <= 0xF4 && s.size() - i >= length) {
                    std::size_t k = i + 1;
                    while (k < i + length && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) ++k;
                    if (k == i + length) {
                        run = k;
                        i = k - 1;
                    }
                }
                out.put(kReplacement);
            }
        }
    }
    out.put(s.substr(run));
}

void escapeAttribute(Buffer& out, std::string_view s) { escaped(out, s, kEscape.attribute); }
void escapeText(Buffer& out, std::string_view s) { escaped(out, s, kEscape.text); }

// Writes a document from its events. Layout: one element a line, indented
// by depth, an element without children as "<a />", an element's text on
// its line, and nothing added inside an element once text has begun in it.
class Writer : public ContentSink, public MarkupSink {
public:
    Writer(Buffer& out, const SerializeOptions& options) : out_(out), options_(options) {}

    void startElement(std::string_view prefix, std::string_view localName, const std::string& ns,
                      const AttributeView* attributes, std::size_t count) override {
        if (frames_.size() + 1 > kMaxWriteDepth) throw DomError("document nested too deeply to write");
        closeStartTag();
        lineStart();
        const std::size_t mark = scope_.size();
        // Declarations written on the element itself come first into scope.
        for (std::size_t i = 0; i < count; ++i) {
            const AttributeView& a = attributes[i];
            if (isXmlns(a.prefix)) {
                scope_.emplace_back(a.name, &detail::internNamespace(a.value));
            } else if (a.prefix.empty() && isXmlns(a.name)) {
                scope_.emplace_back(std::string_view(), &detail::internNamespace(a.value));
            }
        }
        out_.put('<');
        name(prefix, localName);
        // Then the element's own prefix and those of its attributes, where
        // nothing in scope binds them.
        declare(prefix, ns, true);
        for (std::size_t i = 0; i < count; ++i) {
            const AttributeView& a = attributes[i];
            if (!a.prefix.empty() && !isXmlns(a.prefix) && !(a.prefix.size() == 3 && a.prefix == "xml")) {
                declare(a.prefix, *a.ns, false);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const AttributeView& a = attributes[i];
            out_.put(' ');
            name(a.prefix, a.name);
            out_.put("=\"", 2);
            escapeAttribute(out_, a.value);
            out_.put('"');
        }
        frames_.push_back({prefix, localName, mark});
        open_ = true;
        layout_ = kNewline | kIndent;
    }

    void text(std::string_view text) override {
        closeStartTag();
        escapeText(out_, text);
        layout_ = 0;
    }

    void endElement() override {
        const Frame f = frames_.back();
        frames_.pop_back();
        if (open_) {
            if (options_.indent) out_.put(" />", 3);
            else out_.put("/>", 2);
            open_ = false;
        } else {
            lineStart();
            out_.put("</", 2);
            name(f.prefix, f.local);
            out_.put('>');
        }
        layout_ = kNewline | kIndent;
        scope_.resize(f.mark);
    }

    bool markupLayout(const std::vector<std::pair<std::string, std::string>>& declarations, Layout& layout) override {
        if (frames_.empty()) return false;
        // Markup begins on a fresh line; after text it would not.
        if (options_.indent && layout_ != (kNewline | kIndent)) return false;
        for (const auto& [prefix, ns] : declarations) {
            const std::string* bound = find(prefix);
            if (!bound || *bound != ns) return false;
        }
        closeStartTag();
        layout.indent = options_.indent;
        layout.indentText = options_.indentText;
        layout.depth = frames_.size();
        return true;
    }
    void markup(std::string_view text) override {
        out_.put(text);
        layout_ = kNewline | kIndent;
    }

    void finish() {
        if (options_.indent && (layout_ & kNewline)) out_.put('\n');
    }

private:
    static constexpr int kNewline = 1, kIndent = 2;
    struct Frame {
        std::string_view prefix, local;
        std::size_t mark;
    };

    void closeStartTag() {
        if (open_) {
            out_.put('>');
            open_ = false;
        }
    }
    void lineStart() {
        if (!options_.indent) return;
        if (layout_ & kNewline) out_.put('\n');
        if (layout_ & kIndent) {
            for (std::size_t i = 0; i < frames_.size(); ++i) out_.put(options_.indentText);
        }
    }
    // Names are written as they are; a NUL, which no name holds, ends one.
    void name(std::string_view prefix, std::string_view local) {
        if (!prefix.empty()) {
            out_.put(prefix.substr(0, prefix.find('\0')));
            out_.put(':');
        }
        out_.put(local.substr(0, local.find('\0')));
    }
    static bool isXmlns(std::string_view s) { return s.size() == 5 && std::memcmp(s.data(), "xmlns", 5) == 0; }
    const std::string* find(std::string_view prefix) {
        // Most elements repeat the prefix before them.
        if (cached_ && cachedScope_ == scope_.size() && cachedPrefix_.data() == prefix.data() &&
            cachedPrefix_.size() == prefix.size()) {
            return cached_;
        }
        const std::string* found = nullptr;
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
            if (it->first.size() == prefix.size() && std::memcmp(it->first.data(), prefix.data(), prefix.size()) == 0) {
                found = it->second;
                break;
            }
        }
        cached_ = found;
        cachedPrefix_ = prefix;
        cachedScope_ = scope_.size();
        return found;
    }
    void declaration(std::string_view prefix, const std::string& ns) {
        if (prefix.empty()) out_.put(" xmlns", 6);
        else out_.put(" xmlns:", 7);
        out_.put(prefix.substr(0, prefix.find('\0')));
        out_.put("=\"", 2);
        escapeAttribute(out_, ns);
        out_.put('"');
        scope_.emplace_back(prefix, &ns);
    }
    void declare(std::string_view prefix, const std::string& ns, bool element) {
        const std::string* bound = find(prefix);
        if (prefix.empty()) {
            // An element without prefix under a default namespace it does
            // not share says so.
            if (!element) return;
            if ((bound && *bound != ns) || (!bound && !ns.empty())) declaration(prefix, ns);
            return;
        }
        if (bound || ns.empty()) return;
        declaration(prefix, ns);
    }

    Buffer& out_;
    const SerializeOptions& options_;
    std::vector<std::pair<std::string_view, const std::string*>> scope_;
    std::vector<Frame> frames_;
    bool open_ = false;
    int layout_ = kIndent;
    const std::string* cached_ = nullptr;
    std::string_view cachedPrefix_;
    std::size_t cachedScope_ = 0;
};

}  // namespace

std::string serialize(const Node& root, const SerializeOptions& options) {
    Buffer out;
    if (root.isText()) {
        escapeText(out, root.text());
        return out.take();
    }
    if (options.declaration) {
        out.put("<?xml version=\"1.0\"?>");
        if (options.indent) out.put('\n');
    }
    Writer writer(out, options);
    root.replay(writer);
    writer.finish();
    return out.take();
}

namespace {
// The escaping above, into a string of the caller's.
struct StringOut {
    std::string& text;
    void put(std::string_view piece) { text.append(piece); }
};
void appendEscaped(std::string& out, std::string_view s, const unsigned char* table) {
    StringOut to{out};
    escaped(to, s, table);
}
}  // namespace

void appendEscapedAttribute(std::string& out, std::string_view value) { appendEscaped(out, value, kEscape.attribute); }

void appendEscapedText(std::string& out, std::string_view text) { appendEscaped(out, text, kEscape.text); }

std::wstring serializeWide(const Node& root, const SerializeOptions& options) {
    return widen(serialize(root, options));
}

void serialize(const Node& root, BackingStore& store, const SerializeOptions& options) {
    store.write(serialize(root, options));
}

}  // namespace Quil::Dom
