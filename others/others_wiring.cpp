#include <string>

#include "core/controls.h"
#include "others/others_plugin.h"
#include "quil/exception.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

}  // namespace

void OthersPlugin::AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> attached) {
    // Stored before anything else because the later handlers work on this member; OnGUILoaded
    // ignores the document its signal passes.
    gui = attached;
    UIHost& host = uiHost();
    const std::string mode = configText("UIMode");
    // A null document is accepted in any other mode, since nothing below touches it there.
    if (!gui && (mode == "PrePrint" || mode == "DocProp" || mode == "PDC"))
        throw Quil::Exception("the Others tab was attached without a GUI");
    if (mode == "PrePrint") {
        // A job that is already cancelled gets no prompts: neither slot is connected.
        if (host.GetModel()->GetOption("CancelJob").text() == "True") return;
        // The department code is asked for before the LDAP server.
        if (configFlag("PopupDeptCode")) gui->loaded.connect(this, &OthersPlugin::RunDeptCodePopup);
        if (configFlag("PopupLDAPServersList")) gui->loaded.connect(this, &OthersPlugin::RunLdapServerPopup);
        return;
    }
    if (mode == "DocProp" || mode == "PDC") {
        gui->addOverlay(L"chrome://base/content/tab_others.xul");
        // Control lookups wait for this signal instead of following addOverlay directly, as the
        // tab's controls come with the overlay.
        gui->loaded.connect(this, &OthersPlugin::OnGUILoaded);
    }
}

