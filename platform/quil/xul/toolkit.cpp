/*
 * Maps package addresses to files, parses the locale table and hands out scripted answers. Address
 * lookups end in the wide resolvePath, whose refusals are URLException; resolveBytes reads the
 * file it gives, and resolve, loadImage and reloadLocale build on those bytes. Toolkit inherits
 * both the resolver and the table, so reloadLocale reads through one and parses into the other.
 * Scripted answers wait in queues that the script calls fill at the back and the take calls empty
 * from the front.
 */
#include "quil/xul/toolkit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "quil/exception.h"
#include "quil/peer.h"
#include "quil/services/file.h"
#include "quil/strings.h"
#include "quil/xul/internal.h"

namespace Quil::XUL {

namespace {

// Plain ASCII ranges, so the answer does not depend on the C locale. Package names, locale folder
// names and the keys in localize share this test; localize allows '.' as well.
bool isNameChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-';
}

// Empty is refused, which is how resolvePath skips the locale folder while no locale is set.
bool isPlainName(std::wstring_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isNameChar);
}

// Being noreturn, it can end a function that must return a value, as at the bottom of resolvePath.
// One exception type for the refusals lets exists turn them into false with a single catch.
[[noreturn]] void badUrl(const std::wstring& url, const std::string& why) {
    throw Services::URLException("cannot resolve " + internal::quote(url) + ": " + why);
}

// The segments of a package path, each checked.
std::vector<std::wstring_view> splitPath(const std::wstring& url, std::wstring_view path) {
    // These are views into the caller's address and hold no text of their own, so they must not
    // outlive it.
    std::vector<std::wstring_view> parts;
    // A piece is stored before the loop asks whether a slash followed it, so n slashes give n + 1
    // pieces: "content/a/b.xul" gives three, and "content/" gives "content" and an empty one that
    // the check below refuses.
    for (std::size_t from = 0;;) {
        const std::size_t slash = path.find(L'/', from);
        parts.push_back(path.substr(from, slash == std::wstring_view::npos ? std::wstring_view::npos : slash - from));
        if (slash == std::wstring_view::npos) break;
        from = slash + 1;
    }
    for (const auto& p : parts) {
        if (p.empty()) badUrl(url, "empty path segment");
        // Compared as a whole segment: ".." would name the parent folder and is refused, while a
        // file called "a..b" passes.
        if (p == L"." || p == L"..") badUrl(url, "relative path segment");
        for (wchar_t c : p)
            if (c == L'\\' || c == 0 || c == L'?' || c == L'#' || c == L':' || c < 0x20)
                badUrl(url, "character not allowed in a package path");
    }
    return parts;
}

// `base` and one more segment, with one separator between them.
void appendSegment(std::string& base, std::wstring_view segment) {
    // A root written "/pkg" or "/pkg/" gives "/pkg/base" either way. An empty base gets no
    // separator, so an empty root leaves a relative path instead of one starting at "/".
    if (!base.empty() && base.back() != '/') base += '/';
    base += narrow(segment);
}

}  // namespace

URLResolver::URLResolver(std::string packageRoot) : root_(std::move(packageRoot)) {}
URLResolver::~URLResolver() = default;

std::string URLResolver::resolvePath(const std::wstring& url) const {
    constexpr std::wstring_view scheme = L"chrome://";
    // substr stops at the end of a short text, so an address shorter than the scheme compares
    // unequal here instead of raising out_of_range.
    if (std::wstring_view(url).substr(0, scheme.size()) != scheme) badUrl(url, "not a chrome address");
    const std::wstring_view rest = std::wstring_view(url).substr(scheme.size());
    const auto slash = rest.find(L'/');
    if (slash == std::wstring_view::npos) badUrl(url, "no path after the package");
    const std::wstring_view package = rest.substr(0, slash);
    if (!isPlainName(package)) badUrl(url, "bad package name");
    const auto parts = splitPath(url, rest.substr(slash + 1));
    if (parts.size() < 2) badUrl(url, "no file named");
    const std::wstring_view part = parts.front();
    std::string base = root_;
    appendSegment(base, package);
    appendSegment(base, part);
    // Takes its path by value, so base stays unchanged for the default table when the localised
    // file is not there. It starts at 1 because part 0 is already in base.
    const auto withFile = [&](std::string path) {
        for (std::size_t i = 1; i < parts.size(); ++i) appendSegment(path, parts[i]);
        return path;
    };
    if (part == L"content" || part == L"skin") return withFile(base);
    if (part == L"locale") {
        if (isPlainName(locale_)) {
            std::string localised = base;
            appendSegment(localised, locale_);
            localised = withFile(std::move(localised));
            std::error_code ec;
            // The error_code form makes a failing disk query count as "not there", which leads to
            // the default table and not to a filesystem exception.
            if (std::filesystem::is_regular_file(localised, ec)) return localised;
        }
        return withFile(base);
    }
    badUrl(url, "unknown part " + internal::quote(std::wstring(part)));
}

