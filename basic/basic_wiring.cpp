/*
 * Wires the tab in two stages. Loading the page fetches its controls into members, reads the
 * custom papers and connects the slots to the model, the controls and the host. Showing the root
 * panel then connects a few late slots once, loads the driver margins and brings the colour, scale
 * and custom paper displays up to date. The second stage uses the members without testing them, so
 * it relies on the first having finished.
 */
#include "basic/basic_plugin.h"

#include <string>

#include "core/controls.h"
#include "core/text.h"
#include "quil/exception.h"
#include "quil/strings.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// OnGUILoaded dereferences several results without a null test, so a change here must not let a
// missing control come back as an empty pointer.
template <class T>
SmartPtr<T> requireControl(const SmartPtr<XUL::GUI>& gui, const wchar_t* id) {
    return RequireControl<T>(gui, id, "the Basic tab page");
}

}  // namespace

// Works on the gui member and ignores the argument, so the member has to be set before the loaded
// signal arrives; otherwise it throws.
void BasicPlugin::OnGUILoaded(Quil::SmartPtr<Quil::XUL::GUI>) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    if (!gui) throw Quil::Exception("the Basic tab was loaded without a GUI");

    leftBox.Attach(host, gui, L"basic_common_leftbox");
    profileBox.Attach(host, gui, L"basic_common_leftbox");

    // The controls are fetched before the first connect below, so an exception at this point
    // leaves none of those connections made.
    originalPaperSize = requireControl<XUL::ComboBox>(gui, L"OriginalPaperSize");
    printPaperSize = requireControl<XUL::ComboBox>(gui, L"PrintPaperSize");
    paperSource = requireControl<XUL::ComboBox>(gui, L"PaperSource");
    paperType = requireControl<XUL::ComboBox>(gui, L"PaperType");
    destination = requireControl<XUL::ComboBox>(gui, L"Destination");
    color = requireControl<XUL::ComboBox>(gui, L"Color");
    numberOfCopies = requireControl<XUL::TextBox>(gui, L"NumberOfCopies");
    portrait = requireControl<XUL::RadioButton>(gui, L"Portrait");
    landscape = requireControl<XUL::RadioButton>(gui, L"Landscape");
    manualScale = requireControl<XUL::CheckBox>(gui, L"ManualScale");
    manualScalingValue = requireControl<XUL::TextBox>(gui, L"ManualScalingValue");
    colourDetails = requireControl<XUL::Button>(gui, L"ColourDetails");

    // Has to run before AppendCustomPaperEntries at the end, which walks the customPapers list
    // filled here.
    ReloadCustomPapers();
    mainDialog.Attach(host, gui);
    // The page's boxes have just been fetched anew, so the late slot on printPaperSize has to be
    // connected again at the next shown.
    lateSlotsConnected = false;

    // The wiring table, in connection order: slots of one signal run in the
    // order they are connected here.
    model->EnableChanged("OriginalPaperSize").connect(this, &BasicPlugin::OnPaperSizeEnableChanged);
    model->EnableChanged("PrintPaperSize").connect(this, &BasicPlugin::OnPaperSizeEnableChanged);
    model->EnableChanged("PaperSource").connect(this, &BasicPlugin::OnListOptionEnableChanged);
    model->EnableChanged("PaperType").connect(this, &BasicPlugin::OnListOptionEnableChanged);
    model->EnableChanged("Destination").connect(this, &BasicPlugin::OnListOptionEnableChanged);
    model->EnableChanged("Color").connect(this, &BasicPlugin::OnListOptionEnableChanged);
    model->SelectionChanged("ColorGroup").connect(this, &BasicPlugin::OnColorGroupChanged);
    model->SelectionChanged("MaxNumCopies").connect(this, &BasicPlugin::OnMaxNumCopiesChanged);
    model->SelectionChanged("OriginalPaperSize").connect(this, &BasicPlugin::OnOriginalPaperSizeChanged);
    model->SelectionChanged("PrintPaperSize").connect(this, &BasicPlugin::OnPrintPaperSizeChanged);
    model->SelectionChanged("CustomOriginalPaperSize").connect(this, &BasicPlugin::OnCustomPaperSizeChanged);
    model->SelectionChanged("CustomPrintPaperSize").connect(this, &BasicPlugin::OnCustomPaperSizeChanged);
    model->SelectionChanged("PaperSource").connect(this, &BasicPlugin::OnListOptionChanged);
    // Second on this signal: the general list slot has already run for the new source when this
    // one starts.
    model->SelectionChanged("PaperSource").connect(this, &BasicPlugin::OnPaperSourceChanged);
    model->SelectionChanged("PaperType").connect(this, &BasicPlugin::OnListOptionChanged);
    model->SelectionChanged("Destination").connect(this, &BasicPlugin::OnListOptionChanged);
    model->SelectionChanged("Color").connect(this, &BasicPlugin::OnColorChanged);
    model->SelectionChanged("Color").connect(this, &BasicPlugin::OnListOptionChanged);
    model->SelectionChanged("NumberOfCopies").connect(this, &BasicPlugin::OnTextOptionChanged);
    model->SelectionChanged("Orientation").connect(this, &BasicPlugin::OnOrientationChanged);
    model->SelectionChanged("ManualScaling").connect(this, &BasicPlugin::OnManualScalingChanged);
    model->SelectionChanged("ManualScaleValue").connect(this, &BasicPlugin::OnManualScaleValueOptionChanged);
    // Connected after the paper size slots above, so for one size change the scale slot runs after
    // them.
    model->SelectionChanged("OriginalPaperSize").connect(this, &BasicPlugin::OnScalePaperSizeChanged);
    model->SelectionChanged("PrintPaperSize").connect(this, &BasicPlugin::OnScalePaperSizeChanged);
    model->SelectionChanged("Localisation").connect(this, &BasicPlugin::OnLocalisationChanged);
    // The page layout and two-sided options go to the scale slot too;
    // printsDocumentSizeOnePerSheet depends on both as well as on the two sizes.
    model->SelectionChanged("Nin1").connect(this, &BasicPlugin::OnScalePaperSizeChanged);
    model->SelectionChanged("_2SidePrinting").connect(this, &BasicPlugin::OnScalePaperSizeChanged);
    originalPaperSize->selectionChanged.connect(this, &BasicPlugin::OnOriginalPaperSizeSelected);
    printPaperSize->selectionChanged.connect(this, &BasicPlugin::OnPrintPaperSizeSelected);
    paperSource->selectionChanged.connect(this, &BasicPlugin::OnPaperSourceSelected);
    paperType->selectionChanged.connect(this, &BasicPlugin::OnPaperTypeSelected);
    destination->selectionChanged.connect(this, &BasicPlugin::OnComboBoxChanged);
    color->selectionChanged.connect(this, &BasicPlugin::OnColorSelected);
    numberOfCopies->textChanged.connect(this, &BasicPlugin::OnNumberOfCopiesChanged);
    manualScalingValue->textChanged.connect(this, &BasicPlugin::OnManualScaleValueChanged);
    // Both signals share one slot, so it must stand running twice for the same text; it merely
    // assigns the same two options again.
    manualScalingValue->textEdited.connect(this, &BasicPlugin::OnManualScaleValueChanged);
    // One slot serves both buttons and tells them apart by the sender's id.
    portrait->toggled.connect(this, &BasicPlugin::OnOrientationToggled);
    landscape->toggled.connect(this, &BasicPlugin::OnOrientationToggled);
    manualScale->toggled.connect(this, &BasicPlugin::OnManualScaleToggled);
    colourDetails->clicked.connect(this, &BasicPlugin::OnColourDetailsClicked);
    // With a root element of another kind these three slots are not connected, and the second
    // stage does not run from here.
    if (SmartPtr<XUL::TabPanel> panel{gui->getRootElement()}) {
        // The store is saved on selectionChanging, while OnTabSelected waits for selectionChanged
        // because it reads the index of the page now selected.
        panel->selectionChanging.connect(this, &BasicPlugin::OnTabEvent);
        panel->shown.connect(this, &BasicPlugin::OnTabPanelShown);
        panel->selectionChanged.connect(this, &BasicPlugin::OnTabSelected);
    }
    host.settingsImported.connect(this, &BasicPlugin::OnSettingsImported);
    host.profileLoaded.connect(this, &BasicPlugin::OnLoadProfile);
    host.settingDefaults.connect(this, &BasicPlugin::OnSetDefaults);
    // The plugin's own signal, raised through PostTabPaperRequest.
    tabPaperRequested.connect(this, &BasicPlugin::OnTabPaperRequested);

    // The entries get plain names for now; OnTabPanelShown puts in the labels with the unit.
    AppendCustomPaperEntries();
    if (model->GetOption("ModelNumber").text() == "KRV") colourDetails->hide();
}

