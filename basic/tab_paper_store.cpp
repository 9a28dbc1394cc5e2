// The tab paper store: its defaults, its two files and the copy from the model.
#include <string>
#include <vector>

#include "basic/tab_paper_dialog.h"
#include "quil/exception.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/services/printer.h"
#include "quil/services/system.h"
#include "sdk/application.h"

namespace {

// The four tab paper settings of the model, as the host's defaults and the
// settings store hold them.
constexpr const char* kModelSettings[] = {"TabPaperManufacturer", "TabPaperExtension", "TabPaperShift",
                                          "TabPaperUnits"};

const char* regionUnit() { return Quil::isInchRegion() ? "Inch" : "MilliMeter"; }

std::string textOf(const Quil::Properties& tree, const char* key) {
    const Quil::Property* p = tree.find(key);
    return p ? p->text() : std::string();
}

}  // namespace

Quil::File TabPaperDialog::userFolder() const {
    const Quil::Property* folder = host->getConfig().find("quillnest.user.path");
    return Quil::File(folder ? folder->text() : std::string());
}

Quil::File TabPaperDialog::mainFile() const { return userFolder() / std::string(kMainFile); }

Quil::File TabPaperDialog::applicationFile() const {
    return userFolder() / ApplicationFileName(GetApplicationName());
}

std::wstring TabPaperDialog::ApplicationFileName(const std::wstring& applicationName) {
    // The name comes from outside the library and becomes part of a path: a
    // separator, a drive or stream colon or a character no file name may hold
    // would make it name another place, so each such character is kept out.
    std::wstring name = applicationName;
    for (wchar_t& c : name) {
        if (c < 0x20 || c == 0x7F || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
    }
    return kApplicationFilePrefix + name + kApplicationFileSuffix;
}

bool TabPaperDialog::loadFile(const Quil::File& file) {
    // A damaged file must not keep the user from tab paper for good: it is
    // passed over as if it were missing, and the next save replaces it.
    try {
        store.loadFrom(Quil::Services::FileBackingStoreIO(file, 0));
        return true;
    } catch (const Quil::Exception&) {
        return false;
    }
}

void TabPaperDialog::writeDefaults() {
    const char* unit = regionUnit();
    Quil::Property& a4 = store["A4Tab"];
    a4["TabPaperManufacturer"] = "KOKUYO-A4-S";
    a4["TabPaperExtension"] = "12000";
    a4["TabPaperShift"] = "12000";
    a4["Units"] = unit;
    Quil::Property& letter = store["LetterTab"];
    letter["TabPaperManufacturer"] = "Blanks-USA-Copy-5";
    letter["TabPaperExtension"] = "12700";
    letter["TabPaperShift"] = "12700";
    letter["Units"] = unit;
}

void TabPaperDialog::LoadStore(bool reset) {
    const Quil::File main = mainFile();
    const bool loaded = !reset && main.isFile() && loadFile(main);
    if (!loaded) {
        writeDefaults();
        if (!reset) {
            const Quil::Property* printer = host->getConfig().find("quillnest.printer.name");
            const Quil::PrinterKey key(std::string_view(printer ? printer->text() : std::string()));
            std::vector<unsigned char> data;
            if (!key.getPrinterName().empty() && key.getData(data, 1) == 0) {
                const Quil::Properties defaults = host->GetDefaultSettings();
                Quil::Properties& settings = host->GetModel()->GetSettings();
                for (const char* name : kModelSettings) settings[name] = textOf(defaults, name);
                CopyModelToStore(host->GetModel()->GetOption("PrintPaperSize").text());
            }
        }
    }
    if (reset) return;
    const Quil::File application = applicationFile();
    if (application.isFile()) loadFile(application);
}

void TabPaperDialog::SaveStore() {
    if (host->HasTab("tab_basic")) {
        store.saveTo(Quil::Services::FileBackingStoreIO(mainFile(), 0));
    } else {
        store.saveTo(Quil::Services::FileBackingStoreIO(applicationFile(), 1));
    }
}

void TabPaperDialog::CopyModelToStore(const std::string& name) {
    const Quil::Properties& settings = host->GetModel()->GetSettings();
    Quil::Property& s = store[name];
    s["TabPaperManufacturer"] = textOf(settings, "TabPaperManufacturer");
    s["TabPaperExtension"] = textOf(settings, "TabPaperExtension");
    s["TabPaperShift"] = textOf(settings, "TabPaperShift");
    const std::string units = textOf(settings, "TabPaperUnits");
    s["Units"] = units == "RegionUnits" ? std::string(regionUnit()) : units;
}
