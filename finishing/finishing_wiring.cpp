/*
 * Puts the Finishing tab's page into the host's GUI and, once it has loaded, connects the model
 * and the controls to the plugin's slots. AttachGUI keeps the GUI and waits for its loaded signal;
 * OnGUILoaded then checks the page, attaches the two boxes of the left pane and makes the
 * connections. Option changes come in through the model's SelectionChanged and EnableChanged
 * signals, clicks and list choices through the controls' own. The list lookups at the end search
 * the kept GUI anew at each call, so they depend on AttachGUI having stored it.
 */
#include <string>

#include "core/controls.h"
#include "finishing/finishing_plugin.h"
#include "quil/exception.h"
#include "quil/strings.h"

namespace Quil::XUL {

namespace {

const wchar_t kTabPage[] = L"chrome://base/content/tab_finishing.xul";
// The left box and the profile box are both attached to this one pane.
const wchar_t kPaneId[] = L"finishing_common_leftbox";

// A page without one of the controls the wiring uses without looking would
// leave the tab half wired; refuse it before anything is attached or
// connected.
void requireControls(const SmartPtr<GUI>& gui) {
    // Handed to each check below, so that a failure can name the page concerned.
    const std::string page = "the Finishing tab's page " + narrow(kTabPage);
    // OnGUILoaded connects to these lists without a null test. A list added there in the same way
    // has to be named here too; a control the page may lack needs a test there instead, as the
    // custom margin and poster controls have.
    for (const wchar_t* id :
         {L"HolePunch", L"Folding", L"CopyHandling", L"_2SidePrinting", L"Nin1", L"Nin1Direction", L"Staple"})
        RequireControl<ListBox>(gui, id, page);
    RequireControl<Button>(gui, L"BookletDetails", page);
    RequireControl<CheckBox>(gui, L"Nin1Border", page);
    // These two are only enabled, disabled or hidden, so any Visible will do, whatever its
    // concrete type.
    for (const wchar_t* id : {L"nupdir", L"sepPosterPrint"}) RequireControl<Visible>(gui, id, page);
}

void disableIfFound(const GUI& gui, const wchar_t* id) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->disable();
}

void hideIfFound(const GUI& gui, const wchar_t* id) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->hide();
}

}  // namespace

void FinishingPlugin::AttachGUI(Quil::SmartPtr<GUI> attached) {
    const Quil::Property* modeEntry = getHost().getConfig().find("UIMode");
    const std::string mode = modeEntry ? modeEntry->text() : std::string();
    // Leaving before gui is set keeps the plugin idle in other modes: OnTabSelected and findList,
    // for example, return early on a null gui. A configuration without "UIMode" gives an empty
    // mode and ends here too.
    if (mode != "DocProp" && mode != "PDC") return;
    if (!attached) throw Quil::Exception("the Finishing tab was attached without a GUI document");
    // Stored before the overlay is added, because OnGUILoaded works on this member and ignores the
    // GUI it is handed.
    gui = attached;
    gui->addOverlay(std::wstring(kTabPage));
    gui->loaded.connect(this, &FinishingPlugin::OnGUILoaded);
}

