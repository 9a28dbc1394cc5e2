/*
 * Tests how the finishing tab takes hold of a GUI and lets go of it: which modes attach, what
 * loading wires, which pages are refused, and what a tab selection calls. A typical test sets host
 * configuration or stored options, attaches, lets notifyLoaded do the wiring, and then reads slot
 * counts, handler names and control states. That order matters, because the attach step reads the
 * mode and the load step reads the model number and looks up the controls. Setting the plugin
 * pointer to null shows whether its slots leave the signals. The FindListItem tests at the end
 * need a plugin but no GUI.
 */
#include <gtest/gtest.h>

#include "finishing_fixture.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

const wchar_t kMainPage[] = L"chrome://base/content/main.xul";
const wchar_t kFinishingPage[] = L"chrome://base/content/tab_finishing.xul";

// ---------------------------------------------------------------- activation

struct ModeCase {
    const char* name;
    const char* mode;  // null: no "UIMode" at all
    // True only for the exact texts "DocProp" and "PDC"; a different letter case or a trailing
    // blank already counts as another mode.
    bool wired;
};
CASE_PRINTS_ITS_NAME(ModeCase)

const ModeCase kModeCases[] = {
    {"DocProp", "DocProp", true},
    {"PDC", "PDC", true},
    {"PrePrint", "PrePrint", false},
    {"letter case differs", "docprop", false},
    {"a blank after", "DocProp ", false},
    {"empty", "", false},
    {"no mode", nullptr, false},
};

using FinishingMode = WithCases<FinishingTab, ModeCase>;

TEST_P(FinishingMode, AttachGUILoadsTheTabOnlyInTheEditingModes) {
    const ModeCase& c = GetParam();
    // A GUI of the test's own, so that the page list and the slots on loaded come from the steps
    // below.
    gui = XUL::GUI::create(toolkit);
    gui->addOverlay(kMainPage);
    // Removing the entry first makes the null row a configuration with no "UIMode" at all, which
    // is a different case from the row with an empty text.
    host->getConfig().remove("UIMode");
    if (c.mode) host->getConfig()["UIMode"] = c.mode;
    auto p = makeFinishing();
    p->AttachGUI(gui);
    if (c.wired) {
        EXPECT_EQ(p->gui.get(), gui.get());
        EXPECT_EQ(gui->getPages(), (std::vector<std::wstring>{kMainPage, kFinishingPage}));
        // Attaching adds the page and one slot on loaded. The handlers on the model come later,
        // when that slot runs.
        EXPECT_EQ(gui->loaded.slotCount(), 1u);
    } else {
        // In the other modes the plugin keeps no GUI, adds no page and listens to nothing, so the
        // notifyLoaded below has no effect on it.
        EXPECT_EQ(p->gui.get(), nullptr);
        EXPECT_EQ(gui->getPages(), (std::vector<std::wstring>{kMainPage}));
        EXPECT_EQ(gui->loaded.slotCount(), 0u);
    }
    // The PrintTicket side answers in every state.
    Quil::Properties none;
    auto ticket = p->ConvertToPrintTicket(none, 1);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->getQualifiedName(), "psk:PrintTicket");
    gui->notifyLoaded();
    // Five is the number of option handlers listed for "Nin1" in the wiring table test below.
    // Other tests in this file use the same count as a sign that the wiring ran, so a handler
    // added to "Nin1" changes them all.
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), c.wired ? 5u : 0u);
    // This drops the last reference to the plugin, whose slots must then leave both the GUI and
    // the model.
    p = nullptr;
    EXPECT_EQ(gui->loaded.slotCount(), 0u);
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, FinishingMode, ::testing::ValuesIn(kModeCases), CaseName<ModeCase>);

// The mode is not set here, so the test relies on the fixture starting in an editing mode.
TEST_F(FinishingTab, ASecondAttachInAnEditingModeKeepsOnlyTheNewGUI) {
    auto first = XUL::GUI::create(toolkit);
    first->addOverlay(kMainPage);
    gui->addOverlay(kMainPage);
    plugin = makeFinishing();
    plugin->AttachGUI(first);
    // One reference is the local pointer, the other the plugin's. A third would mean that
    // something else keeps the GUI alive.
    EXPECT_EQ(first->refCount(), 2);
    plugin->AttachGUI(gui);
    // Back to the local pointer alone: the second attach released the first GUI.
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(plugin->gui.get(), gui.get());
}

