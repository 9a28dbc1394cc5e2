// A settings import runs a chain: the archive, then its "papers.hex", then
// its settings file. Importing any bytes as an archive must either import
// whole or leave the user where the import began: the user folder, the
// printer's custom papers and the settings as they were, with no
// "papers.hex" left behind. Any half state traps.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "entry/plugin_factory.h"
#include "others/others_plugin.h"
#include "quil/services/file.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"
#include "support/same_settings.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kConfirmPage[] = L"chrome://base/content/dlg_confirmImport.xul";
const std::vector<Quil::StandIn::PrinterForm> kForms = {{L"Kept", 100000, 150000}};

// Every file and folder under the user folder, with the files' bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        out[name] = it->is_regular_file() ? Quil::File(it->path().string()).read() : std::string("/");
    }
    return out;
}

struct Setup {
    fs::path scratch, user;
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
    Quil::SmartPtr<Quil::XUL::GUI> gui = Quil::XUL::GUI::create(toolkit);
    Quil::SmartPtr<UIPlugin> plugin;
    // What each input begins with: every input ends by putting back what it
    // changed.
    std::map<std::string, std::string> folderBefore;
    Quil::Properties settingsBefore;
    Setup() {
        // Unpacking turns each entry's time into local time: without TZ the
        // C library looks at /etc/localtime for each.
        setenv("TZ", "UTC", 0);
        std::string pattern = (fs::temp_directory_path() / "import-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        scratch = pattern;
        user = scratch / "user";
        host->setToolkit(toolkit);
        host->setGUI(gui);
        host->getConfig()["quillnest.printer.name"] = "P1";
        host->getConfig()["quillnest.user.path"] = user.string();
        host->getConfig()["quillnest.prefix"] = "zC";
        host->getConfig()["UIMode"] = "DocProp";
        gui->addOverlay(L"chrome://base/content/main.xul");
        plugin = Quil::SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "others", nullptr, nullptr));
        plugin->AttachGUI(gui);
        gui->notifyLoaded();
        host->AnnounceSettings();
        gui->show();
        resetUser();
        folderBefore = contents(user);
        settingsBefore = host->GetModel()->GetSettings();
    }
    // The user folder as each input begins.
    void resetUser() const {
        std::error_code ec;
        fs::remove_all(user, ec);
        fs::create_directories(user);
        std::ofstream(user / "zCtabpaper.xml") << "<properties/>";
        std::ofstream(user / "mine.txt") << "mine";
    }
    ~Setup() {
        host->setGUI(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
};

// The same tree, in the same order: then there is nothing to put back.
bool sameTree(const Quil::Property& a, const Quil::Property& b) {
    if (a.text() != b.text() || a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->key != j->key || !sameTree(i->value, j->value)) return false;
    return true;
}

bool messageShown(const Quil::XUL::Toolkit& toolkit) {
    for (const auto& r : toolkit.getShown())
        if (r.kind == Quil::XUL::ShownRecord::MessageBox) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    static Setup s;
    Quil::StandIn::setPrinterForms(L"P1", kForms);
    const fs::path archive = s.scratch / "in.cfp";
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    s.toolkit->clearShown();
    s.toolkit->clearScripts();
    s.toolkit->scriptLoadDialog(Quil::widen(archive.string()));
    s.toolkit->scriptDialog(kConfirmPage, Quil::XUL::DialogScript::Accept);
    Quil::XUL::UserAgent(s.gui).click(L"Import");

    if (fs::exists(s.user / "papers.hex")) __builtin_trap();
    const bool refused = messageShown(*s.toolkit);
    if (refused) {
        if (contents(s.user) != s.folderBefore) __builtin_trap();
        if (Quil::StandIn::printerForms(L"P1") != kForms) __builtin_trap();
        if (!SameSettings(s.host->GetModel()->GetSettings(), s.settingsBefore)) __builtin_trap();
    }
    // Put back what an import changed, for the next input; what a refused
    // import left is as it was. What this input recorded goes too, so that
    // nothing it made outlives it.
    Quil::Properties& settings = s.host->GetModel()->GetSettings();
    if (!sameTree(settings, s.settingsBefore)) settings = s.settingsBefore;
    if (!refused) s.resetUser();
    Quil::StandIn::clearCalls();
    s.host->clearTransitionLog();
    s.toolkit->clearShown();
    s.toolkit->clearScripts();
    return 0;
}
