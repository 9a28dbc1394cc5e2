// Settings archives come from other users and machines: reading and
// unpacking any bytes must refuse what is unsound and never put anything
// outside the target folder, nor leave a refused archive half unpacked.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "quil/exception.h"
#include "quil/services/archive.h"
#include "quil/services/file.h"

namespace fs = std::filesystem;

namespace {

// One scratch folder for the run, removed at its end: the input beside a
// target that holds only "keep.txt" before each input.
struct Scratch {
    fs::path folder, input, target;
    Scratch() {
        // Unpacking turns each entry's time into local time: without TZ the
        // C library looks at /etc/localtime for each.
        setenv("TZ", "UTC", 0);
        std::string pattern = (fs::temp_directory_path() / "archive-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        folder = pattern;
        input = folder / "in.cfp";
        target = folder / "target";
        reset();
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The target as before any input; also made again should something have
    // cleared the scratch space meanwhile.
    void reset() const {
        std::error_code ec;
        fs::create_directories(target, ec);
        for (const auto& e : fs::directory_iterator(target)) fs::remove_all(e.path(), ec);
        std::ofstream(target / "keep.txt") << "kept";
    }
    bool write(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        return static_cast<bool>(out);
    }
};

const Scratch& scratch() {
    static const Scratch s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch& s = scratch();
    const fs::path& root = s.folder;
    const fs::path& input = s.input;
    const fs::path& target = s.target;
    if (!s.write(data, size)) {
        s.reset();
        if (!s.write(data, size)) __builtin_trap();
    }

    Quil::Services::ArchiveLimits limits;
    limits.maxEntries = 64;
    limits.maxTotalSize = 1 << 20;
    Quil::Services::Archive archive{Quil::File(input.string())};
    archive.setLimits(limits);
    bool listed = true;
    try {
        archive.load();
    } catch (const Quil::Services::ArchiveError&) {
        listed = false;
    }
    bool unpacked = true;
    try {
        archive.extract(Quil::File(target.string()));
    } catch (const Quil::Services::ArchiveError&) {
        unpacked = false;
    }
    // What lists soundly may still fail to unpack (damaged data); what does
    // not list never unpacks.
    if (!listed && unpacked) __builtin_trap();

    // Nothing beside the input and the target; no link, no special file in it.
    for (const auto& e : fs::directory_iterator(root))
        if (e.path() != input && e.path() != target) __builtin_trap();
    for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_type t = it->symlink_status().type();
        if (t != fs::file_type::regular && t != fs::file_type::directory) __builtin_trap();
        if (!unpacked && it->path() != target / "keep.txt") __builtin_trap();
    }
    if (!unpacked) {
        std::ifstream in(target / "keep.txt");
        std::string kept;
        in >> kept;
        if (kept != "kept") __builtin_trap();
    } else {
        // A refused archive left the target as it was; what unpacked goes.
        s.reset();
    }
    return 0;
}
