#include <string>

#include "core/controls.h"
#include "core/list_choice.h"
#include "others/others_plugin.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// The job features whose check box id carries the "ePTKWJob" prefix; every
// other check box is named after its feature.
const char* const kPrefixed[] = {"TonerSave", "NoPrintBlankPages", "LetterHead"};
const std::string kJobPrefix = "ePTKWJob";

// "ePTKWJobTonerSave" gives "TonerSave", while "chk_deptmask" comes back unchanged. An id with the
// prefix that is not covered by kPrefixed keeps it, so a new prefixed box needs an entry there.
std::string featureOfCheckBox(const std::string& id) {
    for (const char* feature : kPrefixed)
        if (id == kJobPrefix + feature) return feature;
    return id;
}

// The reverse of featureOfCheckBox: "LetterHead" gives "ePTKWJobLetterHead", and "IDPrintEnable"
// gives itself.
std::string checkBoxOfFeature(const std::string& feature) {
    for (const char* prefixed : kPrefixed)
        if (feature == prefixed) return kJobPrefix + feature;
    return feature;
}

}  // namespace

void OthersPlugin::OnOptionCheckBoxToggled(Quil::EventArg<Quil::XUL::Toggle> e) {
    if (!e.sender) return;
    const std::string id = Quil::narrow(e.sender->getId());
    const bool checked = e.sender->isChecked();
    // The code is masked before the model hears of it.
    if (id == "chk_deptmask") {
        if (auto box = mapped<XUL::TextBox>(textBoxes, "DepartmentCode")) box->setPasswordMode(checked);
    }
    uiHost().ApplyTransition(Quil::State::Transition(featureOfCheckBox(id), Quil::Property(checked)), false, true);
}

void OthersPlugin::OnCheckOptionChanged(ModelSelectionChange& e) {
    const std::string key = checkBoxOfFeature(e.feature);
    const bool on = e.newOption.toBool();
    if (key == "chk_deptmask") {
        if (auto box = mapped<XUL::TextBox>(textBoxes, "DepartmentCode")) box->setPasswordMode(on);
    }
    if (key == "IDPrintEnable") {
        // The button that opens the ID print settings can be used only while ID print is on.
        if (auto button = mapped<XUL::Button>(buttons, "but_IDPrint")) button->setEnabled(e.newOption == "True");
    }
    // A box that was not recorded during wiring yields null and is passed over.
    if (auto box = mapped<XUL::Toggle>(checkBoxes, key.c_str())) box->setChecked(on);
}

void OthersPlugin::OnComboBoxChanged(Quil::EventArg<Quil::XUL::ComboBox> e) {
    auto data = ListOf(e.sender);
    if (!data || e.index < 0 || static_cast<std::size_t>(e.index) >= data->getCount()) return;
    std::string feature = Quil::narrow(e.sender->getId());
    if (feature == "cmb_DefMenSet") feature = "DefMenuSettings";
    const std::wstring value = data->getItem(static_cast<std::size_t>(e.index)).getValue();
    uiHost().ApplyTransition(Quil::State::Transition(feature, Quil::Property(value)), false, true);
}

void OthersPlugin::OnListOptionChanged(ModelSelectionChange& e) {
    auto data = ListOf(FindControl<XUL::ComboBox>(gui, e.feature));
    if (!data) return;
    const std::wstring wanted = e.newOption.wtext();
    for (std::size_t i = 0; i < data->getCount(); ++i) {
        const auto& item = data->getItem(i);
        if (item.getValue() == wanted && !item.isGreyed()) {
            data->select(i);
            return;
        }
    }
}

