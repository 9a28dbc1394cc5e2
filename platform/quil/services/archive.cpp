#include "quil/services/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "quil/exception.h"
#include "quil/strings.h"

namespace fs = std::filesystem;

namespace Quil::Services {

namespace {

// Throws, so callers can go on as if the check had passed; `why` completes a sentence that begins
// with the archive's path.
[[noreturn]] void refuse(const File& file, const std::string& why) {
    throw ArchiveError("the settings archive " + file.getPath() + " " + why);
}

struct ReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Writer = std::unique_ptr<archive, WriteCloser>;

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// An archive being read, and the file it reads (closed after it).
struct Reader {
    Fd file;
    std::unique_ptr<archive, ReadCloser> a;
    archive* get() const { return a.get(); }
};

std::string errorOf(archive* a) {
    const char* e = archive_error_string(a);
    return e ? e : "unknown error";
}

// A name as the archive gives it, quoted for a message without letting
// control characters or broken text through.
std::string shown(std::string_view raw) {
    // At most 80 bytes are shown, with "..." after a longer name. Bytes outside printable ASCII
    // become hex, so a line feed turns into \x0A and a two-byte letter into two such groups.
    std::string out = "\"";
    for (unsigned char c : raw.substr(0, 80)) {
        if (c < 0x20 || c >= 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + (raw.size() > 80 ? "...\"" : "\"");
}

bool validText(std::string_view s) { return narrow(widen(s)) == s; }

// The longest name of one file or folder the file system takes.
constexpr std::size_t kMaxNamePart = 255;

// The checked name of an entry, components joined with '/' (a backslash is a
// separator too), without a folder's closing separator. Empty with `why` set
// when the name is refused.
std::string checkedName(std::string_view raw, const ArchiveLimits& limits, bool& folder, std::string& why) {
    folder = false;
    if (raw.empty()) return why = "holds an entry without a name", std::string();
    if (raw.size() > limits.maxNameLength) return why = "holds an entry with too long a name", std::string();
    if (!validText(raw)) return why = "holds an entry whose name is not valid text", std::string();
    for (unsigned char c : raw)
        if (c < 0x20 || c == 0x7F)
            return why = "holds an entry whose name has a control character: " + shown(raw), std::string();
    std::string name(raw);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.front() == '/') return why = "holds an entry with an absolute name: " + shown(raw), std::string();
    if (name.back() == '/') {
        folder = true;
        name.pop_back();
        if (name.empty() || name.back() == '/') return why = "holds an entry with an empty name part: " + shown(raw), std::string();
    }
    std::size_t start = 0;
    bool first = true;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, end - start);
        if (part.empty()) return why = "holds an entry with an empty name part: " + shown(raw), std::string();
        if (part == "." || part == "..") return why = "holds an entry that leaves its folder: " + shown(raw), std::string();
        if (part.size() > kMaxNamePart)
            return why = "holds an entry with a name part longer than " + std::to_string(kMaxNamePart) +
                         " bytes: " + shown(raw),
                   std::string();
        if (first && part.find(':') != std::string_view::npos)
            return why = "holds an entry with a drive in its name: " + shown(raw), std::string();
        first = false;
        start = end + 1;
    }
    return name;
}

// Entry names are UTF-8 text. libarchive converts names to and from the
// character set of the thread's locale, so this thread reads and writes
// archives in a UTF-8 locale, whatever the process's is; a name that is not
// valid UTF-8 then fails that conversion.
class Utf8Locale {
public:
    Utf8Locale() : utf8_(utf8()) {
        if (utf8_) previous_ = uselocale(utf8_);
    }
    ~Utf8Locale() {
        if (utf8_) uselocale(previous_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    // Made once: making it looks for the locale's files every time.
    static locale_t utf8() {
        static const locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return made;
    }

    locale_t utf8_;
    locale_t previous_ = static_cast<locale_t>(0);
};

void setUtf8Names(archive* a, bool reading) {
    // Names are UTF-8 whatever the process's locale.
    if (reading) archive_read_set_options(a, "hdrcharset=UTF-8");
    else archive_write_set_options(a, "hdrcharset=UTF-8");
}

// Reads `n` bytes at `at`; false when the file is shorter.
bool readAt(int fd, std::uint64_t at, void* into, std::size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got, at += static_cast<std::uint64_t>(got), n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes all `n` bytes; false on an error.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put, n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::uint64_t le(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes; i-- > 0;) v = v << 8 | p[i];
    return v;
}

// A zip entry's name is counted, not ended by a zero byte, while the reading
// library hands names on as C text: "a\0b.txt" would become "a". So the
// names of the central directory and of each local header are looked at
// here first. What is not a sound zip structure is left for the library to
// refuse.
void refuseZeroBytesInNames(const File& file, const ArchiveLimits& limits, const Fd& f, std::uint64_t size) {
    // The end record lies in the last 22 + 65535 bytes.
    const std::uint64_t tail = std::min<std::uint64_t>(size, 22 + 65535);
    std::vector<unsigned char> end(static_cast<std::size_t>(tail));
    if (tail < 22 || !readAt(f.fd, size - tail, end.data(), end.size())) return;
    // What lies in the bytes read already is taken from them (all of a
    // small archive).
    const auto fetch = [&](std::uint64_t at, void* into, std::size_t n) {
        if (at >= size - tail && at <= size && n <= size - at) {
            if (n > 0) std::memcpy(into, &end[static_cast<std::size_t>(at - (size - tail))], n);
            return true;
        }
        return readAt(f.fd, at, into, n);
    };
    std::size_t eocd = end.size() - 22 + 1;
    while (eocd-- > 0)
        if (le(&end[eocd], 4) == 0x06054b50) break;
    if (eocd == static_cast<std::size_t>(-1)) return;
    std::uint64_t entries = le(&end[eocd + 10], 2);
    std::uint64_t at = le(&end[eocd + 16], 4);
    if (at == 0xFFFFFFFFu || entries == 0xFFFF) {
        // Zip64: the locator just before the end record gives the real one.
        const std::uint64_t locatorAt = size - tail + eocd;
        unsigned char locator[20], record[56];
        if (locatorAt < 20 || !fetch(locatorAt - 20, locator, sizeof locator) ||
            le(locator, 4) != 0x07064b50 || !fetch(le(locator + 8, 8), record, sizeof record) ||
            le(record, 4) != 0x06064b50)
            return;
        entries = le(record + 32, 8);
        at = le(record + 48, 8);
    }
    const auto check = [&](const std::vector<char>& name) {
        if (std::find(name.begin(), name.end(), '\0') != name.end())
            refuse(file, "holds an entry with a zero byte in its name: " + shown(std::string_view(name.data(), name.size())));
    };
    std::vector<char> name;
    for (std::uint64_t i = 0; i < entries && i <= limits.maxEntries; ++i) {
        unsigned char header[46];
        if (!fetch(at, header, sizeof header) || le(header, 4) != 0x02014b50) return;
        const std::size_t nameLength = le(header + 28, 2);
        name.resize(nameLength);
        if (!fetch(at + 46, name.data(), nameLength)) return;
        check(name);
        const std::uint64_t local = le(header + 42, 4);
        unsigned char localHeader[30];
        if (local != 0xFFFFFFFFu && fetch(local, localHeader, sizeof localHeader) &&
            le(localHeader, 4) == 0x04034b50) {
            name.resize(le(localHeader + 26, 2));
            if (fetch(local + 30, name.data(), name.size())) check(name);
        }
        at += 46 + nameLength + le(header + 30, 2) + le(header + 32, 2);
    }
}

// Opens the archive file for reading, zip only.
Reader openForReading(const File& file, const ArchiveLimits& limits) {
    // Only a file: a pipe would keep the reader waiting for ever. Opened
    // without waiting, then looked at, and read through this one opening.
    const std::string& path = file.getPath();
    Reader r{Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), nullptr};
    struct stat st {};
    if (r.file.fd < 0) {
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuse(file, "is not a file");
        refuse(file, "cannot be read: Failed to open '" + path + "'");
    }
    if (::fstat(r.file.fd, &st) != 0) refuse(file, "cannot be read: " + std::string(std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) refuse(file, "is not a file");
    refuseZeroBytesInNames(file, limits, r.file, static_cast<std::uint64_t>(st.st_size));
    r.a.reset(archive_read_new());
    if (!r.a) refuse(file, "cannot be read: out of memory");
    archive_read_support_format_zip(r.get());
    setUtf8Names(r.get(), true);
    if (archive_read_open_fd(r.get(), r.file.fd, 16 * 1024) != ARCHIVE_OK) refuse(file, "cannot be read: " + errorOf(r.get()));
    return r;
}

// Reads the next header and checks the entry; false at the end.
bool nextEntry(archive* a, const File& file, const ArchiveLimits& limits, std::size_t& count, std::string& name,
               bool& folder, std::int64_t& size) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return false;
    // A warning here is a name that is not UTF-8 text.
    if (r == ARCHIVE_WARN) refuse(file, "holds an entry whose name is not valid text");
    if (r != ARCHIVE_OK) refuse(file, "cannot be read: " + errorOf(a));
    if (++count > limits.maxEntries) refuse(file, "holds more than " + std::to_string(limits.maxEntries) + " entries");
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = utf8 ? utf8 : archive_entry_pathname(entry);
    if (!raw) refuse(file, "holds an entry whose name is not valid text");
    std::string why;
    name = checkedName(raw, limits, folder, why);
    if (name.empty()) refuse(file, why);
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) refuse(file, "holds a link: " + shown(raw));
    // An encrypted entry is no settings file.
    if (archive_entry_is_encrypted(entry)) refuse(file, "holds an encrypted entry: " + shown(raw));
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
        folder = true;
    } else if (type != AE_IFREG || folder) {
        refuse(file, "holds an entry that is neither a file nor a folder: " + shown(raw));
    }
    size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (size < 0 || static_cast<std::uint64_t>(size) > limits.maxTotalSize)
        refuse(file, "holds more than " + std::to_string(limits.maxTotalSize) + " unpacked bytes");
    return true;
}