std::string URLResolver::resolvePath(const std::string& url) const { return resolvePath(widen(url)); }

std::string URLResolver::resolveBytes(const std::wstring& url) const {
    // Outside the try, so a malformed address keeps its own message and is not wrapped a second
    // time.
    const std::string path = resolvePath(url);
    try {
        return File(path).read();
    } catch (const Exception& e) {
        // Why, asked only once reading has failed.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) badUrl(url, "no such file");
        badUrl(url, e.message());
    }
}

std::string URLResolver::resolveBytes(const std::string& url) const { return resolveBytes(widen(url)); }

SmartPtr<BackingStore> URLResolver::resolve(const std::wstring& url) const {
    return internal::make<BackingStore>(resolveBytes(url));
}

SmartPtr<BackingStore> URLResolver::resolve(const std::string& url) const { return resolve(widen(url)); }

// For a locale address this is true when either the localised or the default file is there, since
// resolvePath has already chosen between them. A malformed address answers false.
bool URLResolver::exists(const std::wstring& url) const {
    try {
        std::error_code ec;
        return std::filesystem::is_regular_file(resolvePath(url), ec);
    } catch (const Services::URLException&) {
        return false;
    }
}

// Stores the name only. resolvePath reads it at each call, but the loaded table keeps the earlier
// language until reloadLocale runs.
void URLResolver::setLocale(const std::wstring& locale) { locale_ = locale; }

Locale::Locale() = default;
Locale::~Locale() = default;

namespace {

// A cursor that counts lines for its messages. The source name is held by reference and must
// outlive the reader.
struct DtdReader {
    std::string_view text;
    std::size_t pos = 0;
    int line = 1;
    const std::wstring& source;

    [[noreturn]] void fail(const std::string& why) const {
        throw Exception(narrow(source) + ":" + std::to_string(line) + ": " + why);
    }
    bool atEnd() const { return pos >= text.size(); }
    // Gives '\0' at the end so that callers can compare without a test first. A NUL byte in the
    // text looks the same, so loops ask atEnd as well.
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    // Must not be called at the end. Skipped text has to go through here, as this is where
    // newlines are counted.
    void advance() {
        if (text[pos] == '\n') ++line;
        ++pos;
    }
    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) advance();
    }
    bool startsWith(std::string_view s) const { return text.substr(pos, s.size()) == s; }
    void expect(std::string_view s) {
        // Tested whole before moving, so a failure reports the line on which the token should have
        // started.
        if (!startsWith(s)) fail("expected '" + std::string(s) + "'");
        for (std::size_t i = 0; i < s.size(); ++i) advance();
    }
};

// One pass, and the output is not read again: "&amp;lt;" becomes "&lt;" and not "<". The reader is
// passed only for its fault messages.
std::string decodeEntities(const std::string& raw, DtdReader& r) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        // Takes the next ';' however far off, so a bare '&' in "a & b; c" yields the name " b" and
        // is refused as unknown.
        const auto end = raw.find(';', i);
        if (end == std::string::npos) r.fail("'&' without ';' in an entity text");
        const std::string name = raw.substr(i + 1, end - i - 1);
        if (name == "quot") out += '"';
        else if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            // Eight digits at most keep the value within 32 bits, even for hex FFFFFFFF, so the
            // sum below cannot overflow an unsigned long.
            if (digits.empty() || digits.size() > 8) r.fail("bad character reference '&" + name + ";'");
            unsigned long code = 0;
            for (char c : digits) {
                int d;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else r.fail("bad character reference '&" + name + ";'");
                // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter 'A'.
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            // Zero, values past the last code point and surrogate halves are no characters of
            // their own.
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                r.fail("bad character reference '&" + name + ";'");
            out += narrow(std::wstring(1, static_cast<wchar_t>(code)));
        } else {
            r.fail("unknown entity '&" + name + ";'");
        }
        // Moves to the ';', and the loop's own increment steps past it.
        i = end;
    }
    return out;
}

}  // namespace

