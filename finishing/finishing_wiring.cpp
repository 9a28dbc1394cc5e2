/*
 * Ties the finishing page to the settings model in both directions. AttachGUI overlays the page on
 * the GUI document, and OnGUILoaded does the rest once that document reports it has loaded: it
 * checks the controls, attaches the two left-pane boxes, connects the signals and sets the first
 * enabled and hidden states. From then on a model signal runs a slot that brings the page up to
 * date, and a control signal runs a slot that acts on the user's choice. The `gui` member links
 * the steps, so AttachGUI has to store it before any lookup can find a control.
 */
#include <string>

#include "finishing/finishing_plugin.h"
#include "quil/exception.h"
#include "quil/strings.h"

namespace Quil::XUL {

namespace {

const wchar_t kTabPage[] = L"chrome://base/content/tab_finishing.xul";
// Both leftBox and profileBox attach to this one pane.
const wchar_t kPaneId[] = L"finishing_common_leftbox";

// The controls the tab cannot work without, with the class each must have.
enum class Kind { Any, ListBox, Button, CheckBox };

// A `kind` of Any means that being on the page is enough; the other kinds also demand the class.
struct RequiredControl {
    const wchar_t* id;
    Kind kind;
};

// OnGUILoaded uses the list boxes, the button and the check box named here without testing the
// pointers, so a control connected there without an `if` needs its entry in this table. The two
// Any entries are only disabled or hidden, which works on any visible control.
const RequiredControl kRequired[] = {
    {L"HolePunch", Kind::ListBox},   {L"Folding", Kind::ListBox},        {L"CopyHandling", Kind::ListBox},
    {L"_2SidePrinting", Kind::ListBox}, {L"Nin1", Kind::ListBox},        {L"Nin1Direction", Kind::ListBox},
    {L"Staple", Kind::ListBox},      {L"BookletDetails", Kind::Button}, {L"Nin1Border", Kind::CheckBox},
    {L"nupdir", Kind::Any},          {L"sepPosterPrint", Kind::Any},
};

// The class test is the conversion to the typed pointer, which comes out empty when the control is
// of another class. Callers test `control` itself first, because Any returns true without looking
// at it.
bool hasKind(const SmartPtr<Visible>& control, Kind kind) {
    switch (kind) {
        case Kind::ListBox: return static_cast<bool>(SmartPtr<ListBox>(control));
        case Kind::Button: return static_cast<bool>(SmartPtr<Button>(control));
        case Kind::CheckBox: return static_cast<bool>(SmartPtr<CheckBox>(control));
        case Kind::Any: break;
    }
    return true;
}

// The wording for the error message; Any falls out of the switch to the general word.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::ListBox: return "list box";
        case Kind::Button: return "button";
        case Kind::CheckBox: return "check box";
        case Kind::Any: break;
    }
    return "control";
}

// A page without one of these would leave the tab half wired; refuse it
// before anything is attached or connected.
void checkRequiredControls(const GUI& gui) {
    // The search stops at the first entry that fails, in table order, so the message names one
    // control even when several are absent.
    for (const auto& r : kRequired) {
        SmartPtr<Visible> control = gui.findControl(std::wstring(r.id));
        if (control && hasKind(control, r.kind)) continue;
        std::string message = "the Finishing tab needs a " + std::string(kindName(r.kind)) + " \"" +
                              narrow(r.id) + "\" in its page " + narrow(kTabPage);
        // Tells the two failures apart: if "Folding" were a button, the message would ask for a
        // list box and end with what was found instead, while an absent "Folding" ends at the page
        // name.
        if (control) message += ", not " + narrow(control->describe());
        throw Quil::Exception(message);
    }
}

// Unlike checkRequiredControls, an absent control is no error here, which allows ids outside
// kRequired such as "btn_FnshPosterPrint".
void disableIfFound(const GUI& gui, const wchar_t* id) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->disable();
}

void hideIfFound(const GUI& gui, const wchar_t* id) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->hide();
}

}  // namespace

// The mode is tested before the document, so in any other mode the call returns without an error
// even for an empty pointer, and `gui` keeps its value.
void FinishingPlugin::AttachGUI(Quil::SmartPtr<GUI> attached) {
    const Quil::Property* modeEntry = getHost().getConfig().find("UIMode");
    // A configuration without the entry gives an empty mode, which matches neither name, so the
    // tab is not added.
    const std::string mode = modeEntry ? modeEntry->text() : std::string();
    if (mode != "DocProp" && mode != "PDC") return;
    if (!attached) throw Quil::Exception("the Finishing tab was attached without a GUI document");
    // Stored before the signal is connected, because OnGUILoaded works on this member and ignores
    // the document passed to it.
    gui = attached;
    gui->addOverlay(std::wstring(kTabPage));
    gui->loaded.connect(this, &FinishingPlugin::OnGUILoaded);
}