// Goes through an archive's entries in order, as listing, reading and
// unpacking all do, so that they agree on what it holds: each header checked,
// the sizes announced and the bytes unpacked counted against the limits, a
// folder's data passed over and a file's data read. A file is not passed
// over by the size its header gives: a header may give a size and also say
// that its sizes follow the data, and then only reading finds where the
// entry ends.
class Walk {
public:
    Walk(const File& file, const ArchiveLimits& limits)
        : file_(file), limits_(limits), a_(openForReading(file, limits)), buffer_(new char[kBlock]) {}

    // The next entry; false at the end.
    bool next() {
        std::int64_t size = 0;
        if (!nextEntry(a_.get(), file_, limits_, count_, name_, folder_, size)) return false;
        declared_ += static_cast<std::uint64_t>(size);
        if (declared_ > limits_.maxTotalSize) tooLarge();
        return true;
    }
    const std::string& name() const { return name_; }
    bool folder() const { return folder_; }

    // The entry's data, block by block, to `take`; a folder's passed over.
    template <class Take>
    void data(Take&& take) {
        if (folder_) {
            // An entry whose data cannot be passed over (encrypted, damaged)
            // refuses the archive.
            if (archive_read_data_skip(a_.get()) != ARCHIVE_OK) refuse(file_, "cannot be read: " + errorOf(a_.get()));
            return;
        }
        for (;;) {
            const la_ssize_t n = archive_read_data(a_.get(), buffer_.get(), kBlock);
            if (n < 0) refuse(file_, "cannot be read: " + errorOf(a_.get()));
            if (n == 0) return;
            unpacked_ += static_cast<std::uint64_t>(n);
            if (unpacked_ > limits_.maxTotalSize) tooLarge();
            take(buffer_.get(), static_cast<std::size_t>(n));
        }
    }
    void passOver() {
        data([](const char*, std::size_t) {});
    }

private:
    [[noreturn]] void tooLarge() const {
        refuse(file_, "holds more than " + std::to_string(limits_.maxTotalSize) + " unpacked bytes");
    }