TEST_F(FinishingTab, AttachingNoDocumentInAnEditingModeIsRefused) {
    plugin = makeFinishing();
    // A null GUI raises an exception, and the plugin is left with no GUI afterwards.
    EXPECT_THROW(plugin->AttachGUI(nullptr), Quil::Exception);
    EXPECT_EQ(plugin->gui.get(), nullptr);
}

TEST_F(FinishingTab, PrintTicketOperationsContributeEmptyDocuments) {
    // No GUI is attached in this test; the ticket operations work without one.
    plugin = makeFinishing();
    auto caps = plugin->GetPrintCapabilities();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->getName(), "PrintCapabilities");
    EXPECT_EQ(caps->getPrefix(), "psf");
    EXPECT_EQ(caps->getNamespace(), "psf");
    EXPECT_EQ(caps->getNumChildren(), 0u);

    Quil::Properties settings;
    // An option that is set must still not show up in the ticket, which stays without children.
    settings["Nin1"] = "_4in1";
    auto ticket = plugin->ConvertToPrintTicket(settings, 2);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->getName(), "PrintTicket");
    EXPECT_EQ(ticket->getPrefix(), "psk");
    EXPECT_EQ(ticket->getNamespace(), "psk");
    EXPECT_EQ(ticket->getNumChildren(), 0u);
    // caps is still held here, so the first document's address cannot be reused and different
    // pointers do mean different documents.
    EXPECT_NE(caps.get(), plugin->GetPrintCapabilities().get());  // a new document each time

    // An incoming ticket is released and the settings stay as they were.
    SmartPtr<Quil::Dom::Node> incoming(new Quil::Dom::Node("PrintTicket", "psk", "psk"));
    plugin->ConvertFromPrintTicket(incoming, settings);
    // Only the local pointer is left, so the call kept no reference to the ticket.
    EXPECT_EQ(incoming->refCount(), 1);
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings["Nin1"].text(), "_4in1");
}

TEST_F(FinishingTab, LoadingWithAHostThatIsNotAUIHostRaisesBadCast) {
    Quil::Host plain;
    plain.addRef();  // held on the stack; never released to zero
    // Without an editing mode the attach would put no slot on loaded, and nothing could throw
    // below.
    plain.getConfig()["UIMode"] = "DocProp";
    gui->addOverlay(kMainPage);
    // createPlugin is called directly to make `plain` the plugin's host. The pointer is declared
    // after the host, so the plugin is destroyed before it.
    SmartPtr<XUL::FinishingPlugin> p(
        SmartPtr<UIPlugin>(createPlugin(&plain, Quil::Properties(), "finishing", nullptr, nullptr)));
    // Attaching succeeds even with this host; the cast to the UI host is first tried on loading.
    p->AttachGUI(gui);
    EXPECT_THROW(gui->notifyLoaded(), std::bad_cast);
    // The exception comes before the left pane helper is attached.
    EXPECT_FALSE(p->leftBox.isAttached());
}

// ---------------------------------------------------------------- wiring

TEST_F(FinishingTab, WiringAttachesBothLeftPaneHelpersToTheTabsPane) {
    attach();
    EXPECT_TRUE(plugin->leftBox.isAttached());
    EXPECT_TRUE(plugin->profileBox.isAttached());
    // Both helpers work on the same pane, so its id is expected from each of them.
    EXPECT_EQ(plugin->leftBox.getPaneId(), L"finishing_common_leftbox");
    ASSERT_TRUE(plugin->leftBox.getPane());
    EXPECT_EQ(plugin->leftBox.getPane()->getId(), L"finishing_common_leftbox");
    ASSERT_TRUE(plugin->profileBox.getPane());
    EXPECT_EQ(plugin->profileBox.getPane()->getId(), L"finishing_common_leftbox");
}

// Every signal the tab listens to, with the handlers the wiring puts on it
// in calling order; all of them go when the plugin goes.
struct FeatureSlots {
    const char* feature;
    // Handlers expected on the feature's SelectionChanged and on its EnableChanged, in the order
    // they are called.
    Names option, permission;
};

