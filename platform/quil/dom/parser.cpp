#include "quil/dom/parser.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sstream>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "quil/strings.h"

#include "quil/dom/heap_blocks.h"

namespace Quil::Dom {

namespace {

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

void lineAndColumn(std::string_view text, std::ptrdiff_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    const std::size_t end = offset < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

ParseError errorAt(std::string_view text, std::ptrdiff_t offset, const std::string& what) {
    std::size_t line, column;
    lineAndColumn(text, offset, line, column);
    std::ostringstream msg;
    msg << "malformed XML at line " << line << ", column " << column << ": " << what;
    return ParseError(msg.str(), line, column);
}

bool blank(std::string_view s) {
    for (const char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// What each byte may be in the text: white space, the first character of
// a name (letters, '_', ':' and every byte of a multi-byte character), a
// later character of one (also digits, '-' and '.'), a byte that ends a
// run of plain text, a byte that ends a run of plain attribute value.
enum : unsigned char { kSpace = 1, kNameStart = 2, kNameChar = 4, kTextStop = 8, kValueStop = 16 };
struct CharTable {
    unsigned char of[256] = {};
    constexpr CharTable() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
            if (letter) of[c] |= kNameStart | kNameChar;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') of[c] |= kNameChar;
        }
        for (const char c : {' ', '\t', '\n', '\r'}) of[static_cast<unsigned char>(c)] |= kSpace;
        for (const char c : {'<', '&', '\r', '\0'}) of[static_cast<unsigned char>(c)] |= kTextStop;
        for (const char c : {'&', '\r', '\n', '\t', '"', '\'', '\0'}) of[static_cast<unsigned char>(c)] |= kValueStop;
    }
};
constexpr CharTable kChars;
inline bool is(char c, unsigned char kind) { return (kChars.of[static_cast<unsigned char>(c)] & kind) != 0; }

// Scans over runs of plain bytes sixteen at a time: the copy of the text
// ends in kPadding zero bytes, so a block read from anywhere in the text
// stays inside the copy.
constexpr std::size_t kPadding = 16;
#if defined(__SSE2__)
inline unsigned stops(__m128i block, char a, char b, char c, char d) {
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(a)), _mm_cmpeq_epi8(block, _mm_set1_epi8(b))),
                                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(c)), _mm_cmpeq_epi8(block, _mm_set1_epi8(d))));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