void Locale::load(std::string_view dtdText, const std::wstring& sourceName) {
    // text_ is set after a successful parse only, so a text that failed is parsed, and reported,
    // again.
    if (dtdText == text_) return;
    DtdReader r{dtdText, 0, 1, sourceName};
    // Setting pos directly is fine here because the byte order mark holds no newline to count.
    if (r.startsWith("\xEF\xBB\xBF")) r.pos = 3;
    // Filled aside: a fault leaves by exception before the members are touched, so table_ and
    // text_ go on matching each other.
    std::map<std::wstring, std::wstring> table;
    for (;;) {
        r.skipBlanks();
        if (r.atEnd()) break;
        if (r.startsWith("<!--")) {
            // The search starts after the four opening characters, so "<!-->" does not close
            // itself.
            const auto end = dtdText.find("-->", r.pos + 4);
            if (end == std::string_view::npos) r.fail("comment without its end");
            while (r.pos < end + 3) r.advance();
            continue;
        }
        if (r.startsWith("<?xml")) {
            const auto end = dtdText.find("?>", r.pos);
            if (end == std::string_view::npos) r.fail("declaration without its end");
            while (r.pos < end + 2) r.advance();
            continue;
        }
        // Where the entry starts; by the time a duplicate is noticed the reader may be on a later
        // line.
        const int line = r.line;
        r.expect("<!ENTITY");
        if (r.peek() != ' ' && r.peek() != '\t') r.fail("expected a blank after '<!ENTITY'");
        r.skipBlanks();
        std::string name;
        // isalnum is undefined for negative values, hence the cast for bytes above 127.
        while (!r.atEnd() && (std::isalnum(static_cast<unsigned char>(r.peek())) || r.peek() == '_' ||
                              r.peek() == '.' || r.peek() == '-')) {
            name += r.peek();
            r.advance();
        }
        if (name.empty()) r.fail("expected an entity name");
        r.skipBlanks();
        // Either quote may open a text and only the same one closes it, so "it's" can stand
        // between double quotes.
        const char q = r.peek();
        if (q != '"' && q != '\'') r.fail("expected a quoted text for " + name);
        r.advance();
        std::string raw;
        while (!r.atEnd() && r.peek() != q) {
            // Keeps a forgotten closing quote from swallowing the entries after it.
            if (r.peek() == '\n') r.fail("entity text of " + name + " runs past its line");
            raw += r.peek();
            r.advance();
        }
        if (r.atEnd()) r.fail("entity text of " + name + " without its closing quote");
        r.advance();
        r.skipBlanks();
        if (r.peek() != '>') r.fail("expected '>' after the text of " + name);
        r.advance();
        const std::wstring key = widen(name);
        if (table.count(key)) {
            r.line = line;
            r.fail("entity " + name + " defined twice");
        }
        table.emplace(key, widen(decodeEntities(raw, r)));
    }
    table_ = std::move(table);
    text_ = std::string(dtdText);
}

void Locale::load(const SmartPtr<BackingStore>& store, const std::wstring& sourceName) {
    if (!store) throw Exception(std::string("no locale table to load"));
    load(std::string_view(store->bytes()), sourceName);
}

// The pointer goes into the table and holds until a load replaces it.
const std::wstring* Locale::lookup(const std::wstring& key) const {
    auto it = table_.find(key);
    return it == table_.end() ? nullptr : &it->second;
}

// Replaced text is not scanned again, so a table text that itself contains "$OTHER;" comes out
// with that left in.
std::wstring Locale::localize(const std::wstring& text) const {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'$') {
            std::size_t j = i + 1;
            while (j < text.size() && (isNameChar(text[j]) || text[j] == L'.')) ++j;
            // The last test refuses "$;", which has no key.
            if (j < text.size() && text[j] == L';' && j > i + 1) {
                if (const std::wstring* found = lookup(text.substr(i + 1, j - i - 1))) {
                    out += *found;
                    i = j + 1;
                    continue;
                }
            }
        }
        // Only one character is copied after a failed match, so the scan resumes right behind the
        // '$': "$$OK;" gives a '$' followed by the text of OK.
        out += text[i];
        ++i;
    }
    return out;
}

// The factories fill just the fields that UserAgent::perform reads for their kind; the rest keep
// their defaults.
ScriptStep ScriptStep::click(std::wstring id) {
    ScriptStep s;
    s.kind = Click;
    s.id = std::move(id);
    return s;
}
ScriptStep ScriptStep::choose(std::wstring id, std::wstring value) {
    ScriptStep s;
    s.kind = Choose;
    s.id = std::move(id);
    s.value = std::move(value);
    return s;
}
ScriptStep ScriptStep::chooseIndex(std::wstring id, std::size_t index) {
    ScriptStep s;
    s.kind = ChooseIndex;
    s.id = std::move(id);
    s.index = index;
    return s;
}
ScriptStep ScriptStep::type(std::wstring id, std::wstring text) {
    ScriptStep s;
    s.kind = Type;
    s.id = std::move(id);
    s.value = std::move(text);
    return s;
}
ScriptStep ScriptStep::selectTab(std::wstring pageId) {
    ScriptStep s;
    s.kind = SelectTab;
    s.id = std::move(pageId);
    return s;
}
ScriptStep ScriptStep::run(std::function<void(UserAgent&)> action) {
    ScriptStep s;
    s.kind = Custom;
    s.custom = std::move(action);
    return s;
}