    static constexpr std::size_t kBlock = 16 * 1024;

    const File& file_;
    const ArchiveLimits& limits_;
    Reader a_;
    std::unique_ptr<char[]> buffer_;
    std::size_t count_ = 0;
    std::string name_;
    bool folder_ = false;
    std::uint64_t declared_ = 0;
    std::uint64_t unpacked_ = 0;
};

// The path of `p` below `root` (lexically, both absolute); empty when it is
// not below.
fs::path below(const fs::path& root, const fs::path& p) {
    // With root /a, /a/b gives "b" and /a itself gives ".", while /c gives "../c" and so an empty
    // path. Links are not resolved.
    const fs::path rel = p.lexically_normal().lexically_relative(root.lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return fs::path();
    return rel;
}

// A folder of the target: it must be a folder itself, not a link.
void needRealFolder(const File& archiveFile, const fs::path& p, const fs::path& shownAs) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is refused rather than written
    // through. Where nothing exists yet there is no clash, and the folder is made later.
    const fs::file_status s = fs::symlink_status(p, ec);
    if (ec || s.type() == fs::file_type::not_found) return;
    if (s.type() != fs::file_type::directory)
        refuse(archiveFile, "cannot be unpacked: " + shownAs.generic_string() + " is in the way of a folder");
}

}  // namespace