void FinishingPlugin::OnGUILoaded(Quil::SmartPtr<GUI>) {
    UIHost& host = uiHost();
    Quil::SmartPtr<Model> model = host.GetModel();
    if (!model) throw Quil::Exception("the Finishing tab was loaded without a settings model");
    if (!gui) return;
    requireControls(gui);
    Model& m = *model;

    leftBox.Attach(host, gui, kPaneId);
    profileBox.Attach(host, gui, kPaneId);

    // requireControls has already found the seven lists, the booklet button and the border box, so
    // they are used below without a test.
    SmartPtr<ListBox> holePunch = findList("HolePunch");
    SmartPtr<ListBox> folding = findList("Folding");
    SmartPtr<ListBox> copyHandling = findList("CopyHandling");
    SmartPtr<ListBox> twoSided = findList("_2SidePrinting");
    SmartPtr<ListBox> nin1 = findList("Nin1");
    SmartPtr<ListBox> nin1Direction = findList("Nin1Direction");
    SmartPtr<ListBox> staple = findList("Staple");
    SmartPtr<Button> bookletDetails(gui->findControl(L"BookletDetails"));
    SmartPtr<CheckBox> nin1Border(gui->findControl(L"Nin1Border"));
    // This and the next three controls are optional on the page; each may be null and is connected
    // only behind a test.
    SmartPtr<CheckBox> customMarginBox(gui->findControl(L"chk_FnshCustomMargin"));
    SmartPtr<Button> customMarginButton(gui->findControl(L"btn_FnshCustomMargin"));
    SmartPtr<CheckBox> posterPrintBox(gui->findControl(L"chkPosterPrint"));
    SmartPtr<Button> posterPrintButton(gui->findControl(L"btn_FnshPosterPrint"));
    SmartPtr<TabPanel> tabPanel(gui->getRootElement());

    // The connections, in the order their slots run within each signal.
    profileBox.DefaultsClicked().connect(this, &FinishingPlugin::OnLeftBoxDefaults);                   // 1
    m.SelectionChanged("HolePunch").connect(this, &FinishingPlugin::OnListOptionChanged);              // 2
    m.SelectionChanged("Folding").connect(this, &FinishingPlugin::OnListOptionChanged);                // 3
    m.SelectionChanged("Orientation").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);        // 4
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);     // 5
    // A change of "Nin1" runs slots 6, 13, 14, 22 and 24 in turn: saddle stitch picture, list,
    // direction and border controls, duplex pictures, N-up pictures. Moving a line changes that
    // sequence.
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::UpdateSaddleStitchImage);               // 6
    m.EnableChanged("HolePunch").connect(this, &FinishingPlugin::OnListOptionEnableChanged);           // 7
    m.EnableChanged("Folding").connect(this, &FinishingPlugin::OnListOptionEnableChanged);             // 8
    // Runs after the shared list slot has handled the same change, and shows or hides the whole
    // Folding list with its label according to the model.
    m.EnableChanged("Folding").connect(this, &FinishingPlugin::OnFoldingEnableChanged);                // 9
    m.SelectionChanged("CopyHandling").connect(this, &FinishingPlugin::OnListOptionChanged);           // 10
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::OnListOptionChanged);         // 11
    m.SelectionChanged("_2SidePrinting").connect(this, &FinishingPlugin::On2SidePrintingChanged);      // 12
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::OnListOptionChanged);                   // 13
    m.SelectionChanged("Nin1").connect(this, &FinishingPlugin::OnNin1Changed);                         // 14
    m.SelectionChanged("Nin1Direction").connect(this, &FinishingPlugin::OnListOptionChanged);          // 15
    m.SelectionChanged("Staple").connect(this, &FinishingPlugin::OnListOptionChanged);                 // 16
    // One half of a pair: this slot checks the box when the option changes, and slot 39 writes the
    // option when the box is toggled.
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
    m.EnableChanged("Nin1Direction").connect(this, &FinishingPlugin::OnNin1DirectionEnableChanged);    // 28
    m.EnableChanged("Staple").connect(this, &FinishingPlugin::OnListOptionEnableChanged);              // 29
    m.EnableChanged("PosterPrint").connect(this, &FinishingPlugin::OnPosterPrintEnableChanged);        // 30
    m.EnableChanged("CustomMargin").connect(this, &FinishingPlugin::OnCustomMarginEnableChanged);      // 31
    // From here on the signals come from the page's controls instead of the model.
    holePunch->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);               // 32
    folding->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);                 // 33
    copyHandling->selectionChanged.connect(this, &FinishingPlugin::OnListSelectionChanged);            // 34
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
        // Null when the page has no such list data; FindListItem then answers -1 and nothing is
        // removed, so no separate test is needed.
        SmartPtr<DefaultListData> twoSidedData = findListData("_2SidePrinting");
        const int booklet = FindListItem(L"Booklet", twoSidedData);
        // The cast to an unsigned index is made only after -1 is ruled out, as -1 would turn into
        // a huge position.
        if (booklet >= 0) twoSidedData->remove(static_cast<std::size_t>(booklet));
        // The separator goes with the poster controls, so that it does not stay behind alone.
        for (const wchar_t* id : {L"BookletDetails", L"chkPosterPrint", L"btn_FnshPosterPrint", L"sepPosterPrint"})
            hideIfFound(*gui, id);
    }
}

void FinishingPlugin::OnTabSelected(Quil::EventArg<TabPanel>) {
    if (!gui) return;
    // The panel is looked up again instead of being taken from the event, and a root that gives no
    // panel ends the call.
    SmartPtr<TabPanel> panel(gui->getRootElement());
    if (!panel) return;
    // A panel with no page selected has nothing to report.
    const int index = panel->getSelectedIndex();
    const auto pages = panel->getPages();
    // With five pages the indices 0 to 4 pass, while -1 and 5 are refused before pages is indexed.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
    // The index depends on which tabs are present, so the page is recognised by its id.
    if (pages[static_cast<std::size_t>(index)]->getId() == L"tab_finishing") tabSelected();
}

// For the values "None", "Booklet", "Booklet" a search for "Booklet" gives 1, the first match;
// "booklet" gives -1, since case counts.
int FinishingPlugin::FindListItem(std::wstring value, Quil::SmartPtr<DefaultListData> list) {
    if (!list) return -1;
    const std::size_t count = list->getCount();
    for (std::size_t i = 0; i < count; ++i)
        if (list->getItem(i).getValue() == value) return static_cast<int>(i);
    return -1;
}

SmartPtr<ListBox> FinishingPlugin::findList(const std::string& feature) const {
    if (!gui) return nullptr;
    // The feature's name doubles as the control's id, so a list has to carry the exact name of its
    // model option to be found.
    return SmartPtr<ListBox>(gui->findControl(widen(feature)));
}

SmartPtr<DefaultListData> FinishingPlugin::findListData(const std::string& feature) const {
    SmartPtr<ListBox> list = findList(feature);
    if (!list) return nullptr;
    // This is the list's own data, not a copy made here: OnGUILoaded removes the booklet item
    // through it.
    return SmartPtr<DefaultListData>(list->getData());
}

}  // namespace Quil::XUL