inline __m128i block(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif
// The first byte from p on that ends plain text: '<', '&', CR or NUL.
inline char* textRun(char* p) {
#if defined(__SSE2__)
    for (;; p += 16) {
        if (const unsigned m = stops(block(p), '<', '&', '\r', '\0')) return p + __builtin_ctz(m);
    }
#else
    while (!is(*p, kTextStop)) ++p;
    return p;
#endif
}
// The first byte from p on that ends a plain attribute value: the quote,
// '&', CR, LF, tab or NUL.
inline char* valueRun(char* p, char quote) {
#if defined(__SSE2__)
    for (;; p += 16) {
        const __m128i b = block(p);
        if (const unsigned m = stops(b, quote, '&', '\r', '\0') | stops(b, '\n', '\t', '\n', '\t'))
            return p + __builtin_ctz(m);
    }
#else
    while (!is(*p, kValueStop) || (*p != quote && (*p == '"' || *p == '\''))) ++p;
    return p;
#endif
}
// The first byte from p on that is not white space. Most runs inside tags
// are empty or one space; indentation is longer.
inline char* spaceRun(char* p) {
    if (!is(*p, kSpace)) return p;
    if (!is(*++p, kSpace)) return p;
#if defined(__SSE2__)
    for (;; p += 16) {
        const unsigned m = stops(block(p), ' ', '\n', '\t', '\r') ^ 0xFFFFu;
        if (m) return p + __builtin_ctz(m);
    }
#else
    while (is(*p, kSpace)) ++p;
    return p;
#endif
}

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Writes a character as UTF-8 at `out`; returns the end.
char* putUtf8(char* out, std::uint32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A parsed document in one flat form: every element and text of the text,
// its names split and its namespaces resolved, read from the text in one
// pass; nodes are made from it when first needed, and events replayed from
// it without making any. Names, values and texts are views into the
// document's own copy of the text, which references and line ends are
// decoded in place (the decoded form is never longer).
class ParsedDocument : public RefCount {
public:
    struct Item {
        std::string_view prefix, local;  // a text item's text is in local
        const std::string* ns = nullptr;
        std::uint32_t firstAttribute = 0, attributes = 0;
        std::uint32_t firstChild = 0, children = 0;  // into `childList`
        bool text = false;
    };

    ParsedDocument() {
#if !defined(QUIL_DOM_HEAP_BLOCKS)
        // The buffers of the last document read on this thread are used again.
        Spare& spare = spareLists();
        buffer.swap(spare.buffer);
        items.swap(spare.items);
        attributes.swap(spare.attributes);
        childList.swap(spare.childList);
#endif
    }
    ~ParsedDocument() override {
#if !defined(QUIL_DOM_HEAP_BLOCKS)
        Spare& spare = spareLists();
        if (items.capacity() > spare.items.capacity()) {
            buffer.clear();
            items.clear();
            attributes.clear();
            childList.clear();
            buffer.swap(spare.buffer);
            items.swap(spare.items);
            attributes.swap(spare.attributes);
            childList.swap(spare.childList);
        }
#endif
    }
    static void* operator new(std::size_t size) noexcept { return detail::allocateSmall(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::releaseSmall(p, size); }

    std::string buffer;
    bool namespaces = true;
    std::vector<Item> items;
    std::vector<AttributeView> attributes;
    // An attribute's qualified name as written: its prefix and local name
    // are the two parts of one text.
    static std::string_view qualified(const AttributeView& a) {
        if (a.prefix.empty()) return a.name;
        return std::string_view(a.prefix.data(), a.prefix.size() + 1 + a.name.size());
    }
    std::vector<std::uint32_t> childList;

    // Reads the whole text; returns the root element's item. Prefixes that
    // the text does not declare are looked up at `context` when given.
    // Raises ParseError at the first fault.
    std::uint32_t read(std::string_view text, const Node* context);

    SmartPtr<Node> makeNode(std::uint32_t index);
    void emit(std::uint32_t index, ContentSink& sink) const {
        const Item& it = items[index];
        if (it.text) {
            sink.text(it.local);
            return;
        }
        sink.startElement(it.prefix, it.local, *it.ns, attributes.data() + it.firstAttribute, it.attributes);
        for (std::uint32_t i = 0; i < it.children; ++i) emit(childList[it.firstChild + i], sink);
        sink.endElement();
    }

private:
    struct Open {
        std::uint32_t item;
        std::size_t childBase;   // into pending_
        std::size_t scopeMark;   // into scope_
        std::string_view name;   // as written, for the end tag
        bool hasValue;           // text came first
        bool hasChild;           // an element, a CDATA section or later text came
    };

    [[noreturn]] void fail(const char* at, const std::string& what) const {
        throw errorAt(text_, at - buffer.data(), what);
    }

    std::uint32_t textItem(std::string_view text) {
        const std::uint32_t index = static_cast<std::uint32_t>(items.size());
        Item& t = items.emplace_back();
        t.text = true;
        t.local = text;
        t.ns = &none();
        return index;
    }
    void addText(std::string_view text, bool cdata, const char* at) {
        if (open_.empty()) {
            // Only white space may stand beside the root element.
            if (!blank(text) && !outside_) outside_ = at;
            return;
        }
        Open& o = open_.back();
        // Text before anything else is the element's value; whether white
        // space stays depends on what came before it.
        if (!cdata && !o.hasChild && !o.hasValue) o.hasValue = true;
        else o.hasChild = true;
        pending_.push_back(textItem(text));
    }

    void close() {
        const Open& o = open_.back();
        Item& it = items[o.item];
        it.firstChild = static_cast<std::uint32_t>(childList.size());
        it.children = static_cast<std::uint32_t>(pending_.size() - o.childBase);
        childList.insert(childList.end(), pending_.begin() + static_cast<std::ptrdiff_t>(o.childBase), pending_.end());
        pending_.resize(o.childBase);
        unbindTo(o.scopeMark);
        open_.pop_back();
    }

    const std::string& resolve(std::string_view prefix, bool element) {
        static const std::string& xml = detail::internNamespace(kXmlNamespace);
        if (!namespaces) return none();
        // An unprefixed attribute belongs to no namespace.
        if (prefix.empty() && !element) return none();
        // Most names of a document share a prefix or two: the last answer
        // for elements and for attributes is kept while the bindings stay.
        Resolved& last = resolved_[element ? 0 : 1];
        if (last.ns && last.generation == scopeGeneration_ && same(last.prefix, prefix)) return *last.ns;
        const std::string* ns = nullptr;
        if (same(prefix, "xml")) ns = &xml;
        for (auto it = scope_.rbegin(); !ns && it != scope_.rend(); ++it)
            if (same(it->first, prefix)) ns = it->second;
        if (!ns) ns = context_ ? &detail::internNamespace(context_->lookupNamespace(prefix)) : &none();
        last = {prefix, ns, scopeGeneration_};
        return *ns;
    }
    void bind(std::string_view prefix, std::string_view ns) {
        scope_.emplace_back(prefix, &detail::internNamespace(ns));
        ++scopeGeneration_;
    }
    void unbindTo(std::size_t mark) {
        if (scope_.size() == mark) return;
        scope_.resize(mark);
        ++scopeGeneration_;
    }
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    // A name as written, with the place of its first ':' (npos: none) and
    // whether it has more than one.
    struct Name {
        std::string_view text;
        std::size_t colon = std::string_view::npos;
        bool colons = false;
    };
    static Name scanName(char*& s) {
        Name n;
        const char* const start = s;
        for (; is(*s, kNameChar); ++s) {
            if (*s == ':') {
                if (n.colon == std::string_view::npos) n.colon = static_cast<std::size_t>(s - start);
                else n.colons = true;
            }
        }
        n.text = std::string_view(start, static_cast<std::size_t>(s - start));
        return n;
    }
    // A name's prefix and local part. With namespaces it must be a local
    // name with at most one prefix; without, a name that is none is kept
    // whole.
    void split(const Name& n, std::string_view& prefix, std::string_view& local, const char* at) const {
        if (n.colon == std::string_view::npos) {
            prefix = std::string_view();
            local = n.text;
            return;
        }
        if (!n.colons && n.colon != 0 && n.colon + 1 != n.text.size()) {
            prefix = n.text.substr(0, n.colon);
            local = n.text.substr(n.colon + 1);
            return;
        }
        if (namespaces) fail(at, "\"" + std::string(n.text) + "\" is not a prefixed name");
        prefix = std::string_view();
        local = n.text;
    }

    // A reference at p ('&'): written decoded at `out` when it is one of
    // XML's five or a character's number; anything else is kept as written.
    // Returns the end of what was written; p moves past what was read.
    char* reference(char*& p, char* out) const {
        char* s = p + 1;
        if (*s == '#') {
            std::uint32_t c = 0;
            bool any = false, tooBig = false;
            if (s[1] == 'x') {
                for (s += 2;; ++s) {
                    int d;
                    if (*s >= '0' && *s <= '9') d = *s - '0';
                    else if ((*s | ' ') >= 'a' && (*s | ' ') <= 'f') d = (*s | ' ') - 'a' + 10;
                    else break;
                    c = c * 16 + static_cast<std::uint32_t>(d);
                    tooBig = tooBig || c > 0x10FFFF;
                    any = true;
                }
            } else {
                for (s += 1; *s >= '0' && *s <= '9'; ++s) {
                    c = c * 10 + static_cast<std::uint32_t>(*s - '0');
                    tooBig = tooBig || c > 0x10FFFF;
                    any = true;
                }
            }
            if (!any || *s != ';') {
                *out++ = *p++;
                return out;
            }
            // A number that is no character would make text that is none.
            if (c == 0 || tooBig || (c >= 0xD800 && c <= 0xDFFF))
                fail(p, "\"" + std::string(p, static_cast<std::size_t>(s + 1 - p)) + "\" is no character XML can hold");
            p = s + 1;
            return putUtf8(out, c);
        }
        struct Named {
            const char* name;
            std::size_t size;
            char c;
        };
        static constexpr Named kNamed[] = {{"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'},
                                           {"apos;", 5, '\''}};
        for (const Named& n : kNamed) {
            if (std::strncmp(s, n.name, n.size) == 0) {
                *out++ = n.c;
                p = s + n.size;
                return out;
            }
        }
        *out++ = *p++;
        return out;
    }

    // Text from p up to the next '<' (or the end): references decoded, line
    // ends made "\n".
    std::string_view charData(char*& p) const {
        char* const start = p;
        p = textRun(p);
        char* out = p;
        while (*p != '<' && *p != '\0') {
            if (*p == '&') {
                out = reference(p, out);
            } else if (*p == '\r') {
                *out++ = '\n';
                p += p[1] == '\n' ? 2 : 1;
            } else {
                *out++ = *p++;
            }
            char* const run = textRun(p);
            std::memmove(out, p, static_cast<std::size_t>(run - p));
            out += run - p;
            p = run;
        }
        return std::string_view(start, static_cast<std::size_t>(out - start));
    }

    // An attribute value from p (just past its quote) to the closing quote:
    // references decoded, each line end and tab made a space.
    std::string_view attributeValue(char*& p, char quote) const {
        char* const start = p;
        p = valueRun(p, quote);
        char* out = p;
        while (*p != quote) {
            switch (*p) {
                case '\0': fail(p, "an attribute value without its closing quote");
                case '&': out = reference(p, out); break;
                case '\r':
                    *out++ = ' ';
                    p += p[1] == '\n' ? 2 : 1;
                    break;
                case '\n':
                case '\t':
                    *out++ = ' ';
                    ++p;
                    break;
                default: *out++ = *p++; break;
            }
            char* const run = valueRun(p, quote);
            std::memmove(out, p, static_cast<std::size_t>(run - p));
            out += run - p;
            p = run;
        }
        ++p;
        return std::string_view(start, static_cast<std::size_t>(out - start));
    }

    static char* skipSpace(char* p) { return spaceRun(p); }
    static char* find(char* p, const char* what) { return std::strstr(p, what); }

    void startTag(char*& p);
    void endTag(char*& p);
    void markupDeclaration(char*& p);
    void doctype(char*& p);
    void processingInstruction(char*& p);

    struct Spare {
        std::string buffer;
        std::vector<Item> items;
        std::vector<AttributeView> attributes;
        std::vector<std::uint32_t> childList;
    };
    // Kept for the thread's life, like the node pool: documents may be
    // dropped as the thread ends.
    static Spare& spareLists() {
        thread_local Spare* spare = new Spare();
        return *spare;
    }

    std::string_view text_;
    const Node* context_ = nullptr;
    const char* outside_ = nullptr;  // first text beside the root
    std::uint32_t root_ = 0;
    std::size_t roots_ = 0;
    std::vector<std::pair<std::string_view, const std::string*>> scope_;
    std::uint64_t scopeGeneration_ = 0;  // changes with every binding made or dropped
    struct Resolved {
        std::string_view prefix;
        const std::string* ns = nullptr;
        std::uint64_t generation = 0;
    };
    Resolved resolved_[2];  // for elements, for attributes
    std::vector<std::uint32_t> pending_;
    std::vector<Open> open_;
};

std::uint32_t ParsedDocument::read(std::string_view text, const Node* context) {
    text_ = text;
    context_ = context;
    // A NUL cannot be part of XML; the copy's own terminator ends the text.
    if (const void* zero = std::memchr(text.data(), 0, text.size()))
        throw errorAt(text, static_cast<const char*>(zero) - text.data(), "a zero byte in the text");
    buffer.reserve(text.size() + kPadding);
    buffer.assign(text.data(), text.size());
    buffer.append(kPadding, '\0');
    // About one element or text a few dozen bytes of text.
    const std::size_t guess = text.size() / 24 + 8;
    items.reserve(guess);
    attributes.reserve(guess);
    childList.reserve(guess);
    pending_.reserve(64);
    open_.reserve(16);
    char* p = buffer.data();
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        p += 3;
    while (*p) {
        if (*p == '<') {
            if (p[1] == '/') endTag(p);
            else if (p[1] == '!') markupDeclaration(p);
            else if (p[1] == '?') processingInstruction(p);
            else startTag(p);
            continue;
        }
        char* const at = p;
        p = skipSpace(p);
        if (*p == '\0') break;
        if (*p == '<') {
            // White space alone stays only as the whole content of an element
            // that has had nothing else yet.
            if (p[1] != '/' || open_.empty() || open_.back().hasChild) continue;
        }
        p = at;
        addText(charData(p), false, at);
    }
    if (!open_.empty()) fail(p, "\"" + std::string(open_.back().name) + "\" is not closed");
    if (outside_) fail(outside_, "text outside the root element");
    if (roots_ == 0) fail(p, "no root element");
    return root_;
}

void ParsedDocument::startTag(char*& p) {
    char* const tag = p;
    char* s = p + 1;
    if (!is(*s, kNameStart)) fail(tag, "\"<\" that begins no tag");
    const Name elementName = scanName(s);
    const std::string_view name = elementName.text;
    if (open_.empty() && roots_++ > 0) fail(tag, "more than one root element");
    if (open_.size() + 1 > kMaxDepth)
        fail(tag, "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::uint32_t index = static_cast<std::uint32_t>(items.size());
    {
        Item& it = items.emplace_back();
        split(elementName, it.prefix, it.local, tag);
    }
    const std::size_t mark = scope_.size();
    const std::uint32_t firstAttribute = static_cast<std::uint32_t>(attributes.size());
    bool empty = false;
    for (;;) {
        if (*s == '>') {
            ++s;
            break;
        }
        if (*s == '/') {
            if (s[1] != '>') fail(s, "\"/\" not followed by \">\" in a tag");
            s += 2;
            empty = true;
            break;
        }
        if (!is(*s, kSpace)) fail(s, "a tag not closed by \">\"");
        s = skipSpace(s);
        if (!is(*s, kNameStart)) {
            if (*s == '>' || *s == '/') continue;
            fail(s, "a tag not closed by \">\"");
        }
        const char* const an = s;
        const Name aName = scanName(s);
        const std::string_view attributeName = aName.text;
        s = skipSpace(s);
        if (*s != '=') fail(s, "attribute \"" + std::string(attributeName) + "\" without a value");
        s = skipSpace(s + 1);
        if (*s != '"' && *s != '\'') fail(s, "attribute \"" + std::string(attributeName) + "\" without quotes");
        const char quote = *s++;
        // An element holds an attribute once.
        for (std::uint32_t i = firstAttribute; i < attributes.size(); ++i) {
            if (same(qualified(attributes[i]), attributeName))
                fail(an, "attribute \"" + std::string(attributeName) + "\" given twice");
        }
        AttributeView& v = attributes.emplace_back();
        split(aName, v.prefix, v.name, tag);
        v.value = attributeValue(s, quote);
        if (namespaces && an[0] == 'x') {
            if (same(v.prefix, "xmlns")) bind(v.name, v.value);
            else if (v.prefix.empty() && same(v.name, "xmlns")) bind(std::string_view(), v.value);
        }
        // Attributes are apart.
        if (is(*s, kNameStart)) fail(s, "attributes not separated by white space");
    }
    const std::uint32_t count = static_cast<std::uint32_t>(attributes.size()) - firstAttribute;
    for (std::uint32_t i = firstAttribute; i < firstAttribute + count; ++i) {
        AttributeView& v = attributes[i];
        v.ns = (!v.prefix.empty() && !same(v.prefix, "xmlns")) ? &resolve(v.prefix, false) : &none();
    }
    Item& it = items[index];
    it.ns = &resolve(it.prefix, true);
    it.firstAttribute = firstAttribute;
    it.attributes = count;
    if (open_.empty()) {
        root_ = index;
    } else {
        open_.back().hasChild = true;
        pending_.push_back(index);
    }
    p = s;
    if (empty) {
        unbindTo(mark);
        return;
    }
    open_.push_back({index, pending_.size(), mark, name, false, false});
}

void ParsedDocument::endTag(char*& p) {
    char* const tag = p;
    char* s = p + 2;
    if (!open_.empty()) {
        // Most end tags are right: compared first, the name need not be
        // scanned (a NUL differs from every name character).
        const std::string_view open = open_.back().name;
        std::size_t i = 0;
        while (i < open.size() && s[i] == open[i]) ++i;
        if (i == open.size() && !is(s[i], kNameChar)) s += i;
        else s = nullptr;
    }
    if (!s || open_.empty()) {
        char* n = p + 2;
        const char* const nameStart = n;
        while (is(*n, kNameChar)) ++n;
        const std::string name(nameStart, static_cast<std::size_t>(n - nameStart));
        if (open_.empty()) fail(tag, "end tag \"" + name + "\" with no element open");
        fail(tag, "end tag \"" + name + "\" where \"" + std::string(open_.back().name) + "\" ends");
    }
    s = skipSpace(s);
    if (*s != '>') fail(s, "an end tag not closed by \">\"");
    close();
    p = s + 1;
}

// "<!": a comment, a CDATA section or the document type.
void ParsedDocument::markupDeclaration(char*& p) {
    char* const tag = p;
    if (p[2] == '-') {
        if (p[3] != '-') fail(tag, "a comment that does not begin with \"<!--\"");
        char* end = find(p + 4, "-->");
        if (!end) fail(tag, "a comment without its end \"-->\"");
        p = end + 3;
        return;
    }
    if (p[2] == '[') {
        if (std::strncmp(p + 3, "CDATA[", 6) != 0) fail(tag, "\"<![\" that begins no CDATA section");
        char* const start = p + 9;
        char* end = find(start, "]]>");
        if (!end) fail(tag, "a CDATA section without its end \"]]>\"");
        // Line ends are made "\n" here too.
        char* out = start;
        for (char* s = start; s < end;) {
            if (*s == '\r') {
                *out++ = '\n';
                s += s[1] == '\n' ? 2 : 1;
            } else {
                *out++ = *s++;
            }
        }
        p = end + 3;
        addText(std::string_view(start, static_cast<std::size_t>(out - start)), true, tag);
        return;
    }
    if (std::strncmp(p + 2, "DOCTYPE", 7) == 0) {
        if (!open_.empty()) fail(tag, "a document type inside an element");
        doctype(p);
        return;
    }
    fail(tag, "\"<!\" that begins no comment, CDATA section or document type");
}

// The document type is skipped whole: its declarations, quoted literals,
// comments and processing instructions, to its last ">". Nothing in it is
// used (no entity it defines is expanded).
void ParsedDocument::doctype(char*& p) {
    char* const tag = p;
    char* s = p + 2;
    std::size_t depth = 0;
    while (*s) {
        if (s[0] == '<' && s[1] == '!' && s[2] == '[') {
            // A conditional section, skipped to its "]]>" (they nest).
            std::size_t open = 1;
            for (s += 3; open && *s; ++s) {
                if (s[0] == '<' && s[1] == '!' && s[2] == '[') {
                    ++open;
                    s += 2;
                } else if (s[0] == ']' && s[1] == ']' && s[2] == '>') {
                    --open;
                    s += 2;
                }
            }
            if (open) fail(tag, "a conditional section without its end \"]]>\" in the document type");
        } else if (s[0] == '<' && s[1] == '!' && s[2] != '-') {
            s += 2;
            ++depth;
        } else if (s[0] == '"' || s[0] == '\'') {
            char* end = std::strchr(s + 1, s[0]);
            if (!end) fail(tag, "a quoted literal without its end in the document type");
            s = end + 1;
        } else if (s[0] == '<' && s[1] == '!' && s[2] == '-') {
            if (s[3] != '-') fail(tag, "a comment that does not begin with \"<!--\"");
            char* end = find(s + 4, "-->");
            if (!end) fail(tag, "a comment without its end \"-->\"");
            s = end + 3;
        } else if (s[0] == '<' && s[1] == '?') {
            char* end = find(s + 2, "?>");
            if (!end) fail(tag, "a processing instruction without its end \"?>\"");
            s = end + 2;
        } else if (s[0] == '<') {
            fail(tag, "a tag inside the document type");
        } else if (s[0] == '>') {
            ++s;
            if (depth == 0) {
                p = s;
                return;
            }
            --depth;
        } else {
            ++s;
        }
    }
    fail(tag, "a document type without its end");
}

// "<?": skipped to its "?>"; it must begin with a target's name.
void ParsedDocument::processingInstruction(char*& p) {
    char* const tag = p;
    char* s = p + 2;
    if (!is(*s, kNameStart)) fail(tag, "a processing instruction without a target");
    while (is(*s, kNameChar)) ++s;
    char* end = find(s, "?>");
    if (!end) fail(tag, "a processing instruction without its end \"?>\"");
    p = end + 2;
}

// The children of one element of a parsed document, made when first needed.
class ParsedChildren : public ChildSource {
public:
    ParsedChildren(SmartPtr<ParsedDocument> doc, std::uint32_t element) : doc_(std::move(doc)), element_(element) {}
    ~ParsedChildren() override = default;

    std::size_t count() const override { return doc_->items[element_].children; }
    SmartPtr<Node> make(std::size_t index) const override { return doc_->makeNode(child(index)); }
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        const std::size_t n = count();
        for (std::size_t i = from; i < n; ++i) {
            const ParsedDocument::Item& it = doc_->items[child(i)];
            if (it.text) continue;
            for (std::uint32_t a = it.firstAttribute; a < it.firstAttribute + it.attributes; ++a) {
                const AttributeView& v = doc_->attributes[a];
                // The value's length tells most apart before any name is
                // compared (an element holds an attribute once).
                if (v.value.size() != value.size()) continue;
                if (ParsedDocument::qualified(v) == attribute) {
                    if (v.value == value) return i;
                    break;
                }
            }
        }
        return npos;
    }
    void replay(ContentSink& sink, std::size_t first) const override {
        const std::size_t n = count();
        for (std::size_t i = first; i < n; ++i) doc_->emit(child(i), sink);
    }

private:
    std::uint32_t child(std::size_t i) const {
        return doc_->childList[doc_->items[element_].firstChild + static_cast<std::uint32_t>(i)];
    }

    SmartPtr<ParsedDocument> doc_;
    std::uint32_t element_;
};

SmartPtr<Node> ParsedDocument::makeNode(std::uint32_t index) {
    const Item& it = items[index];
    if (it.text) return Node::createText(std::string(it.local));
    SmartPtr<Node> node = Node::createNamed(it.local, it.prefix, *it.ns);
    for (std::uint32_t a = it.firstAttribute; a < it.firstAttribute + it.attributes; ++a) {
        node->setAttribute(qualified(attributes[a]), std::string(attributes[a].value), *attributes[a].ns);
    }
    if (it.children) {
        SmartPtr<ChildSource> children(new ParsedChildren(SmartPtr<ParsedDocument>(this), index));
        if (!children) throw DomError("out of memory while reading a document");
        node->setChildSource(std::move(children));
    }
    return node;
}

SmartPtr<Node> parseUtf8(std::string_view text, bool namespaces, const Node* context) {
    SmartPtr<ParsedDocument> parsed(new ParsedDocument());
    if (!parsed) throw DomError("out of memory while reading a document");
    parsed->namespaces = namespaces;
    return parsed->makeNode(parsed->read(text, context));
}

// Bytes in an encoding other than UTF-8 (a byte order mark of UTF-16 or
// UTF-32, a declaration naming another encoding) are made UTF-8 first.
bool otherEncoding(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
        if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE)) return true;
    }
    if (bytes.size() >= 4 && std::memchr(bytes.data(), 0, 4)) return true;
    if (bytes.substr(0, 5) != "<?xml") return false;
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return false;
    std::size_t q = declaration.find_first_of("\"'", at);
    if (q == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[q], q + 1);
    std::string name(declaration.substr(q + 1, end == std::string_view::npos ? 0 : end - q - 1));
    for (char& c : name) c = static_cast<char>(c | ' ');
    return name != "utf-8" && name != "utf8";
}

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

SmartPtr<Node> parseBytes(std::string_view bytes, bool namespaces) {
    if (!otherEncoding(bytes)) return parseUtf8(bytes, namespaces, nullptr);
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata_single,
        pugi::encoding_auto);
    if (!result) throw errorAt(std::string_view(), 0, std::string("in its encoding: ") + result.description());
    StringWriter utf8;
    doc.save(utf8, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return parseUtf8(utf8.out, namespaces, nullptr);
}

}  // namespace

