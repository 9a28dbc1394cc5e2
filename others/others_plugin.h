#pragma once
// The Others tab plugin: job options, nickname and department code, LDAP and
// SNMP, ID print, version information, the device link, settings export and
// import, restore of all defaults, and the print-time prompts.
#include <map>
#include <string>

#include "forms/forms_list_data.h"
#include "quil/event_arg.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/services/file.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/left_box.h"
#include "sdk/profile_box.h"
#include "sdk/ui_host.h"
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
    bool CheckPrePrintPopups() override;
    std::string GetName() const override;

    // --- Tab wiring (others_wiring.cpp) ---
    // Slot of the GUI's loaded signal in "DocProp" and "PDC".
    void OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);

    // --- Print-time prompts (preprint_prompts.cpp) ---
    bool IsDeptCodePopupNeeded();
    // Slots of the GUI's loaded signal in "PrePrint".
    void RunDeptCodePopup(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);
    void RunLdapServerPopup(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);

    // --- Job options, resolution, job retention, default menu (job_options.cpp) ---
    void OnOptionCheckBoxToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnCheckOptionChanged(ModelSelectionChange& e);
    void OnComboBoxChanged(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnListOptionChanged(ModelSelectionChange& e);
    void OnDefMenuSettingsChanged(ModelSelectionChange& e);
    void OnLetterHeadEnableChanged(ModelEnableChange& e);
    void OnNoPrintBlankPagesEnableChanged(ModelEnableChange& e);
    void OnResolutionChanged(ModelSelectionChange& e);
    void OnFastPrintToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnResolutionEnableChanged(ModelEnableChange& e);
    // Lists the main GUI's tab pages in "cmb_DefMenSet"; falls back to the
    // Basic tab when the option names none of them.
    void PopulateDefMenuSettings();

    // --- Nickname and department code (nickname_deptcode.cpp) ---
    void OnNickNameChanged(ModelSelectionChange& e);
    void OnDepartmentCodeChanged(ModelSelectionChange& e);
    void OnNickNameTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnDepartmentCodeTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void FilterDeptCodeText(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnPreAccept(Quil::SmartPtr<Quil::XUL::PreAcceptEventArg> e);

    // --- SNMP and LDAP (snmp_ldap.cpp) ---
    void OnSnmpCommunicationToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnJobSnmpCommunicationChanged(ModelSelectionChange& e);
    void OnJobSnmpCommunicationEnableChanged(ModelEnableChange& e);
    void OnSnmpSettingsButton(Quil::EventArg<Quil::XUL::Button> e);
    // Wiring steps: whether the LDAP row is used, and the job's SNMP setting
    // taken from the customisation or the explicit setting.
    void ApplyLdapRowRule();
    void ApplySnmpDefault();
    // Lists the LDAP servers of the settings in the main GUI's "LDAP".
    void PopulateLdapServers();

    // --- Tab availability and device link state (tab_availability.cpp) ---
    void OnVisible(Quil::RawPtr<Quil::XUL::Visible> page);
    void OnTabSelected(Quil::EventArg<Quil::XUL::TabPanel> e);
    void OnDeckVistaLinkOptionChanged(ModelSelectionChange& e);

    // --- Settings export (settings_export.cpp) ---
    void OnExportClicked(Quil::EventArg<Quil::XUL::Button> e);
    // Asks before an existing file is replaced; true to go on and write.
    bool ConfirmOverwrite(Quil::File file);
    void OnOverwriteConfirmed(Quil::XUL::SubDialogEventArg& e);
    void OnOverwriteDeclined(Quil::XUL::SubDialogEventArg& e);
    void OnSettingsExporting(ImportExportEventArg e);

    // --- Settings import and the custom paper button (settings_import.cpp) ---
    void OnImportClicked(Quil::EventArg<Quil::XUL::Button> e);
    // Slot of the import confirmation's accepted signal.
    void ImportSettingsArchive(Quil::XUL::SubDialogEventArg& e);
    void OnSettingsImported(ImportExportEventArg e);
    void OnCustomPaperSizeClicked(Quil::EventArg<Quil::XUL::Button> e);

    // --- Restore all defaults (restore_defaults.cpp) ---
    // Asks first; a decline ends the button's emission (Quil::SuppressSignal),
    // so that no other tab resets anything either.
    void OnRestoreAllDefaultsClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnRestoreDefaultsConfirmed(Quil::XUL::SubDialogEventArg& e);
    void RestoreAllDefaults();
    void OnLeftBoxDefaults(Quil::EventArg<Quil::XUL::Button> e);

    // --- ID print (id_print.cpp) ---
    void OnIdPrintClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnIdPrintSettingsAccepted(Quil::XUL::SubDialogEventArg& e);

    // --- Version information and device web page (version_info.cpp) ---
    void OnVersionInfoClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnDeckVistaLinkClicked(Quil::EventArg<Quil::XUL::Label> e);

    // Members, in declaration order.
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

private:
    UIHost& uiHost() const;
    // The control a map holds under the id, as the class asked for; null
    // when the map has no such entry or the control is of another class.
    template <class T>
    static Quil::SmartPtr<T> mapped(const ControlMap& map, const char* id) {
        auto it = map.find(id);
        return it == map.end() ? Quil::SmartPtr<T>() : Quil::SmartPtr<T>(it->second);
    }
    // The customisation's SNMP communication default and the nickname of a
    // user who has chosen none, as restoring defaults applies them.
    void ApplySnmpCustomisationDefault(const Quil::Properties& customisation);
    void ApplyDefaultNickName();
    // The nickname of a user who has chosen none: the printer's alias, else
    // the user's name.
    std::wstring DefaultNickName() const;
    // The default profile's two-sided choice, when it has one.
    void ApplyDefaultProfileDuplex();
    // The host configuration value as text; empty when it is not set (the
    // configuration is not touched).
    std::string configText(const char* key) const;
    bool configFlag(const char* key) const;
    // The settings archive's extension for the model's "OutputPDL" (".cfp",
    // ".cfu", ".cfv"); empty for any other output language.
    std::wstring archiveExtension() const;
    // A message box on the tab's document, shown modally.
    void showMessage(const std::wstring& text, const std::wstring& caption);
};
