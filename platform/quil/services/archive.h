#pragma once
// Quil::Services::Archive: the settings archive, a zip file.
//
// Writing: add a folder tree (entry names are the paths relative to a base
// folder, with '/' between components), remove entries, exclude a folder,
// replace an entry's bytes, then save. Only files and folders go in: links
// and other special files of the tree are left out, so that nothing outside
// the tree is carried along.
//
// Reading: load lists the entries, exists tests for one, extract unpacks the
// whole archive into a folder. An archive comes from another user or machine,
// so reading refuses, with ArchiveError, an archive that holds an entry with
// an absolute name, a drive, an empty, "." or ".." component, a name that is
// not valid UTF-8 text or holds control characters, a link, a device or any
// other entry that is neither a file nor a folder, or more entries or
// unpacked bytes than the limits allow. Extraction unpacks into a staging
// folder inside the target first and moves the files into place only once
// everything unpacked; a failure leaves the target as it was, and nothing is
// ever written outside it (a link met in the target is not followed). A name
// with a zero byte in it, or a part longer than a file system takes, is
// refused too.
//
// Saving writes beside the archive's place and moves the whole file there:
// a failed save leaves whatever was at that place untouched.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"
#include "quil/services/file.h"

namespace Quil::Services {

// What reading an archive accepts at most.
struct QUIL_API ArchiveLimits {
    std::size_t maxEntries = 10000;
    std::uint64_t maxTotalSize = std::uint64_t(256) << 20;  // unpacked bytes
    std::size_t maxNameLength = 1024;                       // bytes of one entry name
};

class QUIL_API Archive : public RefCount {
public:
    explicit Archive(File file);
    ~Archive() override;

    const File& getFile() const { return file_; }
    void setLimits(const ArchiveLimits& limits) { limits_ = limits; }
    const ArchiveLimits& getLimits() const { return limits_; }

    // --- Writing ---
    // Adds every file and folder under `folder`, named relative to `base`
    // (the folder itself when they are the same). ArchiveError when the
    // folder cannot be listed or lies outside the base.
    void add(const File& folder, const File& base);
    // Removes an entry by its name (nothing when there is none).
    void remove(std::string_view name);
    void remove(std::wstring_view name);
    // Leaves a folder and all it holds out of the archive, whenever added.
    void exclude(std::string_view folder);
    void exclude(std::wstring_view folder);
    // Gives an entry these bytes in place of its file's; adds it when new.
    void setContent(std::string_view name, std::string bytes);
    // Writes the archive file. ArchiveError when a file cannot be read or
    // the archive cannot be written; the place is then as it was.
    void save();

    // --- Reading ---
    // Reads the archive's list of entries (checked as above); ArchiveError
    // when the file is not a sound zip archive.
    void load();
    bool exists(std::string_view name) const;
    bool exists(std::wstring_view name) const;
    // Unpacks the whole archive into the folder (created when missing).
    void extract(const File& folder) const;
    // The first `limit` bytes (or fewer) of one file entry, read from the
    // archive without unpacking anything: of entries of the same name, the
    // last, which unpacking leaves. ArchiveError when there is no such file
    // or the archive is refused as load and extract refuse it.
    std::string read(std::string_view name, std::uint64_t limit) const;

    // The entries, sorted by name; folders end with '/'.
    std::vector<std::string> entries() const;

private:
    struct Entry {
        bool directory = false;
        File source;                         // the file added (writing)
        std::optional<std::string> content;  // bytes given in its place
    };
    bool isExcluded(const std::string& name) const;

    File file_;
    ArchiveLimits limits_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> excluded_;
};

}  // namespace Quil::Services