void OthersPlugin::OnDefMenuSettingsChanged(ModelSelectionChange& e) {
    auto data = ListOf(FindControl<XUL::ComboBox>(gui, "cmb_DefMenSet"));
    // The list is filled while the page is wired; an empty one offers no
    // tab to fall back to.
    if (!data || data->getCount() == 0) return;
    const std::wstring wanted = e.newOption.wtext();
    for (std::size_t i = 0; i < data->getCount(); ++i) {
        const auto& item = data->getItem(i);
        if (item.getValue() != wanted) continue;
        if (!item.isGreyed()) {
            data->select(i);
            return;
        }
        break;
    }
    // A tab that is not offered: open on the first one. Its announcement
    // brings this handler back to select it.
    uiHost().ApplyTransition(Quil::State::Transition("DefMenuSettings", Quil::Property(data->getItem(0).getValue())),
                             false, true);
}

void OthersPlugin::OnLetterHeadEnableChanged(ModelEnableChange& e) {
    auto box = FindControl<XUL::CheckBox>(gui, "ePTKWJobLetterHead");
    if (!box) return;
    SmartPtr<Model> model = uiHost().GetModel();
    box->setEnabled(model->IsOptionEnabled(e.feature, Quil::Property("False")) &&
                    model->IsOptionEnabled(e.feature, Quil::Property("True")));
}

void OthersPlugin::OnNoPrintBlankPagesEnableChanged(ModelEnableChange& e) {
    if (auto box = FindControl<XUL::CheckBox>(gui, "ePTKWJobNoPrintBlankPages")) box->setEnabled(e.enabled);
}

void OthersPlugin::OnResolutionChanged(ModelSelectionChange& e) {
    if (auto box = FindControl<XUL::CheckBox>(gui, "FastPrint")) box->setChecked(e.newOption == "_300dpi");
}

void OthersPlugin::OnFastPrintToggled(Quil::EventArg<Quil::XUL::Toggle> e) {
    if (!e.sender) return;
    // Clearing the box always chooses "_600dpi", not the resolution that was set before it was
    // checked.
    const char* resolution = e.sender->isChecked() ? "_300dpi" : "_600dpi";
    uiHost().ApplyTransition(Quil::State::Transition("Resolution", Quil::Property(resolution)), false, true);
}

void OthersPlugin::OnResolutionEnableChanged(ModelEnableChange& e) {
    // Fast print is the 300 dpi choice: without it the box is not offered.
    if (e.option != "_300dpi") return;
    if (auto box = FindControl<XUL::CheckBox>(gui, "FastPrint")) box->setVisible(e.enabled);
}

void OthersPlugin::PopulateDefMenuSettings() {
    namespace XUL = Quil::XUL;
    UIHost& host = uiHost();
    // The list offers the tabs of the whole preferences, so it is read from
    // the host's main document rather than this tab's.
    Quil::SmartPtr<XUL::GUI> mainGui = host.getGUI();
    Quil::SmartPtr<XUL::TabPanel> panel = mainGui ? Quil::SmartPtr<XUL::TabPanel>(mainGui->getRootElement()) : nullptr;
    const std::wstring current = host.GetModel()->GetOption("DefMenuSettings").wtext();

    // Stays false when the root is no tab panel or the list is missing, so the Basic tab is
    // written in those cases too.
    bool offered = false;
    if (panel) {
        Quil::SmartPtr<XUL::ComboBox> list(mainGui->findControl(L"cmb_DefMenSet"));
        Quil::SmartPtr<XUL::DefaultListData> data = list ? Quil::SmartPtr<XUL::DefaultListData>(list->getData()) : nullptr;
        if (data) {
            for (const auto& page : panel->getPages()) {
                // The value is the list's id joined to the page's id: page "tab_others" gives
                // "cmb_DefMenSet_tab_others". The option stores this same form, as the Basic tab's
                // value below shows.
                const std::wstring value = L"cmb_DefMenSet_" + page->getId();
                // Items are appended to what the list already holds, so this should run once for
                // each loaded document.
                data->pushBack(page->getLabel(), value);
                if (value == current) offered = true;
            }
        }
    }
    // Comes after the filling, because the change handler selects from the list and returns at
    // once while it is empty.
    if (!offered) host.ApplyTransition(Quil::State::Transition("DefMenuSettings", "cmb_DefMenSet_tab_basic"), false, true);
}
