#include "quil/services/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quil/exception.h"
#include "quil/strings.h"

namespace fs = std::filesystem;

namespace Quil {

namespace {
fs::path native(const std::string& p) { return fs::path(p); }

std::string errnoText(int e) { return std::strerror(e); }
}  // namespace

// Makes '/' the only separator, folds repeated ones and drops a trailing one: "a\b//c/" becomes
// "a/b/c". It works on text alone, so "." and ".." stay.
std::string File::normalise(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    // The length test keeps the root "/" from becoming an empty path.
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// A null pointer is turned into an empty path, because a string_view cannot be built from null.
File::File(const char* path) : path_(normalise(path ? std::string_view(path) : std::string_view())) {}
File::File(std::string_view path) : path_(normalise(path)) {}
File::File(const std::string& path) : path_(normalise(path)) {}
File::File(const wchar_t* path) : File(std::wstring_view(path ? path : L"")) {}
File::File(std::wstring_view path) : path_(normalise(narrow(path))) {}
File::File(const std::wstring& path) : File(std::wstring_view(path)) {}

std::wstring File::getWidePath() const { return widen(path_); }

std::string File::getName() const {
    if (path_ == "/") return std::string();
    const std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::wstring File::getWideName() const { return widen(getName()); }

// The dot is part of the result: "a.tar.gz" gives ".gz", and ".profile" gives itself.
std::string File::getExtension() const {
    const std::string name = getName();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// "/a" gives "/", while "/" and a bare name both give an empty File, so a loop climbing upwards
// ends at the empty path.
File File::getParent() const {
    const std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos) return File();
    if (slash == 0) return File(path_ == "/" ? std::string() : std::string("/"));
    return File(std::string_view(path_).substr(0, slash));
}

File File::join(std::string_view name) const {
    std::string rest = normalise(name);
    std::size_t skip = 0;
    while (skip < rest.size() && rest[skip] == '/') ++skip;
    // Leading slashes go, so an absolute-looking name still lands below this folder: "/a" joined
    // with "/b" is "/a/b".
    rest.erase(0, skip);
    if (rest.empty()) return *this;
    if (path_.empty()) return File(rest);
    // The path is set directly, not through a constructor, since a folder that came from list may
    // have a backslash in its name, which normalise would turn into a separator.
    File out;
    out.path_ = path_ == "/" ? "/" + rest : path_ + "/" + rest;
    return out;
}

// The narrowed temporary lives until join returns, so the view into it stays valid.
File File::join(std::wstring_view name) const { return join(std::string_view(narrow(name))); }

bool File::exists() const {
    if (path_.empty()) return false;
    std::error_code ec;
    return fs::exists(native(path_), ec);
}

bool File::isFile() const {
    if (path_.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(native(path_), ec);
}

bool File::isDirectory() const {
    if (path_.empty()) return false;
    std::error_code ec;
    return fs::is_directory(native(path_), ec);
}

// Gives 0 on failure as well, so 0 does not prove that the file is there and empty.
std::uint64_t File::size() const {
    std::error_code ec;
    const auto n = fs::file_size(native(path_), ec);
    return ec ? 0 : static_cast<std::uint64_t>(n);
}

// True only when something was removed; a missing path or a folder that is not empty gives false.
bool File::remove() const {
    if (path_.empty()) return false;
    std::error_code ec;
    return fs::remove(native(path_), ec);
}

void File::removeAll() const {
    if (path_.empty()) return;
    std::error_code ec;
    // A path that does not exist is no error here, so removing twice is harmless.
    fs::remove_all(native(path_), ec);
    if (ec) throw Exception("cannot remove \"" + path_ + "\": " + ec.message());
}

void File::makeDirectories() const {
    if (path_.empty()) throw Exception("cannot create a folder without a name");
    std::error_code ec;
    fs::create_directories(native(path_), ec);
    // An existing folder counts as success; the second test catches a path that is taken by
    // something else.
    if (ec || !isDirectory()) {
        throw Exception("cannot create the folder \"" + path_ + "\": " + (ec ? ec.message() : "not a folder"));
    }
}

std::string File::read(std::uint64_t limit) const {
    if (path_.empty()) throw Exception("cannot read a file without a name");
    const auto tooLarge = [&] {
        return Exception("cannot read \"" + path_ + "\": it holds more than " + std::to_string(limit) +
                         " bytes, the most a file read whole may hold");
    };
    // Opening never waits (a pipe without a writer would block for ever),
    // and what cannot come to an end by itself is not read at all.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Exception("cannot open \"" + path_ + "\" for reading: " + errnoText(errno));
    // Read straight into the text, sized by the file when it tells; a file
    // that does not (a device, a pipe) grows it as it comes, counted as it
    // comes.
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            throw Exception("cannot read \"" + path_ + "\": it is a folder");
        }
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
            ::close(fd);
            throw Exception("cannot read \"" + path_ + "\": it is a pipe, not a file");
        }
        if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) {
            ::close(fd);
            throw tooLarge();
        }
        if (S_ISREG(st.st_mode) && st.st_size > 0) data.resize(static_cast<std::size_t>(st.st_size));
    }
    std::size_t used = 0;
    int error = 0;
    char more[4096];
    for (;;) {
        // Past the size told (or with none), what comes is added as it comes.
        const bool within = used < data.size();
        const ssize_t n = within ? ::read(fd, data.data() + used, data.size() - used) : ::read(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        if (!within) data.append(more, static_cast<std::size_t>(n));
        used += static_cast<std::size_t>(n);
        if (used > limit) {
            ::close(fd);
            throw tooLarge();
        }
    }
    ::close(fd);
    if (error) throw Exception("cannot read \"" + path_ + "\": " + errnoText(error));
    data.resize(used);
    return data;
}

// Readers of the path see either the old content or the new, never a half-written file. Errors are
// collected in one variable, so that the descriptor is closed and the temporary removed before the
// exception is thrown.
void File::write(std::string_view bytes) const {
    if (path_.empty()) throw Exception("cannot write a file without a name");
    if (isDirectory()) throw Exception("cannot write \"" + path_ + "\": it is a folder");
    // A private temporary beside the target, then an atomic rename.
    std::string temp = path_ + ".tmpXXXXXX";
    // mkstemp replaces the X characters in place. The temporary sits in the target's folder
    // because rename cannot cross file systems.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw Exception("cannot write \"" + path_ + "\": " + errnoText(errno));
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that after a crash the name does not point at data that never
    // reached the disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    // mkstemp makes the file owner-only: keep the mode of the file replaced,
    // or give a new one the usual mode.
    if (!error) {
        struct stat old {};
        const mode_t mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        ::fchmod(fd, mode);
    }
    // Closed even after an error, and the first error is the one reported.
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temp.c_str(), path_.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        throw Exception("cannot write \"" + path_ + "\": " + errnoText(error));
    }
}

std::vector<File> File::list() const {
    std::vector<File> out;
    if (!isDirectory()) return out;
    std::error_code ec;
    for (fs::directory_iterator it(native(path_), ec), end; !ec && it != end; it.increment(ec)) {
        // Taken as the system names it: a name holding a backslash stays one name.
        File entry;
        // The root adds no text of its own, which avoids "//name".
        entry.path_ = (path_ == "/" ? std::string() : path_) + "/" + it->path().filename().string();
        out.push_back(std::move(entry));
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

File operator/(const File& folder, std::string_view name) { return folder.join(name); }
// A null name counts as empty, and join then returns the folder itself.
File operator/(const File& folder, const char* name) { return folder.join(std::string_view(name ? name : "")); }
File operator/(const File& folder, const std::string& name) { return folder.join(std::string_view(name)); }
File operator/(const File& folder, std::wstring_view name) { return folder.join(name); }
File operator/(const File& folder, const wchar_t* name) { return folder.join(std::wstring_view(name ? name : L"")); }
File operator/(const File& folder, const std::wstring& name) { return folder.join(std::wstring_view(name)); }

}  // namespace Quil
