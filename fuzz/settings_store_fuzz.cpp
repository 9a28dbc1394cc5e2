// Settings files (profiles, the stored settings) are read from the user's
// folder: loading any bytes from a file must give settings or a
// Quil::Exception that leaves the tree as it was, and what loaded must save
// and load back the same.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "quil/exception.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "support/same_settings.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path folder;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    static const Scratch scratch;
    const Quil::File file((scratch.folder / "zCsettings.xml").string());
    std::ofstream(file.getPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Quil::Properties tree;
    tree["Before"] = "kept";
    const Quil::Properties before = tree;
    try {
        Quil::Services::FileBackingStoreIO(file).load(tree);
    } catch (const Quil::Exception&) {
        if (!SameSettings(tree, before)) __builtin_trap();
        return 0;
    }
    const Quil::File again((scratch.folder / "again.xml").string());
    Quil::Services::FileBackingStoreIO(again).save(tree);
    Quil::Properties back;
    Quil::Services::FileBackingStoreIO(again).load(back);
    if (!SameSettings(back, tree)) __builtin_trap();
    return 0;
}