TEST_F(FinishingTab, WiringPutsItsHandlersOnEverySignalInTableOrder) {
    attach(/*withOthersPage=*/true);
    const Names none;
    // The order within a row is part of the check: for "Folding" the general list handler runs
    // before OnFoldingEnableChanged. The last three rows expect no slots at all, which pins down
    // that the tab does not listen to these features.
    const FeatureSlots features[] = {
        {"HolePunch", {"OnListOptionChanged"}, {"OnListOptionEnableChanged"}},
        {"Folding", {"OnListOptionChanged"}, {"OnListOptionEnableChanged", "OnFoldingEnableChanged"}},
        {"Orientation", {"UpdateSaddleStitchImage", "UpdateNupImages"}, none},
        {"_2SidePrinting",
         {"UpdateSaddleStitchImage", "OnListOptionChanged", "On2SidePrintingChanged"},
         {"OnListOptionEnableChanged"}},
        {"Nin1",
         {"UpdateSaddleStitchImage", "OnListOptionChanged", "OnNin1Changed", "UpdateDuplexItemImages",
          "UpdateNupImages"},
         {"OnListOptionEnableChanged"}},
        {"CopyHandling", {"OnListOptionChanged"}, {"OnListOptionEnableChanged"}},
        {"Nin1Direction", {"OnListOptionChanged"}, {"OnNin1DirectionEnableChanged"}},
        {"Staple", {"OnListOptionChanged"}, {"OnListOptionEnableChanged"}},
        {"Nin1Border", {"OnNin1BorderChanged"}, none},
        {"PosterPrint", {"OnPosterPrintChanged"}, {"OnPosterPrintEnableChanged"}},
        {"CustomMargin", {"OnCustomMarginChanged"}, {"OnCustomMarginEnableChanged"}},
        {"RealOrientation", {"OnRealOrientationChanged", "UpdateDuplexItemImages"}, none},
        {"PaperSize", none, none},
        {"PrintPaperSize", none, none},
        {"_Explicit2SidePrinting", none, none},
    };
    for (const auto& f : features) {
        SCOPED_TRACE(f.feature);
        EXPECT_EQ(slotNames(model().SelectionChanged(f.feature)), f.option);
        EXPECT_EQ(slotNames(model().EnableChanged(f.feature)), f.permission);
    }
    // Six lists share one handler. The two-sided list is checked separately because it has its
    // own.
    for (const char* id : {"HolePunch", "Folding", "CopyHandling", "Nin1", "Nin1Direction", "Staple"})
        EXPECT_EQ(slotNames(listBox(id)->selectionChanged), Names{"OnListSelectionChanged"}) << id;
    EXPECT_EQ(slotNames(listBox("_2SidePrinting")->selectionChanged), Names{"On2SidePrintingListChanged"});
    auto button = [&](const char* id) { return slotNames(SmartPtr<XUL::Button>(control(id))->clicked); };
    EXPECT_EQ(button("BookletDetails"), Names{"OnBookletDetailsClicked"});
    EXPECT_EQ(button("btn_FnshCustomMargin"), Names{"OnCustomMarginClicked"});
    EXPECT_EQ(button("btn_FnshPosterPrint"), Names{"OnPosterPrintButton"});
    EXPECT_EQ(button("but_ResAllDef"), Names{"OnRestoreAllDefaultsClicked"});
    auto box = [&](const char* id) { return slotNames(SmartPtr<XUL::CheckBox>(control(id))->toggled); };
    EXPECT_EQ(box("Nin1Border"), Names{"OnNin1BorderToggled"});
    EXPECT_EQ(box("chk_FnshCustomMargin"), Names{"OnCustomMarginToggled"});
    EXPECT_EQ(box("chkPosterPrint"), Names{"OnPosterPrintToggled"});
    SmartPtr<XUL::TabPanel> panel(gui->getRootElement());
    EXPECT_EQ(slotNames(panel->selectionChanged), Names{"OnTabSelected"});
    EXPECT_EQ(slotNames(plugin->profileBox.DefaultsClicked()), Names{"OnLeftBoxDefaults"});

    // These pointers, and `panel` above, keep the controls alive so that their signals can still
    // be read once the plugin has gone.
    SmartPtr<XUL::ListBox> nin1 = listBox("Nin1");
    SmartPtr<XUL::Button> restoreAll(control("but_ResAllDef"));
    // The plugin must disconnect itself from the model's signals and the controls' signals alike.
    plugin = nullptr;
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 0u);
    EXPECT_EQ(model().EnableChanged("Folding").slotCount(), 0u);
    EXPECT_EQ(nin1->selectionChanged.slotCount(), 0u);
    EXPECT_EQ(restoreAll->clicked.slotCount(), 0u);
    EXPECT_EQ(panel->selectionChanged.slotCount(), 0u);
    // A change after the plugin has gone reaches nothing of it.
    set("Nin1", "_2in1");
}