Archive::Archive(File file) : file_(std::move(file)) {}
Archive::~Archive() = default;

bool Archive::isExcluded(const std::string& name) const {
    // The separator test keeps neighbours apart: excluding "cache" covers "cache" and "cache/x"
    // but not "cached".
    for (const auto& e : excluded_)
        if (name == e || (name.size() > e.size() && name.compare(0, e.size(), e) == 0 && name[e.size()] == '/'))
            return true;
    return false;
}

void Archive::add(const File& folder, const File& base) {
    const fs::path root(folder.getPath());
    const fs::path basePath(base.getPath());
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(root, ec)) && !fs::is_directory(root, ec))
        throw ArchiveError("the folder " + folder.getPath() + " cannot be added to an archive: it is not a folder");
    const fs::path prefix = below(basePath, root);
    if (prefix.empty() && root.lexically_normal() != basePath.lexically_normal())
        throw ArchiveError("the folder " + folder.getPath() + " is not inside " + base.getPath());

    // Gathered aside first, so that an exception during the walk leaves entries_ as it was.
    std::map<std::string, Entry> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) throw ArchiveError("the folder " + folder.getPath() + " cannot be listed: " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) throw ArchiveError("the folder " + folder.getPath() + " cannot be listed: " + ec.message());
        const fs::file_status s = it->symlink_status(ec);
        if (ec) throw ArchiveError("the folder " + folder.getPath() + " cannot be listed: " + ec.message());
        // Only files and folders; a link could carry what lies outside.
        if (s.type() != fs::file_type::regular && s.type() != fs::file_type::directory) continue;
        // With base /cfg and folder /cfg/skins, the file /cfg/skins/a/x gets "skins/a/x". When
        // folder and base are the same the prefix is ".", which lexically_normal removes.
        const std::string name = (prefix / it->path().lexically_relative(root)).lexically_normal().generic_string();
        Entry e;
        e.directory = s.type() == fs::file_type::directory;
        // Just the path is kept; save reads the bytes, so a change to the file before then ends up
        // in the archive.
        e.source = File(it->path().string());
        found[name] = std::move(e);
    }
    for (auto& [name, e] : found) entries_[name] = std::move(e);
}

// Removes this exact name. Entries beneath a folder stay; exclude covers a whole folder.
void Archive::remove(std::string_view name) { entries_.erase(std::string(name)); }
void Archive::remove(std::wstring_view name) { remove(narrow(name)); }

