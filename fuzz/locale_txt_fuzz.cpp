// "locale.txt" in the user's cache folder names the language of the
// preferences: reading any bytes must choose a plain locale name or none,
// and the texts then come from a table of the package.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "basic/basic_plugin.h"
#include "quil/exception.h"
#include "quil/xul/toolkit.h"
#include "sdk/events.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

namespace fs = std::filesystem;

namespace {

// Built once and shared by all inputs, so whatever an input changes here lasts until something
// resets it.
struct Setup {
    fs::path cache;
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
    Quil::SmartPtr<BasicPlugin> plugin;
    Setup() {
        std::string pattern = (fs::temp_directory_path() / "locale-fuzz-XXXXXX").string();
        // mkdtemp writes the final folder name into the string itself, which is why the pattern is
        // used as the path afterwards.
        if (!mkdtemp(pattern.data())) __builtin_trap();
        cache = pattern;
        host->setToolkit(toolkit);
        // Set before the plugin is built, so the plugin never meets a configuration without the
        // cache folder.
        host->getConfig()["quillnest.user.cache"] = cache.string();
        plugin = Quil::SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Quil::Properties(), nullptr));
    }
    ~Setup() {
        // The error code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(cache, ignored);
    }
};

// Explicit ranges keep the test independent of the C locale. An empty name passes, so the caller
// tests for that itself.
bool plainName(const std::string& name) {
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    static Setup setup;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the plugin is called; truncating drops the tail of a longer earlier input.
    std::ofstream(setup.cache / "locale.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A marker, set anew for each input because the host is shared: finding it afterwards is
    // accepted as no locale chosen.
    setup.host->getConfig()["quillnest.ui.locale"] = "before";
    ModelSelectionChange change{"Localisation", Quil::Property("Auto"), Quil::Property("en")};
    setup.plugin->OnLocalisationChanged(change);
    const std::string chosen = setup.host->getConfig()["quillnest.ui.locale"].text();
    // "pt_BR" passes, while "../x" or an empty choice traps.
    if (chosen != "before" && (chosen.empty() || !plainName(chosen))) __builtin_trap();
    // Whatever was chosen, the tab's texts are there.
    if (!setup.toolkit->lookup(L"IDS_TAB_BASIC")) __builtin_trap();
    return 0;
}
