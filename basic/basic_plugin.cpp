/*
 * Sets the plugin up and lets the "UIMode" entry of the host's configuration decide which work
 * follows once the GUI has loaded. AttachGUI stores the GUI and connects a slot; the controls and
 * the prompt wait for the loaded signal.
 */
#include "basic/basic_plugin.h"

#include "quil/exception.h"
#include "sdk/private_print.h"

BasicPlugin::BasicPlugin(Quil::Host* host, const std::string& /*name*/, const Quil::Properties& dictionary,
                         Quil::SmartPtr<Quil::RefCount> store)
    : UIPlugin(host, dictionary, std::move(store)), PTPlugin(host), pluginId("basic") {}

BasicPlugin::~BasicPlugin() = default;

void BasicPlugin::Hook0() {}
void BasicPlugin::Hook1() {}

// The cast is to a reference, so a host that is not a UIHost throws std::bad_cast here instead of
// yielding a null pointer.
UIHost& BasicPlugin::uiHost() const { return dynamic_cast<UIHost&>(getHost()); }

void BasicPlugin::AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> attached) {
    gui = attached;
    const Quil::Property* modeEntry = uiHost().getConfig().find("UIMode");
    const std::string mode = modeEntry ? modeEntry->text() : std::string();
    // An empty GUI is an error just in the three modes that connect to it; in other modes it is
    // stored and left alone.
    if (!gui && (mode == "DocProp" || mode == "PDC" || mode == "PrePrint"))
        throw Quil::Exception("the Basic tab was attached without a GUI");
    if (mode == "DocProp" || mode == "PDC") {
        gui->addOverlay(L"chrome://base/content/main.xul");
        gui->addOverlay(L"chrome://base/content/tab_basic.xul");
        gui->loaded.connect(this, &BasicPlugin::OnGUILoaded);
    }
    if (mode == "PrePrint") {
        if (uiHost().GetModel()->GetOption("CancelJob").text() == "True") return;
        gui->loaded.connect(this, &BasicPlugin::OnPrePrintGUILoaded);
    }
}

bool BasicPlugin::privateJobWithoutPassword() const {
    auto model = uiHost().GetModel();
    return model->GetOption("PrintJob").text() == "Private" && model->GetOption("PrivatePrintPassword").text().empty();
}

bool BasicPlugin::CheckPrePrintPopups() { return privateJobWithoutPassword(); }

std::string BasicPlugin::GetName() const { return "basic"; }

Quil::PluginId& BasicPlugin::GetPluginNameObject() { return pluginId; }

const Quil::PluginId& BasicPlugin::GetPluginNameObject() const { return pluginId; }

void BasicPlugin::OnPrePrintGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    if (model->GetOption("CancelJob").toBool()) return;
    // The profile box comes before the password prompt because it can cancel the job, and a
    // cancelled job must not ask for a password.
    profileBox.Attach(host, gui, L"");
    if (profileBox.IsJobCancelled()) {
        // Recorded in the model's settings as well, where the "CancelJob" checks look for it.
        model->GetSettings()["CancelJob"] = true;
        return;
    }
    if (privateJobWithoutPassword()) {
        DlgPrivatePrint dialog(&host, loadedGui);
        dialog.DoModal();
    }
}