TEST_F(FinishingTab, ControlsThatFollowTheirOptionsStartDisabledUntilOpeningShowsTheModel) {
    // Options that would allow every one of them.
    store("_2SidePrinting", "Booklet");
    store("Nin1", "_4in1");
    store("CustomMargin", "CustomMargin");
    store("PosterPrint", "_2x2");
    // Attaching and loading are separate steps here, so the controls are read right after the
    // wiring and before the host announces any settings.
    attachWithoutLoading();
    gui->notifyLoaded();
    // Disabled in spite of the options stored above: the wiring does not look at them to enable
    // these controls.
    for (const char* id : {"BookletDetails", "Nin1Direction", "nupdir", "Nin1Border", "btn_FnshCustomMargin",
                           "btn_FnshPosterPrint"})
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    for (const char* id : {"HolePunch", "Folding", "CopyHandling", "_2SidePrinting", "Nin1", "Staple",
                           "chk_FnshCustomMargin", "chkPosterPrint"})
        EXPECT_TRUE(control(id)->isEnabled()) << id;
    // Wiring applies nothing.
    EXPECT_TRUE(host->transitionLog().empty());

    // Opening tells the tab the model: the booklet button follows its
    // option; a booklet forbids four pages a sheet, the custom margins and
    // the posters, whose controls are greyed or fall back, and the options
    // follow them.
    host->AnnounceSettings();
    EXPECT_TRUE(control("BookletDetails")->isEnabled());
    for (const char* id : {"Nin1Direction", "nupdir", "Nin1Border", "chk_FnshCustomMargin", "chkPosterPrint"})
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    // "Nin1", for example, was stored as "_4in1" and ends as "None", because the booklet forbids
    // it.
    for (const char* feature : {"Nin1", "CustomMargin", "PosterPrint"})
        EXPECT_EQ(model().GetOption(feature).text(), "None") << feature;
}

// ---------------------------------------------------------------- "KRV"

struct KrvCase {
    const char* name;
    const char* modelNumber;
    bool pageHasBooklet;
    // Whether the booklet item and the booklet and poster controls are to go. This holds for the
    // exact text "KRV" only; "krv" and "KRV2" count as other models.
    bool trimmed;
};
CASE_PRINTS_ITS_NAME(KrvCase)

const KrvCase kKrvCases[] = {
    {"KRV", "KRV", true, true},
    {"KRV, page without a booklet item", "KRV", false, true},
    {"another model", "P4020", true, false},
    {"letter case differs", "krv", true, false},
    {"longer number", "KRV2", true, false},
};

using KrvTab = WithCases<FinishingTab, KrvCase>;

TEST_P(KrvTab, ModelNumberKRVDropsTheBookletItemAndHidesBookletAndPosterControls) {
    const KrvCase& c = GetParam();
    // The trimming happens on loading, so the model number has to be stored before that.
    store("ModelNumber", c.modelNumber);
    attachWithoutLoading();
    // Index 3 is "Booklet", after "None", "LongEdge" and "ShortEdge". It is removed once the page
    // exists but before loading, so the trimming finds no such item and has to cope.
    if (!c.pageHasBooklet) list("_2SidePrinting").remove(3);
    gui->notifyLoaded();
    gui->show();
    const std::vector<std::string> threeItems{"None", "LongEdge", "ShortEdge"};
    const std::vector<std::string> fourItems{"None", "LongEdge", "ShortEdge", "Booklet"};
    // Three items are left if either the trimming or the page took the booklet away. "P4020" with
    // a full page keeps four.
    EXPECT_EQ(values("_2SidePrinting"), c.trimmed || !c.pageHasBooklet ? threeItems : fourItems);
    EXPECT_EQ(selected("_2SidePrinting"), "None");
    for (const char* id : {"BookletDetails", "chkPosterPrint", "btn_FnshPosterPrint", "sepPosterPrint"})
        EXPECT_EQ(control(id)->isVisible(), !c.trimmed) << id;
    // The rest of the tab stays.
    EXPECT_TRUE(control("chk_FnshCustomMargin")->isVisible());
    // Trimming hides controls but leaves the wiring whole.
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Table, KrvTab, ::testing::ValuesIn(kKrvCases), CaseName<KrvCase>);

