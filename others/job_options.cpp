#include <string>

#include "others/others_plugin.h"
#include "quil/xul/list_data.h"

void OthersPlugin::OnOptionCheckBoxToggled(Quil::EventArg<Quil::XUL::Toggle>) {}

void OthersPlugin::OnCheckOptionChanged(ModelSelectionChange&) {}

void OthersPlugin::OnComboBoxChanged(Quil::EventArg<Quil::XUL::ComboBox>) {}

void OthersPlugin::OnListOptionChanged(ModelSelectionChange&) {}

void OthersPlugin::OnDefMenuSettingsChanged(ModelSelectionChange&) {}

void OthersPlugin::OnLetterHeadEnableChanged(ModelEnableChange&) {}

void OthersPlugin::OnNoPrintBlankPagesEnableChanged(ModelEnableChange&) {}

void OthersPlugin::OnResolutionChanged(ModelSelectionChange&) {}

void OthersPlugin::OnFastPrintToggled(Quil::EventArg<Quil::XUL::Toggle>) {}

void OthersPlugin::OnResolutionEnableChanged(ModelEnableChange&) {}

void OthersPlugin::PopulateDefMenuSettings() {
    namespace XUL = Quil::XUL;
    UIHost& host = uiHost();
    // The list offers the tabs of the whole preferences, so it is read from
    // the host's main document rather than this tab's.
    Quil::SmartPtr<XUL::GUI> mainGui = host.getGUI();
    Quil::SmartPtr<XUL::TabPanel> panel = mainGui ? Quil::SmartPtr<XUL::TabPanel>(mainGui->getRootElement()) : nullptr;
    const std::wstring current = host.GetModel()->GetOption("DefMenuSettings").wtext();

    bool offered = false;
    if (panel) {
        Quil::SmartPtr<XUL::ComboBox> list(mainGui->findControl(L"cmb_DefMenSet"));
        Quil::SmartPtr<XUL::DefaultListData> data = list ? Quil::SmartPtr<XUL::DefaultListData>(list->getData()) : nullptr;
        if (data) {
            for (const auto& page : panel->getPages()) {
                const std::wstring value = L"cmb_DefMenSet_" + page->getId();
                data->pushBack(page->getLabel(), value);
                if (value == current) offered = true;
            }
        }
    }
    if (!offered) host.ApplyTransition(Quil::State::Transition("DefMenuSettings", "cmb_DefMenSet_tab_basic"), false, true);
}