void OthersPlugin::OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI>) {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    Model& m = *model;
    if (!gui) throw Quil::Exception("the Others tab was loaded without a GUI");

    leftBox.Attach(host, gui, L"others_common_leftbox");
    profileBox.Attach(host, gui, L"others_common_leftbox");
    profileBox.DefaultsClicked().connect(this, &OthersPlugin::OnLeftBoxDefaults);

    // The model's announcements, before anything below can change the model.
    m.SelectionChanged("DefMenuSettings").connect(this, &OthersPlugin::OnDefMenuSettingsChanged);
    m.SelectionChanged("DeckVistaLink").connect(this, &OthersPlugin::OnDeckVistaLinkOptionChanged);
    m.SelectionChanged("TonerSave").connect(this, &OthersPlugin::OnCheckOptionChanged);
    m.SelectionChanged("NoPrintBlankPages").connect(this, &OthersPlugin::OnCheckOptionChanged);
    m.EnableChanged("NoPrintBlankPages").connect(this, &OthersPlugin::OnNoPrintBlankPagesEnableChanged);
    m.SelectionChanged("LetterHead").connect(this, &OthersPlugin::OnCheckOptionChanged);
    m.EnableChanged("LetterHead").connect(this, &OthersPlugin::OnLetterHeadEnableChanged);
    m.SelectionChanged("NickName").connect(this, &OthersPlugin::OnNickNameChanged);
    m.SelectionChanged("DepartmentCode").connect(this, &OthersPlugin::OnDepartmentCodeChanged);
    m.SelectionChanged("chk_deptmask").connect(this, &OthersPlugin::OnCheckOptionChanged);
    m.SelectionChanged("LDAP").connect(this, &OthersPlugin::OnListOptionChanged);
    m.SelectionChanged("JobSNMPCommunication").connect(this, &OthersPlugin::OnJobSnmpCommunicationChanged);
    m.SelectionChanged("Resolution").connect(this, &OthersPlugin::OnResolutionChanged);
    m.EnableChanged("Resolution").connect(this, &OthersPlugin::OnResolutionEnableChanged);
    if (configText("UIMode") != "PDC")
        m.EnableChanged("JobSNMPCommunication").connect(this, &OthersPlugin::OnJobSnmpCommunicationEnableChanged);

    if (auto nickName = FindControl<XUL::TextBox>(gui, "ePTKWJobAuthentication_NickName")) {
        textBoxes["ePTKWJobAuthentication_NickName"] = nickName;
        nickName->textChanged.connect(this, &OthersPlugin::OnNickNameTextChanged);
    }
    if (auto deptCode = FindControl<XUL::TextBox>(gui, "DepartmentCode")) {
        textBoxes["DepartmentCode"] = deptCode;
        // The box's text is taken over before it is filtered again.
        deptCode->textChanged.connect(this, &OthersPlugin::OnDepartmentCodeTextChanged);
        deptCode->textEdited.connect(this, &OthersPlugin::FilterDeptCodeText);
        deptCode->textChanged.connect(this, &OthersPlugin::FilterDeptCodeText);
    }
    if (auto deptMask = FindControl<XUL::CheckBox>(gui, "chk_deptmask")) {
        checkBoxes["chk_deptmask"] = deptMask;
        deptMask->toggled.connect(this, &OthersPlugin::OnOptionCheckBoxToggled);
    }

    ApplyLdapRowRule();

    for (const char* id : {"ePTKWJobTonerSave", "ePTKWJobNoPrintBlankPages", "ePTKWJobLetterHead"}) {
        auto box = FindControl<XUL::CheckBox>(gui, id);
        if (!box) continue;
        checkBoxes[id] = box;
        if (std::string(id) == "ePTKWJobLetterHead") {
            // This model has no letterhead mode.
            const Quil::Properties customisation = host.GetCustomisation();
            const Quil::Property* selection = customisation.find("ModelSelection");
            const bool noLetterHead = selection && selection->wtext() == L"EX-CORVINA";
            box->setEnabled(!noLetterHead);
            box->setVisible(!noLetterHead);
        }
        box->toggled.connect(this, &OthersPlugin::OnOptionCheckBoxToggled);
    }
    if (auto fastPrint = FindControl<XUL::CheckBox>(gui, "FastPrint")) {
        checkBoxes["FastPrint"] = fastPrint;
        fastPrint->toggled.connect(this, &OthersPlugin::OnFastPrintToggled);
    }

    snmpSettingsButton = FindControl<XUL::Button>(gui, "but_othSnmpSet");
    if (snmpSettingsButton) {
        snmpSettingsButton->clicked.connect(this, &OthersPlugin::OnSnmpSettingsButton);
        snmpControls["but_othSnmpSet"] = snmpSettingsButton;
    }
    customPaperButton = FindControl<XUL::Button>(gui, "but_CusPapSiz");
    if (customPaperButton) customPaperButton->clicked.connect(this, &OthersPlugin::OnCustomPaperSizeClicked);
    importButton = FindControl<XUL::Button>(gui, "Import");
    if (importButton) importButton->clicked.connect(this, &OthersPlugin::OnImportClicked);
    exportButton = FindControl<XUL::Button>(gui, "Export");
    if (exportButton) exportButton->clicked.connect(this, &OthersPlugin::OnExportClicked);

    if (auto restoreAll = FindControl<XUL::Button>(gui, "but_ResAllDef")) {
        buttons["but_ResAllDef"] = restoreAll;
        // In front of every other tab's slot, so that declining the
        // confirmation stops the restore before any of them runs.
        restoreAll->clicked.connectFront(this, &OthersPlugin::OnRestoreAllDefaultsClicked);
    }
    if (auto versionInfo = FindControl<XUL::Button>(gui, "but_VerInf")) {
        buttons["but_VerInf"] = versionInfo;
        versionInfo->clicked.connect(this, &OthersPlugin::OnVersionInfoClicked);
    }
    if (auto selectOutput = FindControl<XUL::Button>(gui, "but_selectOutMfp")) buttons["but_selectOutMfp"] = selectOutput;
    if (auto addPrinter = FindControl<XUL::Button>(gui, "but_addPrinter")) {
        buttons["but_addPrinter"] = addPrinter;
        addPrinter->disable();
    }

    if (auto defMenu = FindControl<XUL::ComboBox>(gui, "cmb_DefMenSet")) {
        comboBoxes["cmb_DefMenSet"] = defMenu;
        defMenu->selectionChanged.connect(this, &OthersPlugin::OnComboBoxChanged);
    }
    if (auto deviceLink = FindControl<XUL::Label>(gui, "txtlnk_DeckVis")) {
        deviceLink->clicked.connect(this, &OthersPlugin::OnDeckVistaLinkClicked);
        links["txtlnk_DeckVis"] = deviceLink;
    }

    if (auto page = FindControl<XUL::TabPage>(gui, "tab_others")) {
        page->preAccept.connect(this, &OthersPlugin::OnPreAccept);
        page->shown.connect(this, &OthersPlugin::OnVisible);
    }
    if (SmartPtr<XUL::TabPanel> panel{gui->getRootElement()})
        panel->selectionChanged.connect(this, &OthersPlugin::OnTabSelected);

    auto snmpBox = FindControl<XUL::CheckBox>(gui, "ePTKWJobSNMPCommunication");
    if (snmpBox) snmpControls["ePTKWJobSNMPCommunication"] = snmpBox;
    ApplySnmpDefault();
    if (snmpBox) snmpBox->toggled.connect(this, &OthersPlugin::OnSnmpCommunicationToggled);

    PopulateDefMenuSettings();
    PopulateLdapServers();

    auto idPrintButton = FindControl<XUL::Button>(gui, "but_IDPrint");
    auto idPrintBox = FindControl<XUL::CheckBox>(gui, "IDPrintEnable");
    if (idPrintButton) buttons["but_IDPrint"] = idPrintButton;
    if (idPrintBox) checkBoxes["IDPrintEnable"] = idPrintBox;
    const std::string idPrint = configText("quillnest.supportss.enable");
    if (idPrint == "1" || idPrint == "2") {
        if (idPrintButton) idPrintButton->clicked.connect(this, &OthersPlugin::OnIdPrintClicked);
        if (idPrintBox) idPrintBox->toggled.connect(this, &OthersPlugin::OnOptionCheckBoxToggled);
        m.SelectionChanged("IDPrintEnable").connect(this, &OthersPlugin::OnCheckOptionChanged);
        // ID print is always on here: the box would offer nothing.
        if (idPrint == "1" && idPrintBox) idPrintBox->setVisible(false);
    } else {
        if (idPrintButton) idPrintButton->setVisible(false);
        if (idPrintBox) idPrintBox->setVisible(false);
    }

    auto retention = FindControl<XUL::ComboBox>(gui, "JobRetentionPeriod");
    auto retentionLabel = FindControl<XUL::Label>(gui, "lbl_JobRetentionPeriod");
    if (retention) comboBoxes["JobRetentionPeriod"] = retention;
    // An XPS job cannot be kept on the device.
    if (configText("quillnest.driver.JobRetentionSupport") == "1" && m.GetOption("OutputPDL").text() != "XPS") {
        if (retention) retention->selectionChanged.connect(this, &OthersPlugin::OnComboBoxChanged);
        m.SelectionChanged("JobRetentionPeriod").connect(this, &OthersPlugin::OnListOptionChanged);
    } else {
        if (retention) retention->setVisible(false);
        if (retentionLabel) retentionLabel->setVisible(false);
    }

    // Imported custom papers reach the printer before any tab rebuilds its
    // paper lists from the printer.
    host.settingsImported.connectFront(this, &OthersPlugin::OnSettingsImported);
    host.settingsExporting.connect(this, &OthersPlugin::OnSettingsExporting);

    // This model has none of these.
    if (m.GetOption("ModelNumber").text() == "KRV") {
        for (const char* id : {"txtlnk_DeckVis", "ePTKWJobTonerSave", "ePTKWJobNoPrintBlankPages", "ePTKWJobLetterHead",
                               "ePTKWJobSNMPCommunication", "but_othSnmpSet", "but_addPrinter", "lblNickName",
                               "ePTKWJobAuthentication_NickName", "but_IDPrint", "lblDepartmentCode", "DepartmentCode",
                               "chk_deptmask", "sepOthers1", "sepOthers2", "sepOthers3"}) {
            if (auto control = gui->findControl(id)) control->hide();
        }
    }
}