// Everything that can refuse the page stands ahead of the first connection. A new check belongs up
// there too, otherwise a throw would leave some slots connected and others not.
void FinishingPlugin::OnGUILoaded(Quil::SmartPtr<GUI>) {
    UIHost& host = uiHost();
    Quil::SmartPtr<Model> model = host.GetModel();
    if (!model) throw Quil::Exception("the Finishing tab was loaded without a settings model");
    if (!gui) return;
    checkRequiredControls(*gui);
    Model& m = *model;

    leftBox.Attach(host, gui, kPaneId);
    profileBox.Attach(host, gui, kPaneId);

    // The ids in these lookups are also the model's feature names, which lets one slot such as
    // OnListOptionChanged serve several lists: it finds its list from the feature in the event.
    SmartPtr<ListBox> holePunch = findList("HolePunch");
    SmartPtr<ListBox> folding = findList("Folding");
    SmartPtr<ListBox> copyHandling = findList("CopyHandling");
    SmartPtr<ListBox> twoSided = findList("_2SidePrinting");
    SmartPtr<ListBox> nin1 = findList("Nin1");
    SmartPtr<ListBox> nin1Direction = findList("Nin1Direction");
    SmartPtr<ListBox> staple = findList("Staple");
    SmartPtr<Button> bookletDetails(gui->findControl(L"BookletDetails"));
    SmartPtr<CheckBox> nin1Border(gui->findControl(L"Nin1Border"));
    // The next four ids are not in kRequired, so these pointers may be empty and are tested before
    // they are connected.
    SmartPtr<CheckBox> customMarginBox(gui->findControl(L"chk_FnshCustomMargin"));
    SmartPtr<Button> customMarginButton(gui->findControl(L"btn_FnshCustomMargin"));
    SmartPtr<CheckBox> posterPrintBox(gui->findControl(L"chkPosterPrint"));
    SmartPtr<Button> posterPrintButton(gui->findControl(L"btn_FnshPosterPrint"));
    // Empty when the root element is no tab panel; OnTabSelected is then not connected.
    SmartPtr<TabPanel> tabPanel(gui->getRootElement());

    // The connections, in the order their slots run within each signal.
    profileBox.DefaultsClicked().connect(this, &FinishingPlugin::OnLeftBoxDefaults);                   // 1
    m.SelectionChanged("HolePunch").connect(this, &FinishingPlugin::OnListOptionChanged);              // 2
    m.SelectionChanged("Folding").connect(this, &FinishingPlugin::OnListOptionChanged);                // 3
    m.SelectionChanged("Orientation").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);        // 4
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);     // 5
    // "Nin1" has the longest chain: UpdateSaddleStitchImage, OnListOptionChanged, OnNin1Changed,
    // UpdateDuplexItemImages, then UpdateNupImages. Moving one of these lines changes what the
    // later slots find on the page.
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);               // 6
    m.EnableChanged("HolePunch").connect(this, &FinishingPlugin::OnListOptionEnableChanged);           // 7
    m.EnableChanged("Folding").connect(this, &FinishingPlugin::OnListOptionEnableChanged);             // 8
    m.EnableChanged("Folding").connect(this, &FinishingPlugin::OnFoldingEnableChanged);                // 9
    m.SelectionChanged("CopyHandling").connect(this, &FinishingPlugin::OnListOptionChanged);           // 10
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::OnListOptionChanged);         // 11
    // Comes after OnListOptionChanged, so the list has already selected the new option, if it
    // offers it, when this slot runs.
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::On2SidePrintingChanged);      // 12
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::OnListOptionChanged);                   // 13
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::OnNin1Changed);                         // 14
    m.SelectionChanged("Nin1Direction").connect(this, &FinishingPlugin::OnListOptionChanged);          // 15
    m.SelectionChanged("Staple").connect(this, &FinishingPlugin::OnListOptionChanged);                 // 16
    m.SelectionChanged("Nin1Border").connect(this, &FinishingPlugin::OnNin1BorderChanged);             // 17
    m.SelectionChanged("PosterPrint").connect(this, &FinishingPlugin::OnPosterPrintChanged);           // 18
    m.SelectionChanged("CustomMargin").connect(this, &FinishingPlugin::OnCustomMarginChanged);         // 19
    m.SelectionChanged("RealOrientation").connect(this, &FinishingPlugin::OnRealOrientationChanged);   // 20
    m.SelectionChanged("RealOrientation").connect(this, &FinishingPlugin::UpdateDuplexItemImages);     // 21
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::UpdateDuplexItemImages);                // 22
    m.SelectionChanged("Orientation").connect(this, &FinishingPlugin::UpdateNupImages);                // 23
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::UpdateNupImages);                       // 24
    m.EnableChanged("CopyHandling").connect(this, &FinishingPlugin::OnListOptionEnableChanged);        // 25
    m.EnableChanged("_2SidePrinting").connect(this, &FinishingPlugin::OnListOptionEnableChanged);      // 26
    m.EnableChanged("Nin1").connect(this, &FinishingPlugin::OnListOptionEnableChanged);                // 27
    // This list has its own slot because a direction that is not allowed is hidden rather than
    // shown as unavailable. OnListOptionEnableChanged could not stand in for it, as it leaves a
    // hidden item alone and would not bring the direction back.
    m.EnableChanged("Nin1Direction").connect(this, &FinishingPlugin::OnNin1DirectionEnableChanged);    // 28
    m.EnableChanged("Staple").connect(this, &FinishingPlugin::OnListOptionEnableChanged);              // 29
    m.EnableChanged("PosterPrint").connect(this, &FinishingPlugin::OnPosterPrintEnableChanged);        // 30
    m.EnableChanged("CustomMargin").connect(this, &FinishingPlugin::OnCustomMarginEnableChanged);      // 31
    holePunch->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);               // 32
    folding->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);                 // 33
    copyHandling->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);            // 34
    // Not the general list slot: choosing "Booklet" must run CheckBookletPaperSize before the
    // two-sided option itself is applied.
    twoSided->selectionChanged.connect(this, &FinishingPlugin::On2SidePrintingListChanged);            // 35
    bookletDetails->clicked.connect(this, &FinishingPlugin::OnBookletDetailsClicked);                  // 36
    nin1->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);                    // 37
    nin1Direction->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);           // 38
    nin1Border->toggled.connect(this, &FinishingPlugin::OnNin1BorderToggled);                          // 39
    staple->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);                  // 40
    if (customMarginBox) customMarginBox->toggled.connect(this, &FinishingPlugin::OnCustomMarginToggled);        // 41
    if (customMarginButton) customMarginButton->clicked.connect(this, &FinishingPlugin::OnCustomMarginClicked);  // 42
    if (posterPrintBox) posterPrintBox->toggled.connect(this, &FinishingPlugin::OnPosterPrintToggled);           // 43
    if (posterPrintButton) posterPrintButton->clicked.connect(this, &FinishingPlugin::OnPosterPrintButton);      // 44
    if (tabPanel) tabPanel->selectionChanged.connect(this, &FinishingPlugin::OnTabSelected);                     // 45

    // These follow their options from the first model change on.
    for (const wchar_t* id : {L"BookletDetails", L"Nin1Direction", L"nupdir", L"Nin1Border",
                              L"btn_FnshCustomMargin", L"btn_FnshPosterPrint"})
        disableIfFound(*gui, id);

    // The Others tab puts its confirmation in front of this signal, so it can
    // stop the restore before this slot runs.
    if (SmartPtr<Button> restoreAll{gui->findControl(L"but_ResAllDef")})
        restoreAll->clicked.connect(this, &FinishingPlugin::OnRestoreAllDefaultsClicked);

    // This model has neither booklets nor posters.
    if (m.GetOption("ModelNumber") == "KRV") {
        // May be empty; FindListItem answers -1 for that, so the data is used only when an item
        // was really found.
        SmartPtr<DefaultListData> twoSidedData = findListData("_2SidePrinting");
        const int booklet = FindListItem(L"Booklet", twoSidedData);
        // Index 0 is a valid position, hence the test for >= 0. The item is removed, not hidden,
        // so a later "Booklet" from the model finds nothing to select and leaves the selection as
        // it is.
        if (booklet >= 0) twoSidedData->remove(static_cast<std::size_t>(booklet));
        // "BookletDetails" and "sepPosterPrint" are hidden here but still required, since
        // checkRequiredControls runs before the model number is read.
        for (const wchar_t* id : {L"BookletDetails", L"chkPosterPrint", L"btn_FnshPosterPrint", L"sepPosterPrint"})
            hideIfFound(*gui, id);
    }
}