// ---------------------------------------------------------------- controls that may be missing

TEST_F(FinishingTab, ControlsWiredWhenFoundMayBeMissing) {
    // These four controls are optional, unlike the ones in kMissingCases, whose absence stops the
    // loading.
    usePages(pageWithout({"chk_FnshCustomMargin", "btn_FnshCustomMargin", "chkPosterPrint", "btn_FnshPosterPrint"}));
    store("ModelNumber", "KRV");  // the trimming hides some of the missing ones too
    attach();
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 5u);
    EXPECT_TRUE(plugin->profileBox.isAttached());
    EXPECT_FALSE(control("BookletDetails")->isVisible());
    EXPECT_FALSE(control("BookletDetails")->isEnabled());
    // The remaining controls still work: the selection is counted, and a choice in the staple list
    // reaches the model.
    user().selectTab(L"tab_finishing");
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
    user().choose(L"Staple", L"TopLeft");
    EXPECT_EQ(model().GetOption("Staple").text(), "TopLeft");
}

TEST_F(FinishingTab, ARootElementThatIsNoTabPanelGetsNoTabSelectionSlot) {
    // The main page's root is a vbox here, with the tab panel nested inside it.
    usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"),
             "<?xml version=\"1.0\"?>\n<vbox id=\"preferences\"><tabpanel id=\"inner\" selectedIndex=\"0\">"
             "<tabpage id=\"tab_finishing\"/></tabpanel></vbox>\n");
    attach();
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 5u);
    // Only the root element is considered for the tab selection handler; a panel further down is
    // not searched for.
    EXPECT_EQ(SmartPtr<XUL::TabPanel>(control("inner"))->selectionChanged.slotCount(), 0u);
    user().choose(L"Nin1", L"_2in1");
    EXPECT_EQ(model().GetOption("Nin1").text(), "_2in1");
}

struct MissingCase {
    const char* name;
    const char* missing;  // the control left out of the page; null: none
    // A part of the expected exception text, naming the control and, in three of the four rows,
    // its kind.
    const char* message;
    // The default lets the other rows leave this out. When true, the border check box is turned
    // into a button with the same id.
    bool borderOfAnotherKind = false;
};
CASE_PRINTS_ITS_NAME(MissingCase)

const MissingCase kMissingCases[] = {
    {"no staple list", "Staple", "list box \"Staple\""},
    {"no booklet details button", "BookletDetails", "button \"BookletDetails\""},
    {"no separator", "sepPosterPrint", "\"sepPosterPrint\""},
    {"border box of another kind", nullptr, "check box \"Nin1Border\"", true},
};

using MissingControlTab = WithCases<FinishingTab, MissingCase>;

