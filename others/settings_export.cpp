#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "others/custom_paper_list.h"
#include "others/others_plugin.h"
#include "quil/exception.h"
#include "quil/services/archive.h"
#include "quil/services/backing_store.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/strings.h"
#include "quil/xul/dialogs.h"
#include "quil/xul/toolkit.h"

namespace {

using Quil::SmartPtr;

const wchar_t kOverwritePage[] = L"chrome://base/content/dlg_overwrite.xul";
const char kSettingsFile[] = "conf_export.xml";
const char kPapersFile[] = "papers.hex";

// Image-quality settings belong to the printer at hand, not to the user:
// they stay out of an exported settings file.
constexpr std::string_view kImageQualitySettings[] = {
    "ImageQualityType", "Halftone",         "Resolution",          "Smoothing",
    "PrinterDarkness",  "AllTextBlack",     "DistinguishThinLines", "PureBlack",
    "PureGray",         "BlackOverPrint",   "PostscriptOverPrint", "ColourBalanceDetail",
    "CyanLow",          "CyanMid",          "CyanHigh",            "MagentaLow",
    "MagentaMid",       "MagentaHigh",      "YellowLow",           "YellowMid",
    "YellowHigh",       "BlackLow",         "BlackMid",            "BlackHigh",
    "Contrast",         "Brightness",       "BackgroundAdjustment", "Saturation",
    "Sharpness",        "SharpnessValue",   "RgbSrcProfile",       "CmykSrcProfile",
    "DeviceColourOnly", "DestinationProfile", "RenderingIntent"};

// Files of the user folder that describe this machine only.
constexpr std::string_view kMachineFiles[] = {"zCfhsp.xml",           "job_tmp.xml", "plugins.txt", "locale.txt",
                                              "printCapsDocument.xml", "zctsnmp.ini"};

template <std::size_t N>
bool isOneOf(std::string_view key, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), key) != std::end(names);
}

// The archive goes to other users and machines: no password or department
// code goes with it, clear or coded.
bool isSecret(std::string_view key) { return Quil::Services::isSecretSetting(key); }

bool holdsSecret(const Quil::Properties& tree) {
    for (const auto& e : tree)
        if (isSecret(e.key) || holdsSecret(e.value)) return true;
    return false;
}

// Other settings files of the user folder (the profiles a user saved) go into
// the archive without their secrets; files of any other kind as they are.
void leaveOutSecrets(Quil::Services::Archive& archive, const Quil::File& userFolder) {
    for (const std::string& name : archive.entries()) {
        if (name.empty() || name.back() == '/') continue;
        Quil::Properties tree;
        try {
            tree = Quil::Services::readPropertiesXml((userFolder / name).read(), name);
        } catch (const Quil::Exception&) {
            continue;  // not a settings file
        }
        if (holdsSecret(tree))
            archive.setContent(name, Quil::Services::writePropertiesXml(tree, Quil::Services::Secrets::LeftOut));
    }
}

// The entry name of a file inside the folder; empty when it is elsewhere.
std::string entryNameIn(const Quil::File& folder, const Quil::File& file) {
    const std::string& f = folder.getPath();
    const std::string& p = file.getPath();
    if (f.empty() || p.size() <= f.size() + 1 || p.compare(0, f.size(), f) != 0 || p[f.size()] != '/') return {};
    return p.substr(f.size() + 1);
}

}  // namespace

std::wstring OthersPlugin::archiveExtension() const {
    const std::string pdl = uiHost().GetModel()->GetOption("OutputPDL").text();
    if (pdl == "PS") return L".cfp";
    if (pdl == "PCLXL") return L".cfu";
    if (pdl == "XPS") return L".cfv";
    return {};
}

void OthersPlugin::showMessage(const std::wstring& text, const std::wstring& caption) {
    SmartPtr<Quil::XUL::MessageBox> box(new Quil::XUL::MessageBox(
        uiHost().getToolkit(), gui ? gui->getRootElement() : nullptr, text, caption, 0, 0));
    box->realize();
}