// Runs each time the panel is shown. Only the connections are guarded by the flag; the margins,
// scale and labels are worked out again.
void BasicPlugin::OnTabPanelShown(Quil::EventArg<Quil::XUL::Visible>) {
    UIHost& host = uiHost();
    auto model = host.GetModel();

    if (!lateSlotsConnected) {
        lateSlotsConnected = true;
        // For "PaperSource" these run after the two slots from loading, in the order bypass, tab
        // paper, drawer.
        model->SelectionChanged("PaperSource").connect(this, &BasicPlugin::OnPaperSourceBypassSelected);
        // Goes to the front, so the tab check sees a newly chosen size before
        // OnPrintPaperSizeSelected, which was connected at loading.
        printPaperSize->selectionChanged.connectFront(this, &BasicPlugin::OnPrintPaperSizeTabCheck);
        model->SelectionChanged("PaperSource").connect(this, &BasicPlugin::OnPaperSourceTabPaperCheck);
        model->SelectionChanged("PaperSource").connect(this, &BasicPlugin::OnPaperSourceDrawerCheck);
    }

    const std::string modelSelection = model->GetOption("ModelSelection").text();
    const bool monochrome = modelSelection == "EX-TAMSK" || modelSelection == "EX-CORVINA" || modelSelection == "Tarvu";
    SmartPtr<XUL::Visible> colourLabel = gui->findControl(L"lblColorMenu");
    // Set in both directions, so a change from one of these three models to another one enables
    // the box again.
    color->setEnabled(!monochrome);
    if (colourLabel) colourLabel->setEnabled(!monochrome);

    // Puts the margins into the configuration, where readDriverMargins looks them up, so it
    // precedes the recalculation. It throws when the address does not resolve or the table is
    // damaged, and the steps below are then skipped.
    LoadDriverMargins(host, "chrome://base/content/margin.xml", host.getConfig());
    RecalculateScale();

    if (model->GetOption("ManualScaling").text() == "ManualScaling") {
        manualScalingValue->enable();
        const int scale = ToInt(model->GetOption("CustomSquareScale").text());
        // Both ends are allowed: 25 and 400 stay, while 24 and 401 put 100 into the box and the
        // option.
        if (scale < 25 || scale > 400) {
            manualScalingValue->setText(L"100");
            host.ApplyTransition(Quil::State::Transition("CustomSquareScale", "100"), false, true);
        }
    } else {
        manualScalingValue->disable();
        // The same rule as in OnManualScalingChanged when scaling is off; otherwise the box keeps
        // its text.
        if (printsDocumentSizeOnePerSheet()) manualScalingValue->setText(L"100");
    }

    // Done at each shown, so a unit changed since the last one reaches the labels.
    RelabelCustomPaperEntries();
}
