// The Basic tab's side of tab paper: the requests for the tab paper dialog,
// and keeping its store in step with profiles and defaults.
#include <string>

#include "basic/basic_plugin.h"
#include "core/list_choice.h"
#include "quil/peer.h"
#include "quil/strings.h"

namespace {

// These two names are also the sections of the dialog's store.
bool isTabSize(const std::string& size) { return size == "A4Tab" || size == "LetterTab"; }

bool isDrawer(const std::string& source) {
    return source == "Drawer1" || source == "Drawer2" || source == "Drawer3" || source == "Drawer4";
}

}  // namespace

// The size comes from the event's own choice, not from the model.
void BasicPlugin::OnPrintPaperSizeTabCheck(Quil::EventArg<Quil::XUL::ComboBox> e) {
    if (isTabSize(Quil::narrow(ChosenValue(e)))) PostTabPaperRequest();
}

void BasicPlugin::OnPaperSourceTabPaperCheck(ModelSelectionChange& e) {
    auto model = uiHost().GetModel();
    const std::string modelSelection = model->GetOption("ModelSelection").text();
    if (modelSelection != "Universal" && modelSelection != "EX-CORVINA") return;
    const std::string source = e.newOption.text();
    if (!isDrawer(source)) return;
    if (isTabSize(model->GetOption(source + "_PaperSize").text())) PostTabPaperRequest();
}

void BasicPlugin::PostTabPaperRequest() {
    // Deferred, so that the dialog opens once the choice that asked for it
    // has been applied in full.
    if (!paperType || !paperType->isRealized()) return;
    Quil::XUL::Peer::postEvent(paperType->getPeer(), &tabPaperRequested,
                               Quil::EventArg<Quil::XUL::Visible>(Quil::SmartPtr<Quil::XUL::Visible>(paperType)));
}

void BasicPlugin::OnTabPaperRequested(Quil::EventArg<Quil::XUL::Visible>) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    std::string size = model->GetOption("PrintPaperSize").text();
    if (!isTabSize(size)) {
        // A drawer of tab paper chosen under another output size asks for
        // its own tab size; with no tab size left by now there is nothing
        // to ask, and a section of another size would hold no stock.
        const std::string source = model->GetOption("PaperSource").text();
        size = isDrawer(source) ? model->GetOption(source + "_PaperSize").text() : std::string();
        if (!isTabSize(size)) return;
    }
    if (!tabPaperDialog) tabPaperDialog = Quil::makeObject<TabPaperDialog>(&host, gui, false, 1);
    tabPaperDialog->Show(size);
}

void BasicPlugin::OnLoadProfile(LoadProfileEventArg e) {
    if (!e.loaded) return;
    UIHost& host = uiHost();
    const std::string size = host.GetModel()->GetOption("PrintPaperSize").text();
    if (!isTabSize(size)) return;
    if (!tabPaperDialog) tabPaperDialog = Quil::makeObject<TabPaperDialog>(&host, gui, false, 1);
    // The copy comes after the dialog object exists, because its constructor fills the store and
    // would otherwise overwrite the profile's values.
    tabPaperDialog->CopyModelToStore(size);
}

void BasicPlugin::OnSetDefaults(SetDefaultsEventArg e) {
    // Cleared on every defaults restore, even one that leaves the paper size out.
    colorRenderMode.clear();
    if (!e.contains("PrintPaperSize")) return;
    if (!tabPaperDialog) {
        // The constructor loads the defaults itself when reset is true, so LoadStore is called
        // only on a dialog that already exists.
        tabPaperDialog = Quil::makeObject<TabPaperDialog>(&uiHost(), gui, true, 1);
    } else {
        tabPaperDialog->LoadStore(true);
    }
}

void BasicPlugin::ForgetTabPaperStore() {
    // The import unpacked its own store file over the one this store was
    // read from: held on, it would show the old stock and be written over
    // the imported file at the next tab change. The next need reads anew.
    tabPaperDialog = nullptr;
}
