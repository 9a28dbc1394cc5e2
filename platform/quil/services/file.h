#pragma once
// Quil::File: a path in the file system and the few operations the plugins
// need on it. Paths join with the platform separator ('/'); a backslash
// written in a path or a join means a separator too, so text built the way
// the Windows driver builds it ("folder\\papers.hex") names the same file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"

namespace Quil {

class QUIL_API File {
public:
    File() = default;
    File(const char* path);              // NOLINT: implicit by design
    File(std::string_view path);         // NOLINT
    File(const std::string& path);       // NOLINT
    File(const wchar_t* path);           // NOLINT
    File(std::wstring_view path);        // NOLINT
    File(const std::wstring& path);      // NOLINT

    // The path as UTF-8 text and as wide text; separators are '/'.
    const std::string& getPath() const { return path_; }
    std::wstring getWidePath() const;
    bool isEmpty() const { return path_.empty(); }

    // Last component ("papers.hex"), its extension from the last '.' (".hex",
    // empty when none) and the folder that holds it (empty for a bare name).
    std::string getName() const;
    std::wstring getWideName() const;
    std::string getExtension() const;
    File getParent() const;
    bool isAbsolute() const { return !path_.empty() && path_[0] == '/'; }

    // A name inside this folder. The part joined is always taken as
    // relative to the folder: leading separators are dropped.
    File join(std::string_view name) const;
    File join(std::wstring_view name) const;

    bool exists() const;
    bool isFile() const;
    bool isDirectory() const;
    std::uint64_t size() const;  // 0 when it is not a readable file

    // Removes a file or an empty folder; true when something was removed.
    // A missing file is not an error.
    bool remove() const;
    // Removes a folder with all it holds; a missing folder is not an error.
    void removeAll() const;
    // Creates the folder and the folders above it; raises Quil::Exception
    // when that fails.
    void makeDirectories() const;

    // The most a file read whole may hold by default: far more than any
    // ticket, model description, scenario or settings file, and little
    // enough that a device or a pipe without end ("/dev/zero") is refused
    // long before memory runs out.
    static constexpr std::uint64_t kReadLimit = 16u << 20;

    // Whole content; raises Quil::Exception naming the file when it cannot
    // be read, is a folder, a pipe or a socket, or holds more than `limit`
    // bytes. It never waits: a device with nothing to give fails at once.
    std::string read(std::uint64_t limit = kReadLimit) const;
    // Replaces the content. The bytes go to a temporary file beside it that
    // then takes its place, so a failed write leaves the old content whole.
    // Raises Quil::Exception when it cannot be written.
    void write(std::string_view bytes) const;

    // Entries of a folder, sorted by name; empty when it is not a folder.
    std::vector<File> list() const;

    bool operator==(const File& o) const { return path_ == o.path_; }
    bool operator!=(const File& o) const { return path_ != o.path_; }
    bool operator<(const File& o) const { return path_ < o.path_; }

private:
    static std::string normalise(std::string_view path);
    std::string path_;
};

QUIL_API File operator/(const File& folder, std::string_view name);
QUIL_API File operator/(const File& folder, const char* name);
QUIL_API File operator/(const File& folder, const std::string& name);
QUIL_API File operator/(const File& folder, std::wstring_view name);
QUIL_API File operator/(const File& folder, const wchar_t* name);
QUIL_API File operator/(const File& folder, const std::wstring& name);

}  // namespace Quil