void Archive::exclude(std::string_view folder) {
    // isExcluded compares against names with '/' and no closing separator, so the folder is
    // brought to that form. An empty result is dropped.
    std::string f(folder);
    std::replace(f.begin(), f.end(), '\\', '/');
    while (!f.empty() && f.back() == '/') f.pop_back();
    if (!f.empty()) excluded_.push_back(std::move(f));
}
void Archive::exclude(std::wstring_view folder) { exclude(narrow(folder)); }

void Archive::setContent(std::string_view name, std::string bytes) {
    // Replaces what the name stood for: save prefers content over the source file, even when add
    // had set one.
    Entry& e = entries_[std::string(name)];
    e.directory = false;
    e.content = std::move(bytes);
}

void Archive::save() {
    const Utf8Locale utf8;
    const auto fail = [&](const std::string& what) {
        throw ArchiveError("the settings archive " + file_.getPath() + " cannot be written: " + what);
    };
    // Written beside its place and moved there once whole: a failure leaves
    // what was at the place (an archive it was to replace, a folder) as it was.
    const File parent = file_.getParent();
    std::string temp = (parent.isEmpty() ? std::string(".") : parent.getPath()) + "/." + file_.getName() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(std::strerror(errno));
    struct Temp {
        std::string path;
        int fd;
        bool kept = false;
        ~Temp() {
            if (fd >= 0) ::close(fd);
            if (!kept) ::unlink(path.c_str());
        }
    } guard{temp, fd};
    {
        Writer a(archive_write_new());
        if (!a) fail("out of memory");
        if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK) fail(errorOf(a.get()));
        archive_write_zip_set_compression_deflate(a.get());
        setUtf8Names(a.get(), false);
        if (archive_write_open_fd(a.get(), fd) != ARCHIVE_OK) fail(errorOf(a.get()));
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        if (!entry) fail("out of memory");
        for (const auto& [name, e] : entries_) {
            if (isExcluded(name)) continue;
            archive_entry_clear(entry.get());
            std::string bytes;
            if (!e.directory) {
                try {
                    bytes = e.content ? *e.content : e.source.read();
                } catch (const Exception& x) {
                    fail(x.message());
                }
            }
            archive_entry_set_pathname_utf8(entry.get(), (e.directory ? name + "/" : name).c_str());
            archive_entry_set_filetype(entry.get(), e.directory ? AE_IFDIR : AE_IFREG);
            archive_entry_set_perm(entry.get(), e.directory ? 0755 : 0644);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
            if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) fail(errorOf(a.get()));
            if (!bytes.empty() &&
                archive_write_data(a.get(), bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()))
                fail(errorOf(a.get()));
        }
        if (archive_write_close(a.get()) != ARCHIVE_OK) fail(errorOf(a.get()));
    }
    if (::fsync(fd) != 0 || ::fchmod(fd, 0644) != 0) fail(std::strerror(errno));
    const int closed = ::close(fd);
    guard.fd = -1;
    if (closed != 0) fail(std::strerror(errno));
    if (std::rename(temp.c_str(), file_.getPath().c_str()) != 0) fail(std::strerror(errno));
    guard.kept = true;
}

void Archive::load() {
    const Utf8Locale utf8;
    Walk walk(file_, limits_);
    std::map<std::string, Entry> found;
    while (walk.next()) {
        Entry e;
        e.directory = walk.folder();
        found[walk.name()] = std::move(e);
        walk.passOver();
    }
    // A file cannot also be a folder of other entries.
    for (const auto& [n, e] : found)
        for (std::size_t at = n.find('/'); at != std::string::npos; at = n.find('/', at + 1))
            if (auto parent = found.find(n.substr(0, at)); parent != found.end() && !parent->second.directory)
                refuse(file_, "holds " + n + " inside the file " + parent->first);
    entries_ = std::move(found);
    excluded_.clear();
}