// The constructor loads no table, so a toolkit built directly starts with an empty one. Here a
// missing table is accepted, but one that is present and malformed raises out of create.
SmartPtr<Toolkit> Toolkit::create(const std::string& packageRoot) {
    SmartPtr<Toolkit> t(new Toolkit(packageRoot));
    if (t && t->exists(L"chrome://base/locale/strings.dtd")) t->reloadLocale();
    return t;
}

Toolkit::Toolkit(std::string packageRoot) : URLResolver(std::move(packageRoot)) {}
Toolkit::~Toolkit() = default;

void Toolkit::reloadLocale() {
    static const std::wstring table = L"chrome://base/locale/strings.dtd";
    // Faults name the file itself, so that whoever keeps the package finds it.
    load(resolveBytes(table), widen(resolvePath(table)));
}

SmartPtr<Image> Toolkit::loadImage(const std::wstring& url) {
    auto it = images_.find(url);
    if (it != images_.end()) return it->second;
    // A missing file, or one that is no bitmap, is no picture; why is kept
    // for whoever looks.
    SmartPtr<Image> image;
    try {
        image = internal::make<Image>(url, resolveBytes(url));
    } catch (const Exception& e) {
        imageErrors_.add(e.message());
        return SmartPtr<Image>();
    }
    // Only loaded pictures are kept, and the map's reference keeps them alive when no control uses
    // them any more.
    images_.emplace(url, image);
    return image;
}

SmartPtr<Image> Toolkit::loadImage(const std::string& url) { return loadImage(widen(url)); }

void Toolkit::scriptDialog(const std::wstring& address, DialogScript script) {
    dialogScripts_[address].push_back(std::move(script));
}

void Toolkit::scriptDialog(const std::wstring& address, DialogScript::Closing closing) {
    DialogScript s;
    s.closing = closing;
    scriptDialog(address, std::move(s));
}

void Toolkit::scriptMessageBox(int answer) { messageAnswers_.push_back(answer); }
void Toolkit::scriptSaveDialog(const std::wstring& location) { saveLocations_.push_back(location); }
void Toolkit::scriptLoadDialog(const std::wstring& location) { loadLocations_.push_back(location); }

// Uses find and not operator[], so asking about an address does not add an empty queue for it.
std::size_t Toolkit::pendingDialogScripts(const std::wstring& address) const {
    auto it = dialogScripts_.find(address);
    return it == dialogScripts_.end() ? 0 : it->second.size();
}

std::size_t Toolkit::pendingScripts() const {
    std::size_t n = messageAnswers_.size() + saveLocations_.size() + loadLocations_.size();
    for (const auto& [address, queue] : dialogScripts_) n += queue.size();
    return n;
}

void Toolkit::clearScripts() {
    dialogScripts_.clear();
    messageAnswers_.clear();
    saveLocations_.clear();
    loadLocations_.clear();
}

bool Toolkit::takeDialogScript(const std::wstring& address, DialogScript& out) {
    auto it = dialogScripts_.find(address);
    // A queue used up stays in the map, hence the second test. When this returns false, out is
    // unchanged.
    if (it == dialogScripts_.end() || it->second.empty()) return false;
    out = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

namespace {
// The return value is what tells "no script waiting" from a scripted empty location, which stands
// for the user cancelling.
template <class T>
bool takeFront(std::deque<T>& q, T& out) {
    if (q.empty()) return false;
    out = std::move(q.front());
    q.pop_front();
    return true;
}
}  // namespace

bool Toolkit::takeMessageBoxAnswer(int& out) { return takeFront(messageAnswers_, out); }
bool Toolkit::takeSaveLocation(std::wstring& out) { return takeFront(saveLocations_, out); }
bool Toolkit::takeLoadLocation(std::wstring& out) { return takeFront(loadLocations_, out); }

std::size_t Toolkit::record(ShownRecord r) {
    return shown_.add(std::move(r));
}

// Searches from the innermost end and removes one entry, keeping the order of the others. A GUI
// that is not on the stack changes nothing.
void Toolkit::popModal(GUI* gui) {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        if (*it == gui) {
            // A reverse iterator's base() lies one past its element. For the last of three
            // entries, it.base() is end(), while next(it).base() is the entry itself, which erase
            // needs.
            modal_.erase(std::next(it).base());
            return;
        }
    }
}

int Toolkit::processEvents() { return Peer::processEvents(); }
std::size_t Toolkit::pendingEvents() { return Peer::pendingEvents(); }

}  // namespace Quil::XUL