TEST_P(MissingControlTab, APageWithoutARequiredControlIsRefusedBeforeAnythingIsWired) {
    const MissingCase& c = GetParam();
    std::string page = c.missing ? pageWithout({c.missing}) : pageWithout({});
    // Nine characters are the length of "<checkbox", so only the element's name changes. If the
    // page no longer held that text, find would give npos and replace would throw, so the case
    // could not pass unnoticed.
    if (c.borderOfAnotherKind) page.replace(page.find("<checkbox id=\"Nin1Border\""), 9, "<button");
    usePages(page);
    attachWithoutLoading();
    // Caught by hand instead of with EXPECT_THROW, because the message has to name both the
    // control and the page.
    try {
        gui->notifyLoaded();
        ADD_FAILURE() << "loaded without complaint";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("tab_finishing.xul"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(plugin->leftBox.isAttached());
    EXPECT_FALSE(plugin->profileBox.isAttached());
    EXPECT_EQ(model().SelectionChanged("HolePunch").slotCount(), 0u);
    EXPECT_EQ(listBox("HolePunch")->selectionChanged.slotCount(), 0u);
    // Wiring disables this caption, as an earlier test shows. Finding it enabled means that the
    // refusal came before that step.
    EXPECT_TRUE(control("nupdir")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, MissingControlTab, ::testing::ValuesIn(kMissingCases), CaseName<MissingCase>);

// ---------------------------------------------------------------- tab selection

TEST_F(FinishingTab, SelectingTheFinishingPageCallsTabSelectedOncePerSelection) {
    attach();
    auto agent = user();
    agent.selectTab(L"tab_others");
    agent.selectTab(L"tab_basic");
    // Moving between other pages calls nothing.
    EXPECT_EQ(plugin->tabSelectedCount(), 0);
    agent.selectTab(L"tab_finishing");
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
    agent.selectTab(L"tab_basic");
    agent.selectTab(L"tab_finishing");
    // Coming back to the page counts as a new selection.
    EXPECT_EQ(plugin->tabSelectedCount(), 2);
    EXPECT_EQ(host->tabSelections(), (std::vector<const Quil::IPlugin*>{plugin.get(), plugin.get()}));
}

TEST_F(FinishingTab, ATabPanelWithNoPageSelectedCallsNothing) {
    attach();
    SmartPtr<XUL::TabPanel> panel(gui->getRootElement());
    // No selection, and two positions at which the panel is expected to find no page.
    for (int index : {-1, 3, 99}) {
        panel->setSelectedIndex(index);
        EXPECT_NO_THROW(panel->selectionChanged.emit(Quil::EventArg<XUL::TabPanel>(panel, index)));
    }
    EXPECT_EQ(plugin->tabSelectedCount(), 0);
    // The page that counts is the panel's selection, not the event's index.
    panel->setSelectedIndex(1);
    // The panel stands at 1, the finishing page, while the event says 0. One call shows that the
    // handler asks the panel.
    panel->selectionChanged.emit(Quil::EventArg<XUL::TabPanel>(panel, 0));
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
}

// ---------------------------------------------------------------- FindListItem

struct FindCase {
    const char* name;
    std::vector<std::wstring> items;
    std::wstring value;
    // The index of the first match, or -1 when there is none.
    int expected;
};
CASE_PRINTS_ITS_NAME(FindCase)

const FindCase kFindCases[] = {
    {"empty list", {}, L"Booklet", -1},
    {"first item", {L"None", L"Booklet"}, L"None", 0},
    {"last item", {L"None", L"LongEdge", L"Booklet"}, L"Booklet", 2},
    {"letter case differs", {L"None", L"booklet", L"BOOKLET"}, L"Booklet", -1},
    {"only a prefix", {L"Booklet"}, L"Book", -1},
    {"longer value", {L"Book"}, L"Booklet", -1},
    {"two items of that value", {L"None", L"Saddle", L"Saddle"}, L"Saddle", 1},
    {"empty value", {L"None", L""}, L"", 1},
};

using FindItem = WithCases<FinishingTab, FindCase>;

TEST_P(FindItem, FindListItemGivesTheFirstExactMatch) {
    const FindCase& c = GetParam();
    plugin = makeFinishing();
    auto data = Quil::makeObject<XUL::DefaultListData>();
    // The items share one label, so only the value can decide a match.
    for (const auto& v : c.items) data->pushBack(L"label", v);
    // The comparison is exact: "Book" does not find "Booklet". Of two "Saddle" items at 1 and 2
    // the first wins, and an empty value is looked up like any other.
    EXPECT_EQ(plugin->FindListItem(c.value, data), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FindItem, ::testing::ValuesIn(kFindCases), CaseName<FindCase>);

TEST_F(FinishingTab, FindListItemInNoListGivesNone) {
    plugin = makeFinishing();
    // A null list is answered like an empty one, with -1.
    EXPECT_EQ(plugin->FindListItem(L"None", nullptr), -1);
}

}  // namespace
}  // namespace finishing_test
