#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/apply_forms.h"
#include "others/custom_paper_list.h"
#include "others/others_plugin.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/exception.h"
#include "quil/services/archive.h"
#include "quil/services/backing_store.h"
#include "quil/services/file.h"
#include "quil/services/printer.h"
#include "quil/strings.h"
#include "quil/xul/dialogs.h"
#include "quil/xul/toolkit.h"

namespace {

using Quil::SmartPtr;

const wchar_t kConfirmPage[] = L"chrome://base/content/dlg_confirmImport.xul";
const char kSettingsFile[] = "conf_export.xml";
const char kPapersFile[] = "papers.hex";
// The exporting side never writes more than 8191 characters.
constexpr std::size_t kMaxPapersBytes = 8192;

}  // namespace

void OthersPlugin::OnImportClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    const auto importError = [this] { showMessage(L"$IDS_IMPORT_ERROR_DIALOG;", L"$IDS_IMPORT_ERROR_CAPTION;"); };
    try {
        SmartPtr<Quil::XUL::LoadDialog> dialog(
            new Quil::XUL::LoadDialog(host.getToolkit(), gui ? gui->getRootElement() : nullptr));
        dialog->setTitle(host.getToolkit()->localize(L"$IDS_DLG_IMPORT;"));
        const std::wstring expected = archiveExtension();
        if (!expected.empty()) dialog->setFilter(L"(*" + expected + L"),*" + expected);
        dialog->show();
        importPath = dialog->getLocation();
        if (!importPath.empty()) {
            const std::size_t dot = importPath.rfind(L'.');
            // The comparison is exact and includes the dot: with ".cfp" expected, "a.b.cfp" passes
            // and "a.CFP" does not. Without an expected extension, any path containing a dot
            // passes.
            if (dot == std::wstring::npos || (!expected.empty() && importPath.substr(dot) != expected)) {
                importError();
            } else if (SmartPtr<Quil::XUL::GUI> main = host.getGUI()) {
                if (SmartPtr<Quil::XUL::GUI> confirm = main->openDialog(kConfirmPage)) {
                    SmartPtr<Quil::XUL::SubDialog> root(confirm->getRootElement());
                    Quil::Services::Archive archive{Quil::File(importPath)};
                    archive.load();
                    if (root) root->accepted.connect(this, &OthersPlugin::ImportSettingsArchive);
                    // Checked before the question appears, so nobody confirms an archive that
                    // lacks its settings. The throw ends in the catch below, which shows the
                    // import error.
                    if (!archive.exists(configText("quillnest.prefix") + kSettingsFile))
                        throw Quil::Exception("Invalid import file");
                    confirm->show();
                }
            }
        }
    } catch (...) {
        importError();
    }
    // Cleared only after show() has returned, since ImportSettingsArchive reads the path during
    // that call.
    importPath.clear();
}

namespace {

// What an import may change, taken before it changes anything, so that a
// failure at any later step puts it back: the user folder's files that the
// archive replaces or adds (and the folders it adds), "papers.hex", and the
// printer's custom papers.
class ImportUndo {
public:
    ImportUndo(const Quil::File& folder, const std::vector<std::string>& entries, Quil::PrinterKey printer)
        : printer_(std::move(printer)), forms_(GetCustomPapers(printer_)) {
        keep(folder, false);
        keep(folder / kPapersFile, true);
        for (const std::string& entry : entries) {
            const bool isFolder = !entry.empty() && entry.back() == '/';
            const std::string name = isFolder ? entry.substr(0, entry.size() - 1) : entry;
            // Every folder above the entry, then the entry itself.
            for (std::size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1))
                keep(folder / name.substr(0, at), false);
            keep(folder / name, !isFolder);
        }
    }

    // Best effort, never raising: each step is tried whatever the others did.
    void restore(UIHost& host) const noexcept {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            try {
                if (it->bytes) {
                    it->file.write(*it->bytes);
                } else if (it->file.isFile()) {
                    it->file.remove();
                }
            } catch (...) {
            }
        }
        // Deepest first, and only while empty: a folder is never taken with
        // what it holds.
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) it->remove();
        try {
            // The printer's papers as they were, from what it holds now.
            FormsListData back(host.getToolkit(), forms_);
            back.appliedForms = GetCustomPapers(printer_);
            ApplyForms(back, printer_);
        } catch (...) {
        }
    }

