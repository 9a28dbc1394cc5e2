#include <string>

#include "core/controls.h"
#include "others/others_plugin.h"
#include "quil/services/tokenize.h"
#include "quil/xul/list_data.h"
#include "sdk/network_settings.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// A key that is absent and a key with empty text both come back as an empty string, so callers can
// compare the result without a null check.
std::wstring customisationText(const Quil::Properties& customisation, const char* key) {
    const Quil::Property* entry = customisation.find(key);
    return entry ? entry->wtext() : std::wstring();
}

}  // namespace

void OthersPlugin::OnSnmpCommunicationToggled(Quil::EventArg<Quil::XUL::Toggle> e) {
    if (!e.sender) return;
    // The user's choice outlasts a change of customisation: the explicit
    // settings take it too.
    const Quil::Property value(e.sender->isChecked() ? "SNMPCommunication" : "None");
    // One transition carries the value for the job option and both explicit options.
    // ApplySnmpDefault reads the explicit ones back: the XML one when XMLCustomisation is "true",
    // the other when it is "false".
    Quil::State::Transition t("JobSNMPCommunication", value);
    t.assign("ExplicitJobSNMPCommunication", value);
    t.assign("ExplicitXMLJobSNMPCommunication", value);
    uiHost().ApplyTransition(t, false, true);
}

void OthersPlugin::OnJobSnmpCommunicationChanged(ModelSelectionChange& e) {
    // Any option other than "SNMPCommunication", "None" included, clears the box.
    if (auto box = mapped<XUL::Toggle>(snmpControls, "ePTKWJobSNMPCommunication"))
        box->setChecked(e.newOption == "SNMPCommunication");
}

void OthersPlugin::OnJobSnmpCommunicationEnableChanged(ModelEnableChange& e) {
    if (e.option != "SNMPCommunication") return;
    SmartPtr<XUL::CheckBox> box = FindControl<XUL::CheckBox>(gui, L"ePTKWJobSNMPCommunication");
    if (e.enabled) {
        // The settings button stays as it is: the rights may keep it off.
        if (box) box->enable();
        return;
    }
    if (box) box->disable();
    if (auto button = mapped<XUL::Button>(snmpControls, "but_othSnmpSet")) button->disable();
}

void OthersPlugin::OnSnmpSettingsButton(Quil::EventArg<Quil::XUL::Button>) {
    // The dialog runs while it is being built; it hands nothing back.
    NetworkSettingsDialog dialog(&uiHost(), gui, getStore());
}

void OthersPlugin::ApplyLdapRowRule() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    // The row needs all three conditions: a customisation that is not Universal, kR3Model other
    // than "True", and LDAP as the authentication type. One failing condition is enough to hide
    // it.
    const bool ldapInUse = customisationText(host.GetCustomisation(), "ModelSelection") != L"Universal" &&
                           model->GetOption("kR3Model").text() != "True" &&
                           model->GetOption("UserAuthenticationType").wtext() == L"LDAP";
    SmartPtr<XUL::Visible> row = gui->findControl(L"hbx_LDAP");
    SmartPtr<XUL::ComboBox> servers(gui->findControl(L"LDAP"));
    if (!row || !servers) return;
    comboBoxes["LDAP"] = servers;
    // Choosing no server is expressed as an empty LDAP option; both branches that leave the user
    // without a choice apply it, so that an earlier server does not stay in the state.
    const Quil::State::Transition noServer("LDAP", Quil::Property(std::wstring()));
    if (!ldapInUse) {
        // Without LDAP the whole row disappears, whereas the branch for an empty server list
        // further down leaves its visibility alone and disables the box and its label.
        row->disable();
        row->hide();
        host.ApplyTransition(noServer, false, true);
        return;
    }
    if (!model->GetOption("LDAPServerNames").wtext().empty()) {
        row->enable();
        row->show();
        servers->selectionChanged.connect(this, &OthersPlugin::OnComboBoxChanged);
        return;
    }
    // LDAP without servers to choose from: nothing can be chosen.
    servers->setEnabled(false);
    if (SmartPtr<XUL::Label> label{gui->findControl(L"LDAPServerNamesLabel")}) label->setEnabled(false);
    host.ApplyTransition(noServer, false, true);
}

void OthersPlugin::ApplySnmpDefault() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    const std::string customised = model->GetOption("XMLCustomisation").text();
    const Quil::Properties customisation = host.GetCustomisation();
    // Both the customised flag and the SNMPSupported entry are needed; the entry's presence is
    // checked first because the find below is dereferenced directly.
    if (customised == "true" && customisation.exists("SNMPSupported")) {
        const std::string explicitValue = model->GetOption("ExplicitXMLJobSNMPCommunication").text();
        const bool supported = customisation.find("SNMPSupported")->text() == "True";
        // An explicit choice wins over the customisation: with "None" stored and SNMPSupported
        // "True" the job gets "None". With nothing stored and SNMPSupported not "True", no
        // transition is applied and the current value stands.
        if (!explicitValue.empty()) {
            host.ApplyTransition(Quil::State::Transition("JobSNMPCommunication", explicitValue), false, true);
        } else if (supported) {
            host.ApplyTransition(Quil::State::Transition("JobSNMPCommunication", "SNMPCommunication"), false, true);
        }
    }
    // Compared separately rather than as an else: when XMLCustomisation is neither "true" nor
    // "false", nothing is applied at all.
    if (customised == "false") {
        host.ApplyTransition(
            Quil::State::Transition("JobSNMPCommunication", model->GetOption("ExplicitJobSNMPCommunication")), false,
            true);
    }
}

void OthersPlugin::PopulateLdapServers() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    const std::wstring names = model->GetOption("LDAPServerNames").wtext();
    const std::wstring modelSelection = model->GetOption("ModelSelection").wtext();
    if (model->GetOption("UserAuthenticationType").text() != "LDAP" || names.empty() ||
        modelSelection == L"Universal" || model->GetOption("kR3Model").text() == "True")
        return;
    const std::vector<std::wstring> pieces = Quil::tokenize(names, L"#");
    SmartPtr<XUL::GUI> mainGui = host.getGUI();
    SmartPtr<XUL::ComboBox> servers = FindControl<XUL::ComboBox>(mainGui, L"LDAP");
    SmartPtr<XUL::DefaultListData> data = servers ? SmartPtr<XUL::DefaultListData>(servers->getData()) : nullptr;
    if (!data) return;
    // The current server's item is selected when the option is next announced.
    for (const auto& name : pieces) data->pushBack(name, name);
}