void OthersPlugin::OnExportClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    SmartPtr<Quil::XUL::SaveDialog> dialog(
        new Quil::XUL::SaveDialog(host.getToolkit(), gui ? gui->getRootElement() : nullptr));
    dialog->setTitle(host.getToolkit()->localize(L"$IDS_DLG_EXPORT;"));
    if (const std::wstring ext = archiveExtension(); !ext.empty()) dialog->setFilter(L"(*" + ext + L"),*" + ext);
    dialog->show();
    const Quil::File location(dialog->getLocation());
    if (location.isEmpty() || !ConfirmOverwrite(location)) return;

    Quil::Properties& store = host.GetModel()->GetSettings();
    const Quil::File userFolder(configText("quillnest.user.path"));
    SmartPtr<Quil::BackingStore> snapshot(new Quil::BackingStore());
    store.save(*snapshot);
    store.lock();

    // Whatever happens from here on, the temporary files go and the store
    // gets back every entry it had. A step that fails (papers that do not fit
    // "papers.hex", a settings file that cannot be written, an archive that
    // cannot be saved) writes no archive, and the user is told: a failed
    // export must not pass for a saved one. The archive is saved beside its
    // place and moved there whole, so what was there stays on a failure.
    bool failed = false;
    try {
        std::vector<std::string> leftOut;
        for (const auto& e : store)
            if (isOneOf(e.key, kImageQualitySettings) || isSecret(e.key)) leftOut.push_back(e.key);
        for (const auto& key : leftOut) store.remove(key);

        host.settingsExporting.emit(ImportExportEventArg(location.getWidePath()));
        profileBox.GetProfileIO().Save(kSettingsFile);

        Quil::Services::Archive archive(location);
        archive.add(userFolder, userFolder);
        for (std::string_view name : kMachineFiles) archive.remove(name);
        archive.exclude("Cache");
        // An archive chosen inside the user folder does not hold itself.
        if (const std::string self = entryNameIn(userFolder, location); !self.empty()) archive.remove(self);
        leaveOutSecrets(archive, userFolder);
        archive.save();
    } catch (...) {
        failed = true;
    }
    // Only the files the export wrote: a folder of those names is the user's.
    for (const Quil::File& written :
         {userFolder / (configText("quillnest.prefix") + kSettingsFile), userFolder / kPapersFile})
        if (written.isFile()) written.remove();
    store.resume();
    store.load(*snapshot);
    if (failed) showMessage(L"An unexpected error has occurred.", L"Unexpected Error");
}

bool OthersPlugin::ConfirmOverwrite(Quil::File file) {
    overwriteConfirmed = false;
    if (!file.exists()) {
        overwriteConfirmed = true;
        return true;
    }
    SmartPtr<Quil::XUL::GUI> dialog = gui ? gui->openDialog(kOverwritePage) : nullptr;
    SmartPtr<Quil::XUL::SubDialog> root = dialog ? SmartPtr<Quil::XUL::SubDialog>(dialog->getRootElement()) : nullptr;
    // Without its question an existing file is never replaced.
    if (!root) return false;
    overwriteConfirmed = false;
    root->accepted.connect(this, &OthersPlugin::OnOverwriteConfirmed);
    root->cancelled.connect(this, &OthersPlugin::OnOverwriteDeclined);
    dialog->show();
    return overwriteConfirmed;
}

void OthersPlugin::OnOverwriteConfirmed(Quil::XUL::SubDialogEventArg&) { overwriteConfirmed = true; }

void OthersPlugin::OnOverwriteDeclined(Quil::XUL::SubDialogEventArg&) { overwriteConfirmed = false; }

void OthersPlugin::OnSettingsExporting(ImportExportEventArg) {
    SmartPtr<Quil::BackingStore> store(new Quil::BackingStore());
    if (!formsList) formsList = CreateFormsListData(uiHost());
    store->write(formsList->ToHex());
    store->seek(0);
    store->save(Quil::File(configText("quillnest.user.path") + "\\" + kPapersFile));
}