private:
    struct Saved {
        Quil::File file;
        std::optional<std::string> bytes;  // none: it was not there
    };
    void keep(const Quil::File& file, bool isFile) {
        if (!seen_.insert(file.getPath()).second) return;
        if (!isFile) {
            if (!file.exists()) madeFolders_.push_back(file);
        } else if (file.isFile()) {
            // A file too large to keep aside is not replaced: the import is
            // refused before anything moved.
            files_.push_back({file, file.read()});
        } else if (!file.exists()) {
            files_.push_back({file, std::nullopt});
        }
    }

    Quil::PrinterKey printer_;
    std::vector<Form> forms_;
    std::vector<Saved> files_;
    std::vector<Quil::File> madeFolders_;
    std::set<std::string> seen_;
};

}  // namespace

void OthersPlugin::ImportSettingsArchive(Quil::XUL::SubDialogEventArg&) {
    UIHost& host = uiHost();
    const Quil::File userFolder(configText("quillnest.user.path"));
    const std::string settingsName = configText("quillnest.prefix") + kSettingsFile;
    const SmartPtr<FormsListData> listBefore = formsList;
    std::optional<ImportUndo> undo;
    try {
        Quil::Services::Archive archive{Quil::File(importPath)};
        archive.load();
        if (!archive.exists(settingsName)) throw Quil::Exception("Invalid import file");
        // What the archive brings is read before anything moves in: the
        // settings file and the paper list must both read.
        (void)Quil::Services::readPropertiesXml(archive.read(settingsName, Quil::File::kReadLimit), settingsName);
        if (archive.exists(std::string_view(kPapersFile))) {
            const std::string papers = archive.read(kPapersFile, kMaxPapersBytes);
            (void)PapersWithinLimits(host, papers.data(), papers.size());
        }
        // "papers.hex" is the paper list, a file: entries under that name
        // would leave a folder in its place, spoiling every later import.
        const std::vector<std::string> entries = archive.entries();
        const std::string papersFolder = std::string(kPapersFile) + "/";
        for (const std::string& entry : entries)
            if (entry.starts_with(papersFolder)) throw Quil::Exception("Invalid import file");
        undo.emplace(userFolder, entries, Quil::PrinterKey(Quil::widen(configText("quillnest.printer.name"))));
        // "papers.hex" is there only while an export or an import runs: one
        // left from elsewhere is not this archive's list.
        if (const Quil::File stale = userFolder / kPapersFile; !archive.exists(std::string_view(kPapersFile)))
            if (stale.isFile()) stale.remove();
        archive.extract(userFolder);
        host.settingsImported.emit(ImportExportEventArg(importPath));
        profileBox.GetProfileIO().Load(kSettingsFile);
    } catch (...) {
        // The user ends where the import began, never between two states.
        if (undo) undo->restore(host);
        formsList = listBefore;
        showMessage(L"An unexpected error has occurred.", L"Unexpected Error");
    }
}

void OthersPlugin::OnSettingsImported(ImportExportEventArg) {
    const Quil::File papers(configText("quillnest.user.path") + "\\" + kPapersFile);
    if (!papers.isFile()) return;
    SmartPtr<Quil::BackingStore> store(new Quil::BackingStore());
    store->load(papers);
    store->seek(0);
    std::vector<char> bytes(kMaxPapersBytes);
    // Only what was read is parsed: a short or damaged file cannot make the
    // reader run past it. Imported papers meet the model's limits as
    // exported ones do.
    const std::size_t read = store->read(bytes.data(), bytes.size());
    const std::string within = PapersWithinLimits(uiHost(), bytes.data(), read);
    // A list of its own: the tab's list changes only once the papers read.
    const SmartPtr<FormsListData> list(
        new FormsListData(uiHost().getToolkit(), formsList ? formsList->appliedForms : std::vector<Form>()));
    const Quil::PrinterKey printer(Quil::widen(configText("quillnest.printer.name")));
    list->FromHex(within.data(), within.size());
    formsList = list;
    ApplyForms(*formsList, printer);
    papers.remove();
}