// Runs for every page change of the panel and passes on only the arrival at the finishing page.
void FinishingPlugin::OnTabSelected(Quil::EventArg<TabPanel>) {
    if (!gui) return;
    SmartPtr<TabPanel> panel(gui->getRootElement());
    if (!panel) return;
    // A panel with no page selected has nothing to report.
    const int index = panel->getSelectedIndex();
    const auto pages = panel->getPages();
    // The negative case is tested first because -1 cast to size_t would become a huge number. With
    // 3 pages the indexes 0 to 2 pass and 3 returns.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
    if (pages[static_cast<std::size_t>(index)]->getId() == L"tab_finishing") tabSelected();
}

// Compares whole values, case included, and gives the first match if a value occurs twice; -1
// stands for both an empty list pointer and a value not found.
int FinishingPlugin::FindListItem(std::wstring value, Quil::SmartPtr<DefaultListData> list) {
    if (!list) return -1;
    const std::size_t count = list->getCount();
    for (std::size_t i = 0; i < count; ++i)
        if (list->getItem(i).getValue() == value) return static_cast<int>(i);
    return -1;
}

// Works only for features whose list box carries the feature's name as its id. The result is empty
// without a document, without such a control, or when the control is no list box.
SmartPtr<ListBox> FinishingPlugin::findList(const std::string& feature) const {
    if (!gui) return nullptr;
    return SmartPtr<ListBox>(gui->findControl(widen(feature)));
}

// Empty also when the list holds data of another class than DefaultListData; the option slots take
// an empty result as nothing to do.
SmartPtr<DefaultListData> FinishingPlugin::findListData(const std::string& feature) const {
    SmartPtr<ListBox> list = findList(feature);
    if (!list) return nullptr;
    return SmartPtr<DefaultListData>(list->getData());
}

}  // namespace Quil::XUL
