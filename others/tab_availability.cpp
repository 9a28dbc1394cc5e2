#include "others/others_plugin.h"
#include "core/controls.h"
#include "sdk/device.h"
#include "sdk/rights.h"
#include "quil/strings.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

void setEnabledIfPresent(const SmartPtr<XUL::Button>& button, bool enabled) {
    if (button) button->setEnabled(enabled);
}

}  // namespace

void OthersPlugin::OnVisible(Quil::RawPtr<Quil::XUL::Visible>) {
    UIHost& host = uiHost();
    // The printer-wide buttons follow the user's rights each time the tab
    // comes into view: rights may have changed while the preferences were open.
    canAdminister = CheckAdminRights(SmartPtr<XUL::Visible>(importButton), false);
    const bool manages =
        canAdminister && CanManagePrinter(Quil::widen(configText("quillnest.printer.name")));
    for (const auto* button : {&importButton, &exportButton, &customPaperButton}) setEnabledIfPresent(*button, manages);
    if (!manages && configText("UIMode") != "PDC") {
        if (auto snmp = mapped<XUL::Button>(snmpControls, "but_othSnmpSet")) snmp->disable();
    }
    SmartPtr<Model> model = host.GetModel();
    if (model->GetOption("ModelSelection") == "Universal" && model->GetOption("ModelNumber") != "KRV")
        setEnabledIfPresent(customPaperButton, false);
}

void OthersPlugin::OnTabSelected(Quil::EventArg<Quil::XUL::TabPanel>) {
    SmartPtr<XUL::TabPanel> panel = gui ? SmartPtr<XUL::TabPanel>(gui->getRootElement()) : nullptr;
    if (!panel) return;
    const int index = panel->getSelectedIndex();
    if (index < 0) return;
    SmartPtr<XUL::TabPage> page = panel->getPage(static_cast<std::size_t>(index));
    if (page && page->getId() == L"tab_others") tabSelected();
}

void OthersPlugin::OnDeckVistaLinkOptionChanged(ModelSelectionChange& e) {
    SmartPtr<XUL::Label> link = FindControl<XUL::Label>(gui, L"txtlnk_DeckVis");
    if (!link) return;
    if (e.newOption == "False") {
        link->disable();
        return;
    }
    // Without a device nothing is known of how it is reached: the link stays.
    if (SmartPtr<Device> device = uiHost().GetDevice()) link->setEnabled(device->IsNetworkDevice(false));
}
