#pragma once
// The Basic tab plugin: the paper, colour, copies, orientation and scaling
// tab, the print-time private-print prompt, and the PrintTicket side of the
// driver for all three tabs.
#include <string>
#include <vector>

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
    Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(const Quil::Property& settings, int scope) override;
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) override;

    // Slots of the GUI's loaded signal: the tab in "DocProp" and "PDC", the
    // private-print prompt in "PrePrint".
    void OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);
    void OnPrePrintGUILoaded(Quil::SmartPtr<Quil::XUL::GUI> loadedGui);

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
    MainDialogHelper mainDialog;
    std::string colorRenderMode;
    CommonProfileBox profileBox;
    CommonLeftBox leftBox;

private:
    UIHost& uiHost() const;
    // "PrintJob" is "Private" and "PrivatePrintPassword" is empty.
    bool privateJobWithoutPassword() const;
};
