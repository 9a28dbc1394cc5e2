#pragma once
// The Basic tab plugin: the paper, colour, copies, orientation and scaling
// tab, the print-time private-print prompt, and the PrintTicket side of the
// driver for all three tabs.
#include <string>
#include <vector>

#include "basic/model_family.h"
#include "basic/tab_paper_dialog.h"
#include "quil/dom/node.h"
#include "quil/event_arg.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/services/printer.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/forms.h"
#include "sdk/left_box.h"
#include "sdk/main_dialog_helper.h"
#include "sdk/profile_box.h"
#include "sdk/pt_plugin.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"

class BasicPlugin : public virtual UIPlugin, public PTPlugin {
public:
    BasicPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                Quil::SmartPtr<Quil::RefCount> store);
    ~BasicPlugin() override;

    // UIPlugin
    void Hook0() override;
    void Hook1() override;
    void AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> gui) override;
    bool CheckPrePrintPopups() override;
    std::string GetName() const override;
    Quil::PluginId& GetPluginNameObject() override;
    const Quil::PluginId& GetPluginNameObject() const override;

    // PTPlugin
    Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() override;
    Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(Quil::Property& settings, int scope) override;
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) override;

    // Slots of the GUI's loaded signal: the tab in "DocProp" and "PDC", the
    // private-print prompt in "PrePrint".
    void OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);
    void OnPrePrintGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);

    // --- Tab wiring (basic_wiring.cpp) ---
    void OnTabPanelShown(Quil::EventArg<Quil::XUL::Visible> e);
    // The late step connects its slots on its first run for a loaded page
    // only, so that a second shown does not double every dialog and message.
    bool lateSlotsConnected = false;

    // --- Paper size, source and type rules (paper_rules.cpp) ---
    void OnOriginalPaperSizeSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnPrintPaperSizeSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnPaperSourceSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnPaperTypeSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnComboBoxChanged(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnOriginalPaperSizeChanged(ModelSelectionChange& e);
    void OnPrintPaperSizeChanged(ModelSelectionChange& e);
    void OnListOptionChanged(ModelSelectionChange& e);
    void OnPaperSourceChanged(ModelSelectionChange& e);
    void OnPaperSourceBypassSelected(ModelSelectionChange& e);
    void OnPaperSourceDrawerCheck(ModelSelectionChange& e);
    void OnListOptionEnableChanged(ModelEnableChange& e);
    void OnPaperSizeEnableChanged(ModelEnableChange& e);

    // --- Copies, orientation, colour and scaling (basic_controls.cpp) ---
    void OnColorGroupChanged(ModelSelectionChange& e);
    void OnMaxNumCopiesChanged(ModelSelectionChange& e);
    void OnCustomPaperSizeChanged(ModelSelectionChange& e);
    void OnColorChanged(ModelSelectionChange& e);
    void OnTextOptionChanged(ModelSelectionChange& e);
    void OnOrientationChanged(ModelSelectionChange& e);
    void OnManualScalingChanged(ModelSelectionChange& e);
    void OnColorSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnNumberOfCopiesChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnManualScaleValueChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnOrientationToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnManualScaleToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnColourDetailsClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnTabEvent(Quil::EventArg<Quil::XUL::TabPanel> e);
    void OnTabSelected(Quil::EventArg<Quil::XUL::TabPanel> e);

    // --- Locale override (locale_override.cpp) ---
    void OnLocalisationChanged(ModelSelectionChange& e);

    // --- Tab paper (tab_paper*.cpp) ---
    void OnPrintPaperSizeTabCheck(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnPaperSourceTabPaperCheck(ModelSelectionChange& e);
    void OnTabPaperRequested(Quil::EventArg<Quil::XUL::Visible> e);
    void OnLoadProfile(LoadProfileEventArg e);
    // After an import: the tab paper store held is dropped, so that the
    // imported one is read at the next need.
    void ForgetTabPaperStore();
    void OnSetDefaults(SetDefaultsEventArg e);
    // Posts tabPaperRequested through the "PaperType" box's peer; nothing
    // when the box has no native peer.
    void PostTabPaperRequest();

    // --- Driver margins and scale (driver_margins.cpp, scale.cpp) ---
    void LoadDriverMargins(UIHost& host, const std::string& address, Quil::Properties& config);
    // The driver margins, in millimetres, of the model's "PaperSize" and of
    // its "OriginalPaperSize"; a side without a value in the table keeps the
    // value given. Always true.
    bool GetPaperSizeDriverMargins(float& left, float& right, float& top, float& bottom);
    bool GetOriginalPaperSizeDriverMargins(float& left, float& right, float& top, float& bottom);
    void RecalculateScale();
    void OnManualScaleValueOptionChanged(ModelSelectionChange& e);
    void OnScalePaperSizeChanged(ModelSelectionChange& e);

    // --- Custom paper entries of the size lists (custom_paper_entries.cpp) ---
    // Refreshes the printer key from "quillnest.printer.name" and replaces
    // customPapers by the printer's custom papers within the model's limits.
    void ReloadCustomPapers();
    // Appends the "OPS_" and "PPS_" entries of customPapers with plain labels.
    void AppendCustomPaperEntries();
    // Gives the entries of customPapers their label in the unit in force.
    void RelabelCustomPaperEntries();
    void OnSettingsImported(ImportExportEventArg e);

    // --- PrintTicket conversion (print_ticket*.cpp, job_fields.cpp) ---
    // The job values one settings-to-ticket call takes out and puts back:
    // "PrintJob" before the call, the department code, and the document box
    // password and print flag taken out of the tree (empty when not taken).
    struct JobFieldsMemo {
        std::string printJob;
        std::string departmentCode;
        std::string boxPassword;
        std::string boxPrint;
    };
    // The job type and credential fields in ticket form, before the SDK runs.
    JobFieldsMemo PrepareJobFields(Quil::Property& settings);
    // Their settings form again, after the ticket is written.
    void RestoreJobFields(Quil::Property& settings, const JobFieldsMemo& memo);
    // The settings form of a ticket's job flags, after the SDK has read it.
    void ReadBackJobFields(Quil::Property& settings);
    void SetScheduled(Quil::Property& settings);
    void PreparePrivatePrintPassword(Quil::Property& settings);
    void RestorePrivatePrintPassword(Quil::Property& settings);
    // The steps of ConvertFromPrintTicket, on a ticket already checked.
    void readBack(const Quil::SmartPtr<Quil::Dom::Node>& ticket, Quil::Property& settings,
                  const ModelFamilies& families);

    // Members, in the order their destruction relies on (last destroyed first).
    Quil::SmartPtr<TabPaperDialog> tabPaperDialog;
    Quil::Signal<Quil::EventArg<Quil::XUL::Visible>> tabPaperRequested;
    Quil::PluginId pluginId;
    Quil::SmartPtr<Quil::XUL::GUI> gui;
    Quil::SmartPtr<Quil::XUL::ComboBox> originalPaperSize;
    Quil::SmartPtr<Quil::XUL::ComboBox> printPaperSize;
    Quil::SmartPtr<Quil::XUL::ComboBox> paperSource;
    Quil::SmartPtr<Quil::XUL::ComboBox> paperType;
    Quil::SmartPtr<Quil::XUL::ComboBox> destination;
    Quil::SmartPtr<Quil::XUL::ComboBox> color;
    Quil::SmartPtr<Quil::XUL::TextBox> numberOfCopies;
    Quil::SmartPtr<Quil::XUL::RadioButton> portrait;
    Quil::SmartPtr<Quil::XUL::RadioButton> landscape;
    Quil::SmartPtr<Quil::XUL::CheckBox> manualScale;
    Quil::SmartPtr<Quil::XUL::TextBox> manualScalingValue;
    Quil::SmartPtr<Quil::XUL::Button> colourDetails;
    std::vector<Form> customPapers;
    Quil::PrinterKey printerKey;
    // The package's model families, read by the first ticket read back.
    ModelFamiliesCache modelFamilies;
    MainDialogHelper mainDialog;
    std::string colorRenderMode;
    CommonProfileBox profileBox;
    CommonLeftBox leftBox;

private:
    UIHost& uiHost() const;
    // "PrintJob" is "Private" and "PrivatePrintPassword" is empty.
    bool privateJobWithoutPassword() const;
    // The four driver margins of the paper size a feature names.
    void readDriverMargins(const char* feature, float& left, float& right, float& top, float& bottom);
    // The document prints on its own size, one page a sheet, not as a
    // booklet: the percentage box then shows 100.
    bool printsDocumentSizeOnePerSheet() const;
};
