#include <string>

#include "others/dlg_invalid_dept_code.h"
#include "others/dlg_ldap_servers_list.h"
#include "others/others_plugin.h"
#include "quil/exception.h"
#include "quil/services/coders.h"
#include "quil/strings.h"
#include "sdk/device.h"

namespace {

using Quil::SmartPtr;

// Settings that allow characters beyond ASCII in passwords may hold the
// stored code from the wide coder; the code written after a prompt is
// narrow text of ASCII characters only, and is coded with the narrow coder.
bool wideCoder(const Model& m) {
    return m.GetOption("XMLCustomisation").text() == "true" && m.GetOption("ExtendCharsforPassword").text() == "True";
}

// The stored code in plain text. A value that is not coded (a ticket may
// bring a plain "DepartmentCodeEx") counts as no stored code.
std::string decodeStoredCode(const Model& m) {
    const std::string stored = m.GetOption("DepartmentCodeEx").text();
    try {
        return wideCoder(m) ? Quil::narrow(Quil::DecodePasswordWide(stored)) : Quil::DecodePassword(stored);
    } catch (const Quil::Exception&) {
        return std::string();
    }
}

// Whether the device enforces department codes and rejects the one the
// settings hold. Without a device there is nothing that could reject it.
bool deviceRejectsStoredCode(UIHost& host, const Model& m) {
    SmartPtr<Device> device = host.GetDevice();
    if (!device) return false;
    device->EnableQueries(true);

    std::wstring authentication = L"Off";
    const std::wstring modelName =
        m.GetOption("kR3Model").text() == "True" ? std::wstring(L"Universal") : m.GetOption("ModelSelection").wtext();
    std::wstring deviceModel;
    if (GetDeviceModel(*device, deviceModel)) GetUserAuthenticationType(*device, authentication, modelName, deviceModel);
    // A user who logs in at the device needs no department code.
    if (authentication != L"Off") return false;
    if (device->GetDepartmentCodeSetting() != 1) return false;

    std::string code = decodeStoredCode(m);
    if (code.empty() || code == "-1") code = m.GetOption("DepartmentCode").text();
    const bool accepted = device->VerifyDepartmentCode(code);
    if (m.GetOption("UserAuthenticationType").text() != "Off") return false;
    int authenticationEnabled = 0;
    device->SnmpGet("OID_vlumUserAuthenticationEnabled", authenticationEnabled);
    return !accepted;
}

// A prompt that cannot be shown cancels the job as its cancel button would.
void cancelJob(UIHost& host) { host.ApplyTransition(Quil::State::Transition("CancelJob", "True"), false, true); }

}  // namespace

bool OthersPlugin::CheckPrePrintPopups() {
    UIHost& host = uiHost();
    Quil::Properties& config = host.getConfig();
    SmartPtr<Model> model = host.GetModel();
    const Model& m = *model;
    config["PopupDeptCode"] = false;
    config["PopupLDAPServersList"] = false;

    std::string snmpMode = m.GetOption("JobSNMPCommunication").text();
    if (m.GetOption("XMLCustomisation").text() == "true") {
        const std::string explicitMode = m.GetOption("ExplicitXMLJobSNMPCommunication").text();
        if (!explicitMode.empty()) snmpMode = explicitMode;
    }
    bool deptCodePrompt = false;
    if (IsSnmpAllowed(config) && snmpMode == "SNMPCommunication") deptCodePrompt = deviceRejectsStoredCode(host, m);
    if (deptCodePrompt) config["PopupDeptCode"] = true;

    const std::wstring authentication = m.GetOption("UserAuthenticationType").wtext();
    const std::wstring names = m.GetOption("LDAPServerNames").wtext();
    const Quil::Properties customisation = host.GetCustomisation();
    const Quil::Property* customModel = customisation.find("ModelSelection");
    const std::wstring chosen = m.GetOption("LDAP").wtext();
    // A server cannot stay chosen from a list that is gone.
    if (names.empty() && !chosen.empty())
        host.ApplyTransition(Quil::State::Transition("LDAP", Quil::Property(std::wstring())), false, true);
    const bool ldapPrompt = authentication == L"LDAP" && !names.empty() &&
                            !(customModel && customModel->wtext() == L"Universal") &&
                            m.GetOption("kR3Model").text() != "True" &&
                            (chosen.empty() || !IsListedLdapServer(names, chosen));
    if (ldapPrompt) config["PopupLDAPServersList"] = true;

    return deptCodePrompt || ldapPrompt;
}

bool OthersPlugin::IsDeptCodePopupNeeded() {
    UIHost& host = uiHost();
    if (!configFlag("PopupDeptCode")) return false;
    if (host.GetModel()->GetOption("Color").text() != "Black-White") return true;
    SmartPtr<Device> device = host.GetDevice();
    if (device) {
        device->EnableQueries(true);
        if (device->GetDepartmentCodeMode() != 3) return true;
    }
    // Monochrome jobs need no code on this device (or no device asks for one).
    host.getConfig()["PopupDeptCode"] = false;
    return false;
}

void OthersPlugin::RunDeptCodePopup(Quil::SmartPtr<Quil::XUL::GUI>) {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    if (model->GetOption("CancelJob").toBool()) return;
    if (!IsDeptCodePopupNeeded()) return;
    // Without a device no code could be verified.
    if (!host.GetDevice()) return;

    bool encryption = false;
    for (;;) {
        bool shown = false;
        {
            DlgInvalidDeptCode dialog(&host, gui);
            dialog.DoModal();
            shown = dialog.GetDialogGUI() != nullptr;
        }
        if (model->GetOption("CancelJob").toBool()) return;
        // A prompt that cannot be shown can never give an accepted code; the
        // job would only be rejected, so it is cancelled as if the user had.
        if (!shown) {
            cancelJob(host);
            return;
        }
        const std::string code = model->GetOption("DepartmentCode").text();
        SmartPtr<Device> device = host.GetDevice();
        if (!device) return;
        if (device->VerifyDepartmentCode(code)) {
            device = host.GetDevice();
            if (!device) return;
            encryption = device->IsEncryptionEnabled();
            break;
        }
    }

    model->GetSettings()["EncryptionEnabled"] = encryption;
    if (!encryption) return;
    const std::string code = model->GetOption("DepartmentCode").text();
    const Quil::Property stored =
        code.empty() || code == "-1" ? Quil::Property(std::wstring()) : Quil::Property(Quil::EncodePassword(code));
    host.ApplyTransition(Quil::State::Transition("DepartmentCodeEx", stored), false, true);
}

void OthersPlugin::RunLdapServerPopup(Quil::SmartPtr<Quil::XUL::GUI>) {
    UIHost& host = uiHost();
    if (host.GetModel()->GetOption("CancelJob").toBool()) return;
    if (!configFlag("PopupLDAPServersList")) return;
    DlgLdapServersList dialog(&host, gui);
    dialog.DoModal();
    // As for the department code: without its prompt no server can be
    // chosen, and the job is not sent without one.
    if (!dialog.GetDialogGUI()) cancelJob(host);
}
