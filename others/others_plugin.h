#pragma once
// The Others tab plugin: job options, nickname and department code, LDAP and
// SNMP, ID print, version information, the device link, settings export and
// import, restore of all defaults, and the print-time prompts.
#include <map>
#include <string>

#include "forms/forms_list_data.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/left_box.h"
#include "sdk/profile_box.h"
#include "sdk/ui_plugin.h"

class OthersPlugin : public UIPlugin {
public:
    using ControlMap = std::map<std::string, Quil::SmartPtr<Quil::XUL::Visible>>;

    OthersPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                 Quil::SmartPtr<Quil::RefCount> store);
    ~OthersPlugin() override;

    // UIPlugin
    void Hook0() override;
    void Hook1() override;
    void AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> attached) override;
    std::string GetName() const override;

    Quil::SmartPtr<Quil::XUL::GUI> gui;
    ControlMap comboBoxes;
    ControlMap checkBoxes;
    ControlMap buttons;
    ControlMap textBoxes;
    ControlMap snmpControls;
    ControlMap links;
    Quil::SmartPtr<Quil::XUL::Button> importButton;
    Quil::SmartPtr<Quil::XUL::Button> exportButton;
    Quil::SmartPtr<Quil::XUL::Button> customPaperButton;
    Quil::SmartPtr<Quil::XUL::Button> snmpSettingsButton;
    std::wstring importPath;
    Quil::SmartPtr<Quil::XUL::GUI> idPrintDialog;
    CommonLeftBox leftBox;
    CommonProfileBox profileBox;
    Quil::SmartPtr<FormsListData> formsList;
    bool restoreConfirmed = false;
    bool overwriteConfirmed = false;
    bool canAdminister = false;
};