// Exclusions are not consulted: an excluded name still exists here though entries leaves it out. A
// folder is looked up without its closing '/'.
bool Archive::exists(std::string_view name) const { return entries_.count(std::string(name)) != 0; }
bool Archive::exists(std::wstring_view name) const { return exists(narrow(name)); }

std::vector<std::string> Archive::entries() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : entries_)
        if (!isExcluded(name)) out.push_back(e.directory ? name + "/" : name);
    return out;
}

std::string Archive::read(std::string_view wanted, std::uint64_t limit) const {
    const Utf8Locale utf8;
    Walk walk(file_, limits_);
    // The whole archive is gone through: of entries of the same name the
    // last is what unpacking leaves, and a later entry may refuse it all.
    std::optional<std::string> out;
    while (walk.next()) {
        if (walk.name() != wanted || walk.folder()) {
            walk.passOver();
            continue;
        }
        out.emplace();
        walk.data([&](const char* bytes, std::size_t n) {
            out->append(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(n, limit - out->size())));
        });
    }
    if (!out) refuse(file_, "holds no file " + shown(wanted));
    return *out;
}

void Archive::extract(const File& folder) const {
    const Utf8Locale utf8;
    Walk walk(file_, limits_);
    const fs::path target = fs::path(folder.getPath()).lexically_normal();
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target)) refuse(file_, "cannot be unpacked into " + folder.getPath());

    // Everything goes into a fresh folder of our own first.
    std::string pattern = (target / ".quil-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) refuse(file_, "cannot be unpacked into " + folder.getPath() + ": no staging folder");
    const fs::path staging(pattern);
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            // Empty once all moved into place; only a failure leaves more.
            std::error_code ignored;
            if (!fs::remove(p, ignored)) fs::remove_all(p, ignored);
        }
    } cleanup{staging};

    std::vector<std::pair<std::string, bool>> unpacked;  // name, folder
    while (walk.next()) {
        const std::string& name = walk.name();
        const fs::path to = staging / fs::path(name);
        try {
            if (walk.folder()) {
                fs::create_directories(to);
                walk.passOver();
            } else {
                fs::create_directories(to.parent_path());
                // Written straight to the file: no stream buffer to fill
                // and empty for each entry.
                struct Out {
                    int fd;
                    ~Out() {
                        if (fd >= 0) ::close(fd);
                    }
                } out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
                if (out.fd < 0) refuse(file_, "cannot be unpacked: " + name + " cannot be written");
                bool written = true;
                walk.data([&](const char* bytes, std::size_t n) { written = written && writeAll(out.fd, bytes, n); });
                const int closed = ::close(out.fd);
                out.fd = -1;
                if (!written || closed != 0) refuse(file_, "cannot be unpacked: " + name + " cannot be written");
            }
        } catch (const fs::filesystem_error& e) {
            refuse(file_, "cannot be unpacked: " + name + ": " + e.code().message());
        }
        unpacked.emplace_back(name, walk.folder());
    }

    // Check every place first, so that a clash moves nothing.
    for (const auto& [n, dir] : unpacked) {
        const fs::path rel(n);
        fs::path at = target;
        for (auto part = rel.begin(); part != rel.end(); ++part) {
            at /= *part;
            const bool last = std::next(part) == rel.end();
            if (!last || dir) {
                needRealFolder(file_, at, rel);
            } else {
                const fs::file_status s = fs::symlink_status(at, ec);
                if (!ec && s.type() == fs::file_type::directory)
                    refuse(file_, "cannot be unpacked: " + n + " is a folder in " + folder.getPath());
            }
        }
    }
    try {
        for (const auto& [n, dir] : unpacked) {
            const fs::path to = target / fs::path(n);
            if (dir) {
                fs::create_directories(to);
            } else if (fs::exists(staging / fs::path(n))) {
                fs::create_directories(to.parent_path());
                fs::rename(staging / fs::path(n), to);
            }
        }
    } catch (const fs::filesystem_error& e) {
        refuse(file_, "cannot be unpacked into " + folder.getPath() + ": " + e.code().message());
    }
}

}  // namespace Quil::Services
