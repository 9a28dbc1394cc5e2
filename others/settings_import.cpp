/*
 * Replaces the user's settings with those from an archive the user picks. The click handler checks
 * the archive before it asks for confirmation, and the accepted signal starts the import while
 * that dialog is showing. The two share the chosen path through importPath. A paper list found in
 * the user folder afterwards is applied to the printer and then deleted.
 */
#include <string>
#include <utility>
#include <vector>

#include "forms/apply_forms.h"
#include "others/others_plugin.h"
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
// Must match the name the export uses. Inside the archive it has the quillnest.prefix text in
// front, while the profile reader is given the bare name.
const char kSettingsFile[] = "conf_export.xml";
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

void OthersPlugin::ImportSettingsArchive(Quil::XUL::SubDialogEventArg&) {
    UIHost& host = uiHost();
    try {
        Quil::Services::Archive archive{Quil::File(importPath)};
        archive.load();
        if (!archive.exists(configText("quillnest.prefix") + kSettingsFile)) throw Quil::Exception("Invalid import file");
        // The archive unpacks whole or not at all: the user folder never
        // holds a mix of old and imported files.
        archive.extract(Quil::File(configText("quillnest.user.path")));
        // OnSettingsImported looks for papers.hex in the user folder, so the archive must be
        // unpacked before this signal.
        host.settingsImported.emit(ImportExportEventArg(importPath));
        profileBox.GetProfileIO().Load(kSettingsFile);
    } catch (...) {
        showMessage(L"An unexpected error has occurred.", L"Unexpected Error");
    }
}

void OthersPlugin::OnSettingsImported(ImportExportEventArg) {
    const Quil::File papers(configText("quillnest.user.path") + "\\papers.hex");
    // An import without a paper list leaves the printer's forms as they are.
    if (!papers.exists()) return;
    SmartPtr<Quil::BackingStore> store(new Quil::BackingStore());
    store->load(papers);
    store->seek(0);
    // A file of 300 bytes gives a count of 300; from a longer one, at most 8192 bytes are taken.
    std::vector<char> bytes(kMaxPapersBytes);
    // Only what was read is parsed: a short or damaged file cannot make the
    // reader run past it.
    const std::size_t read = store->read(bytes.data(), bytes.size());
    if (!formsList) formsList = SmartPtr<FormsListData>(new FormsListData(uiHost().getToolkit(), {}));
    const Quil::PrinterKey printer(Quil::widen(configText("quillnest.printer.name")));
    formsList->FromHex(bytes.data(), read);
    ApplyForms(*formsList, printer);
    // Left in place, the list would be applied again by a later import that brings none.
    papers.remove();
}