ParseError::ParseError(const std::string& message, std::size_t line, std::size_t column)
    : DomError(message), line_(line), column_(column) {}
ParseError::~ParseError() = default;

DocumentParser::DocumentParser(int flags) : flags_(flags) {}
DocumentParser::~DocumentParser() = default;

bool DocumentParser::parse(BackingStore& store, long long length) {
    const std::size_t left = store.size() - store.tell();
    const std::size_t n = length < 0 ? left : std::min<std::size_t>(static_cast<std::size_t>(length), left);
    const std::string bytes = store.readText(n);
    root_ = nullptr;
    error_.clear();
    try {
        root_ = parseBytes(bytes, (flags_ & kNamespaces) != 0);
        return true;
    } catch (const DomError& e) {
        error_ = e.message();
        return false;
    }
}

bool DocumentParser::parse(std::string_view text) {
    root_ = nullptr;
    error_.clear();
    try {
        root_ = parseUtf8(text, (flags_ & kNamespaces) != 0, nullptr);
        return true;
    } catch (const DomError& e) {
        error_ = e.message();
        return false;
    }
}

bool DocumentParser::parse(std::wstring_view text) { return parse(std::string_view(narrow(text))); }

SmartPtr<Node> parseDocument(std::string_view text, int flags) {
    return parseUtf8(text, (flags & DocumentParser::kNamespaces) != 0, nullptr);
}

SmartPtr<Node> parseDocument(std::wstring_view text, int flags) {
    const std::string utf8 = narrow(text);
    return parseDocument(std::string_view(utf8), flags);
}

SmartPtr<Node> parseFragment(std::string_view text, const Node* context) {
    return parseUtf8(text, true, context);
}

}  // namespace Quil::Dom
