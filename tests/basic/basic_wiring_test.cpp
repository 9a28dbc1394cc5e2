// The Basic tab's wiring: what it finds and loads, every connection in its
// order, the late step when the tab panel is shown, and nothing left behind
// once the plugin is gone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "basic_tab_fixture.h"
#include "quil/exception.h"
#include "support/handler_names.h"
#include "support/test_cases.h"

namespace {

using basictest::BasicTab;
using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// Handlers are kept as member pointers because these compare with ==, so a whole list of slots can
// be checked, order included, in one EXPECT_EQ. gtest has no names for such pointers, which is why
// the table and the PrintTo further down exist.
template <class Arg>
using Handler = void (BasicPlugin::*)(Arg);

// The slots of a signal in calling order: the Basic plugin's handler, or null
// for a slot of another owner.
template <class Arg>
std::vector<Handler<Arg>> slotsOf(const Quil::Signal<Arg>& s) {
    std::vector<Handler<Arg>> out;
    // slotAt gives null past the last slot, and that ends the loop, so no separate count is
    // needed.
    for (std::size_t i = 0; s.slotAt(i); ++i) {
        // The cast succeeds only for a slot whose target class is BasicPlugin and whose argument
        // type is Arg. A foreign slot still takes its place in the result as null, so the
        // positions of the plugin's own handlers stay true.
        auto* slot = dynamic_cast<const Quil::Slot<BasicPlugin, Arg>*>(s.slotAt(i));
        out.push_back(slot ? slot->handler : nullptr);
    }
    return out;
}

// This table serves the failure text only: no test compares against it, so an entry left out
// changes no result. A new handler belongs here if its name is to be printed.
const std::vector<NamedHandler> kBasicHandlers = {
    NAMED_HANDLER(BasicPlugin, OnColorChanged), NAMED_HANDLER(BasicPlugin, OnColorGroupChanged),
    NAMED_HANDLER(BasicPlugin, OnColorSelected), NAMED_HANDLER(BasicPlugin, OnColourDetailsClicked),
    NAMED_HANDLER(BasicPlugin, OnComboBoxChanged), NAMED_HANDLER(BasicPlugin, OnCustomPaperSizeChanged),
    NAMED_HANDLER(BasicPlugin, OnListOptionChanged), NAMED_HANDLER(BasicPlugin, OnListOptionEnableChanged),
    NAMED_HANDLER(BasicPlugin, OnLoadProfile), NAMED_HANDLER(BasicPlugin, OnLocalisationChanged),
    NAMED_HANDLER(BasicPlugin, OnManualScaleToggled), NAMED_HANDLER(BasicPlugin, OnManualScaleValueChanged),
    NAMED_HANDLER(BasicPlugin, OnManualScaleValueOptionChanged),
    NAMED_HANDLER(BasicPlugin, OnManualScalingChanged), NAMED_HANDLER(BasicPlugin, OnMaxNumCopiesChanged),
    NAMED_HANDLER(BasicPlugin, OnNumberOfCopiesChanged), NAMED_HANDLER(BasicPlugin, OnOrientationChanged),
    NAMED_HANDLER(BasicPlugin, OnOrientationToggled), NAMED_HANDLER(BasicPlugin, OnOriginalPaperSizeChanged),
    NAMED_HANDLER(BasicPlugin, OnOriginalPaperSizeSelected), NAMED_HANDLER(BasicPlugin, OnPaperSizeEnableChanged),
    NAMED_HANDLER(BasicPlugin, OnPaperSourceBypassSelected), NAMED_HANDLER(BasicPlugin, OnPaperSourceChanged),
    NAMED_HANDLER(BasicPlugin, OnPaperSourceDrawerCheck), NAMED_HANDLER(BasicPlugin, OnPaperSourceSelected),
    NAMED_HANDLER(BasicPlugin, OnPaperSourceTabPaperCheck), NAMED_HANDLER(BasicPlugin, OnPaperTypeSelected),
    NAMED_HANDLER(BasicPlugin, OnPrintPaperSizeChanged), NAMED_HANDLER(BasicPlugin, OnPrintPaperSizeSelected),
    NAMED_HANDLER(BasicPlugin, OnPrintPaperSizeTabCheck), NAMED_HANDLER(BasicPlugin, OnScalePaperSizeChanged),
    NAMED_HANDLER(BasicPlugin, OnSetDefaults), NAMED_HANDLER(BasicPlugin, OnSettingsImported),
    NAMED_HANDLER(BasicPlugin, OnTabEvent), NAMED_HANDLER(BasicPlugin, OnTabPanelShown),
    NAMED_HANDLER(BasicPlugin, OnTabPaperRequested), NAMED_HANDLER(BasicPlugin, OnTabSelected),
    NAMED_HANDLER(BasicPlugin, OnTextOptionChanged),
};

}  // namespace

// gtest looks for a printer in the namespace of the class of a member pointer.
template <class Arg>
void PrintTo(Handler<Arg> h, std::ostream* os) {
    // The unnamed namespace is closed around this function on purpose. Argument-dependent lookup
    // searches the namespace of BasicPlugin, the global one, and does not follow the implicit
    // using-directive into an unnamed namespace, so a PrintTo placed there would not be picked up
    // by gtest.
    PrintHandler(kBasicHandlers, h, os);
}

namespace {

using Selection = Handler<ModelSelectionChange&>;
using Enable = Handler<ModelEnableChange&>;
using Choice = Handler<Quil::EventArg<XUL::ComboBox>>;

// One model feature and the handlers expected on its SelectionChanged signal, in calling order. An
// empty second list stands for "no change when shown", so a row cannot express that showing the
// panel removes every slot.
struct SelectionRow {
    const char* feature;
    std::vector<Selection> loaded;
    std::vector<Selection> shown;  // the same as loaded when empty
};

// There is no second list here: the expected slots are the same before and after the panel is
// shown, and the test compares them in all three passes.
struct EnableRow {
    const char* feature;
    std::vector<Enable> slots;
};

// The same scheme as SelectionRow for the combo boxes, looked up by control id instead of by
// feature. Here too an empty second list falls back to the first.
struct ChoiceRow {
    const wchar_t* id;
    std::vector<Choice> loaded;
    std::vector<Choice> shown;
};

// A slot of someone else, to see where the plugin's slots stand.
struct Probe : Quil::SignalTarget {
    // The body is empty because only the slot's position matters. Its target class is not
    // BasicPlugin, so slotsOf reports it as nullptr.
    void onChoice(Quil::EventArg<XUL::ComboBox>) {}
};

struct BasicWiring : BasicTab {
    // The root element is taken as the tab panel, which holds for the normal page. The test with a
    // vbox as root must not use this and looks up its inner panel by id.
    SmartPtr<XUL::TabPanel> panel() { return SmartPtr<XUL::TabPanel>(gui->getRootElement()); }
    template <class T>
    SmartPtr<T> control(const wchar_t* id) {
        return SmartPtr<T>(gui->findControl(id));
    }
    // Emits the signal directly with the panel as its argument, so the plugin's handler runs again
    // without another gui->show(). Tests use it to prove that the late connections are made once.
    void showPanelAgain() {
        auto p = panel();
        p->shown.emit(Quil::EventArg<XUL::Visible>(SmartPtr<XUL::Visible>(p)));
    }
};

TEST_F(BasicWiring, ModelSignalsGetTheirSlotsInTableOrderAndThePanelAddsTheSourceChecks) {
    using B = BasicPlugin;
    // Order within a row is part of the check, since slots run in the order they stand. The empty
    // CustomSquareScale row, like the Staple row below, is a counter-check: no handler may be
    // connected to that feature.
    const SelectionRow selections[] = {
        {"ColorGroup", {&B::OnColorGroupChanged}, {}},
        {"MaxNumCopies", {&B::OnMaxNumCopiesChanged}, {}},
        {"OriginalPaperSize", {&B::OnOriginalPaperSizeChanged, &B::OnScalePaperSizeChanged}, {}},
        {"PrintPaperSize", {&B::OnPrintPaperSizeChanged, &B::OnScalePaperSizeChanged}, {}},
        {"CustomOriginalPaperSize", {&B::OnCustomPaperSizeChanged}, {}},
        {"CustomPrintPaperSize", {&B::OnCustomPaperSizeChanged}, {}},
        {"PaperSource",
         {&B::OnListOptionChanged, &B::OnPaperSourceChanged},
         {&B::OnListOptionChanged, &B::OnPaperSourceChanged, &B::OnPaperSourceBypassSelected,
          &B::OnPaperSourceTabPaperCheck, &B::OnPaperSourceDrawerCheck}},
        {"PaperType", {&B::OnListOptionChanged}, {}},
        {"Destination", {&B::OnListOptionChanged}, {}},
        {"Color", {&B::OnColorChanged, &B::OnListOptionChanged}, {}},
        {"NumberOfCopies", {&B::OnTextOptionChanged}, {}},
        {"Orientation", {&B::OnOrientationChanged}, {}},
        {"ManualScaling", {&B::OnManualScalingChanged}, {}},
        {"ManualScaleValue", {&B::OnManualScaleValueOptionChanged}, {}},
        {"Localisation", {&B::OnLocalisationChanged}, {}},
        {"Nin1", {&B::OnScalePaperSizeChanged}, {}},
        {"_2SidePrinting", {&B::OnScalePaperSizeChanged}, {}},
        {"CustomSquareScale", {}, {}},
    };
    const EnableRow enables[] = {
        {"OriginalPaperSize", {&B::OnPaperSizeEnableChanged}},
        {"PrintPaperSize", {&B::OnPaperSizeEnableChanged}},
        {"PaperSource", {&B::OnListOptionEnableChanged}},
        {"PaperType", {&B::OnListOptionEnableChanged}},
        {"Destination", {&B::OnListOptionEnableChanged}},
        {"Color", {&B::OnListOptionEnableChanged}},
        {"Staple", {}},
    };
    attach(false);
    // PaperSource shows the point of three passes: two slots after loading, five once the panel is
    // shown, and still five after a repeated shown signal. If the late step connected again, the
    // third pass would find eight.
    for (int shown = 0; shown < 3; ++shown) {
        // 0: loaded only; 1: the panel shown; 2: shown once more.
        SCOPED_TRACE(shown);
        for (const auto& row : selections) {
            // Pass 0 takes the loaded list for every row. Later passes take the shown list only
            // where the row has one.
            const auto& expected = shown && !row.shown.empty() ? row.shown : row.loaded;
            EXPECT_EQ(slotsOf(model().SelectionChanged(row.feature)), expected) << row.feature;
        }
        for (const auto& row : enables)
            EXPECT_EQ(slotsOf(model().EnableChanged(row.feature)), row.slots) << row.feature;
        // The state moves on at the end of a pass: pass 0 opens the panel for pass 1, and pass 1
        // repeats the signal for pass 2. Moving these lines above the checks would leave the
        // loaded-only state unchecked.
        if (shown == 0) gui->show();
        if (shown == 1) showPanelAgain();
    }
}

TEST_F(BasicWiring, ControlPanelAndHostSignalsGetTheirSlots) {
    using B = BasicPlugin;
    // PrintPaperSize is the only list whose slots change when the panel is shown. The tab check is
    // added in front of the existing handler, not behind it, so it runs before the selection is
    // handled.
    const ChoiceRow choices[] = {
        {L"OriginalPaperSize", {&B::OnOriginalPaperSizeSelected}, {}},
        {L"PrintPaperSize", {&B::OnPrintPaperSizeSelected}, {&B::OnPrintPaperSizeTabCheck, &B::OnPrintPaperSizeSelected}},
        {L"PaperSource", {&B::OnPaperSourceSelected}, {}},
        {L"PaperType", {&B::OnPaperTypeSelected}, {}},
        {L"Destination", {&B::OnComboBoxChanged}, {}},
        {L"Color", {&B::OnColorSelected}, {}},
    };
    attach(false);
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "loaded");
        for (const auto& row : choices) {
            const auto& expected = shown && !row.shown.empty() ? row.shown : row.loaded;
            EXPECT_EQ(slotsOf(control<XUL::ComboBox>(row.id)->selectionChanged), expected) << Quil::narrow(row.id);
        }
        using Text = Handler<SmartPtr<XUL::TextChangeEventArg>>;
        EXPECT_EQ(slotsOf(control<XUL::TextBox>(L"NumberOfCopies")->textChanged),
                  (std::vector<Text>{&B::OnNumberOfCopiesChanged}));
        // The copies box is followed through textChanged alone, whereas ManualScalingValue has the
        // same handler on both textChanged and textEdited, as the checks below require.
        EXPECT_TRUE(control<XUL::TextBox>(L"NumberOfCopies")->textEdited.empty());
        EXPECT_EQ(slotsOf(control<XUL::TextBox>(L"ManualScalingValue")->textChanged),
                  (std::vector<Text>{&B::OnManualScaleValueChanged}));
        EXPECT_EQ(slotsOf(control<XUL::TextBox>(L"ManualScalingValue")->textEdited),
                  (std::vector<Text>{&B::OnManualScaleValueChanged}));
        using Toggled = Handler<Quil::EventArg<XUL::Toggle>>;
        for (const wchar_t* id : {L"Portrait", L"Landscape"})
            EXPECT_EQ(slotsOf(control<XUL::Toggle>(id)->toggled), (std::vector<Toggled>{&B::OnOrientationToggled}));
        EXPECT_EQ(slotsOf(control<XUL::Toggle>(L"ManualScale")->toggled), (std::vector<Toggled>{&B::OnManualScaleToggled}));
        EXPECT_EQ(slotsOf(control<XUL::Button>(L"ColourDetails")->clicked),
                  (std::vector<Handler<Quil::EventArg<XUL::Button>>>{&B::OnColourDetailsClicked}));
        using Tab = Handler<Quil::EventArg<XUL::TabPanel>>;
        EXPECT_EQ(slotsOf(panel()->selectionChanging), (std::vector<Tab>{&B::OnTabEvent}));
        EXPECT_EQ(slotsOf(panel()->selectionChanged), (std::vector<Tab>{&B::OnTabSelected}));
        EXPECT_EQ(slotsOf(panel()->shown), (std::vector<Handler<Quil::EventArg<XUL::Visible>>>{&B::OnTabPanelShown}));
        EXPECT_EQ(slotsOf(host->settingsImported), (std::vector<Handler<ImportExportEventArg>>{&B::OnSettingsImported}));
        EXPECT_EQ(slotsOf(host->profileLoaded), (std::vector<Handler<LoadProfileEventArg>>{&B::OnLoadProfile}));
        EXPECT_EQ(slotsOf(host->settingDefaults), (std::vector<Handler<SetDefaultsEventArg>>{&B::OnSetDefaults}));
        EXPECT_EQ(slotsOf(plugin->tabPaperRequested),
                  (std::vector<Handler<Quil::EventArg<XUL::Visible>>>{&B::OnTabPaperRequested}));
        // Shown only after the first pass, so one set of checks covers both states. Apart from the
        // PrintPaperSize list, every expectation in the loop is the same before and after.
        if (!shown) gui->show();
    }
}

TEST_F(BasicWiring, TheTabCheckGoesInFrontOfEveryOtherSlotOfTheOutputList) {
    attach(false);
    Probe probe;
    auto print = control<XUL::ComboBox>(L"PrintPaperSize");
    // The probe is connected between loading and showing, so the order is handler, probe at that
    // moment. Showing must give tab check, handler, probe; a check that was merely appended would
    // come after the probe and fail the comparison.
    print->selectionChanged.connect(&probe, &Probe::onChoice);
    gui->show();
    EXPECT_EQ(slotsOf(print->selectionChanged),
              (std::vector<Choice>{&BasicPlugin::OnPrintPaperSizeTabCheck, &BasicPlugin::OnPrintPaperSizeSelected, nullptr}));
}

TEST_F(BasicWiring, APaperSourceChangeReachesTheBypassSettingsOnlyOnceThePanelIsShownAndOnlyOnce) {
    attach(false);
    set("PaperSource", "Bypass");
    EXPECT_TRUE(BypassSettingsRequests().empty());  // before the panel is shown only the first two slots run
    set("PaperSource", "Auto");
    // The source went back to Auto above so that the next Bypass is a real change. The panel's
    // shown signal then fires three times in all, by show() and two repeats, yet that one change
    // may make only one request.
    gui->show();
    showPanelAgain();
    showPanelAgain();
    set("PaperSource", "Bypass");
    const auto requests = BypassSettingsRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request must carry this tab's own GUI as parent and its host, compared by address.
    EXPECT_EQ(requests[0].parent, gui.get());
    EXPECT_EQ(requests[0].host, host.get());

    set("Drawer1_Attribute", "OneSide");
    // The same count for a drawer: with Drawer1_Attribute at OneSide, a person choosing Drawer1
    // gets one message box, although the panel was shown three times.
    choose(L"PaperSource", L"Drawer1");
    EXPECT_EQ(messageBoxes().size(), 1u);
}

TEST_F(BasicWiring, LoadFindsTheControlsAttachesTheHelpersAndAppendsPlainCustomEntries) {
    // Sizes are in thousandths of a millimetre: 100000 by 148000 appears below as 100.0 x 148.0mm.
    // The middle form, 400 mm wide, is there to be dropped, and its place between the others shows
    // that the remaining two keep their order.
    printerForms({{L"Label A", 100000, 148000}, {L"Too wide", 400000, 148000}, {L"Label B", 120000, 200000}});
    attach(false);
    // The members are compared by address with what the page returns for each id, so a member
    // bound to a different control of the same type would be noticed.
    EXPECT_EQ(plugin->originalPaperSize.get(), gui->findControl(L"OriginalPaperSize").get());
    EXPECT_EQ(plugin->printPaperSize.get(), gui->findControl(L"PrintPaperSize").get());
    EXPECT_EQ(plugin->paperSource.get(), gui->findControl(L"PaperSource").get());
    EXPECT_EQ(plugin->paperType.get(), gui->findControl(L"PaperType").get());
    EXPECT_EQ(plugin->destination.get(), gui->findControl(L"Destination").get());
    EXPECT_EQ(plugin->color.get(), gui->findControl(L"Color").get());
    EXPECT_EQ(plugin->numberOfCopies.get(), gui->findControl(L"NumberOfCopies").get());
    EXPECT_EQ(plugin->portrait.get(), gui->findControl(L"Portrait").get());
    EXPECT_EQ(plugin->landscape.get(), gui->findControl(L"Landscape").get());
    EXPECT_EQ(plugin->manualScale.get(), gui->findControl(L"ManualScale").get());
    EXPECT_EQ(plugin->manualScalingValue.get(), gui->findControl(L"ManualScalingValue").get());
    EXPECT_EQ(plugin->colourDetails.get(), gui->findControl(L"ColourDetails").get());
    // The helpers are checked for what they were attached to: the pane id, the GUI and the host
    // must be those of this tab. profileBox has to sit on the same left-hand pane that leftBox
    // names.
    EXPECT_EQ(plugin->leftBox.getPaneId(), L"basic_common_leftbox");
    EXPECT_EQ(plugin->leftBox.getGUI().get(), gui.get());
    EXPECT_EQ(plugin->profileBox.getPane().get(), gui->findControl(L"basic_common_leftbox").get());
    EXPECT_EQ(plugin->mainDialog.getHost(), host.get());
    EXPECT_EQ(plugin->mainDialog.getGUI().get(), gui.get());
    // P1 is the name the fixture put into the host's configuration, and printerForms registers its
    // forms under that same name.
    EXPECT_EQ(plugin->printerKey.getPrinterName(), L"P1");

    // Plain labels, after the page's sizes, the form outside the limits left out.
    auto entries = [&](const wchar_t* id, const wchar_t* prefix) {
        std::vector<std::wstring> out;
        auto& l = list(id);
        for (std::size_t i = 0; i < l.getCount(); ++i)
            if (l.getItem(i).getValue().rfind(prefix, 0) == 0)
                out.push_back(l.getItem(i).getValue() + L"|" + l.getItem(i).getText());
        return out;
    };
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"),
              (std::vector<std::wstring>{L"OPS_Label A|Label A", L"OPS_Label B|Label B"}));
    EXPECT_EQ(entries(L"PrintPaperSize", L"PPS_"),
              (std::vector<std::wstring>{L"PPS_Label A|Label A", L"PPS_Label B|Label B"}));
    // The last entry of the whole list is a custom one, which proves that the forms were appended
    // after the page's own sizes; the filtered lists above cannot show that.
    auto& print = list(L"PrintPaperSize");
    EXPECT_EQ(print.getItem(print.getCount() - 1).getValue(), L"PPS_Label B");

    // Showing rewrites the labels only: the values before the bar are the same as after loading,
    // and the measurements join the text with one decimal.
    gui->show();  // metric region, unit "RegionUnit": millimetres
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"),
              (std::vector<std::wstring>{L"OPS_Label A|Label A (100.0 x 148.0mm)", L"OPS_Label B|Label B (120.0 x 200.0mm)"}));
    EXPECT_EQ(entries(L"PrintPaperSize", L"PPS_"),
              (std::vector<std::wstring>{L"PPS_Label A|Label A (100.0 x 148.0mm)", L"PPS_Label B|Label B (120.0 x 200.0mm)"}));
}

struct ColourDetailsCase {
    const char* modelNumber;
    bool visible;
};
[[maybe_unused]] void PrintTo(const ColourDetailsCase& c, std::ostream* os) { *os << c.modelNumber; }

// The match is on the whole name and respects case: KRV hides the button, while the longer KRV2
// and the lower-case krv leave it visible.
const ColourDetailsCase kColourDetailsCases[] = {{"KRV", false}, {"P4020", true}, {"KRV2", true}, {"krv", true}};

using BasicWiringColourDetails = WithCases<BasicWiring, ColourDetailsCase>;

TEST_P(BasicWiringColourDetails, ColourDetailsIsHiddenOnlyForKRV) {
    const auto& c = GetParam();
    set("ModelNumber", c.modelNumber);
    attach();
    EXPECT_EQ(control<XUL::Button>(L"ColourDetails")->isVisible(), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Table, BasicWiringColourDetails, ::testing::ValuesIn(kColourDetailsCases),
                         [](const auto& info) { return TestNameOf(info.param.modelNumber); });

struct ColourCase {
    const char* modelSelection;
    bool enabled;
};
[[maybe_unused]] void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.modelSelection; }

// Three exact names switch the colour controls off. The longer EX-CORVINA2 and the lower-case
// ex-corvina guard against a prefix match or one that ignores case.
const ColourCase kColourCases[] = {
    {"EX-TAMSK", false},     {"EX-CORVINA", false}, {"Tarvu", false},  {"EX-CORVINA2", true},
    {"ex-corvina", true},    {"Universal", true},   {"EX-PERO", true},
};

using BasicWiringColour = WithCases<BasicWiring, ColourCase>;

TEST_P(BasicWiringColour, ThePanelSetsTheColourControlsByModel) {
    const auto& c = GetParam();
    set("ModelSelection", c.modelSelection);
    attach(false);
    // The opposite state first, so that the late step must set it.
    control<XUL::ComboBox>(L"Color")->setEnabled(!c.enabled);
    gui->findControl(L"lblColorMenu")->setEnabled(!c.enabled);
    gui->show();
    EXPECT_EQ(control<XUL::ComboBox>(L"Color")->isEnabled(), c.enabled);
    EXPECT_EQ(gui->findControl(L"lblColorMenu")->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Table, BasicWiringColour, ::testing::ValuesIn(kColourCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.modelSelection);
});

// The first group of cases has manual scaling on, and there the limits 25 and 400 count as valid:
// 24, 401 and text that is no number fall back to 100. With manual scaling off, sizes, pages per
// sheet and booklet decide the percentage and the box is disabled.
struct ScaleBoxCase {
    const char* name;
    const char* manualScaling;
    const char* squareScale;
    const char* original;
    const char* print;
    const char* nin1;
    const char* twoSided;
    // A text of 55 afterwards means that showing the panel did not write to the box. At the limits
    // 25 and 400 the option keeps its value and the box still says 55.
    const wchar_t* text;  // the box's text afterwards ("55" before)
    const char* squareScaleAfter;
    bool enabled;
    // True where the box must send its own correction of CustomSquareScale to 100. The fit-to-page
    // cases have false even though their percentage may change, because that change goes by
    // another transition.
    bool applied;
};
CASE_PRINTS_ITS_NAME(ScaleBoxCase)

const ScaleBoxCase kScaleBoxCases[] = {
    {"manual, above the range", "ManualScaling", "401", "A4", "Original", "None", "None", L"100", "100", true, true},
    {"manual, below the range", "ManualScaling", "24", "A4", "Original", "None", "None", L"100", "100", true, true},
    {"manual, not a number", "ManualScaling", "abc", "A4", "Original", "None", "None", L"100", "100", true, true},
    {"manual, at the top", "ManualScaling", "400", "A4", "Original", "None", "None", L"55", "400", true, false},
    {"manual, at the bottom", "ManualScaling", "25", "A4", "Original", "None", "None", L"55", "25", true, false},
    // With manual scaling off the percentage is the fit-to-page one, and
    // the box shows it when it changes.
    {"fit, same size", "None", "401", "A4", "Original", "None", "None", L"100", "100", false, false},
    {"fit, output equals document", "None", "100", "A3", "A3", "None", "None", L"100", "100", false, false},
    {"fit, other output size", "None", "100", "A4", "A3", "None", "None", L"143", "143", false, false},
    {"fit, two pages a sheet", "None", "100", "A4", "Original", "_2in1", "None", L"70", "70", false, false},
    {"fit, booklet", "None", "100", "A4", "A4", "None", "Booklet", L"70", "70", false, false},
};

using BasicWiringScaleBox = WithCases<BasicWiring, ScaleBoxCase>;

TEST_P(BasicWiringScaleBox, ThePanelSetsTheManualScaleBox) {
    const auto& c = GetParam();
    set("ManualScaling", c.manualScaling);
    set("CustomSquareScale", c.squareScale);
    set("OriginalPaperSize", c.original);
    set("PrintPaperSize", c.print);
    set("Nin1", c.nin1);
    set("_2SidePrinting", c.twoSided);
    attach(false);
    auto box = control<XUL::TextBox>(L"ManualScalingValue");
    // 55 is planted after loading and differs from every percentage the cases expect to be
    // written, so an untouched box can be told from a rewritten one. The enabled state is reversed
    // for the same reason.
    box->setText(L"55");
    box->setEnabled(!c.enabled);
    // Setting the options and loading come before this, so the log afterwards holds only what
    // showing the panel caused.
    host->clearTransitionLog();
    gui->show();
    EXPECT_EQ(box->getValue(), c.text);
    EXPECT_EQ(box->isEnabled(), c.enabled);
    EXPECT_EQ(option("CustomSquareScale"), c.squareScaleAfter);
    // The box's own transition, beside the fit-to-page percentages.
    std::vector<UIHost::TransitionRecord> log;
    for (const auto& r : host->transitionLog())
        if (!isScaleTransition(pairsOf(r))) log.push_back(r);
    if (c.applied) {
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(pairsOf(log[0]), (basictest::Pairs{{"CustomSquareScale", "100"}}));
        EXPECT_FALSE(log[0].announceAll);
        EXPECT_TRUE(log[0].applyRules);
    } else {
        // An empty log matters for the limits too: a value of 400 or 25 must not be sent again
        // just because it is valid.
        EXPECT_TRUE(log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BasicWiringScaleBox, ::testing::ValuesIn(kScaleBoxCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(BasicWiring, WithoutARootTabPanelThePanelRowsAreLeftOut) {
    host->getConfig()["UIMode"] = "Other";  // keeps the GUI, loads nothing
    plugin = make();
    plugin->AttachGUI(gui);
    gui->addOverlayText("<vbox id=\"prefs\"><tabpanel id=\"inner\"><tabpage id=\"tab_basic\"/></tabpanel></vbox>",
                        L"test:root.xul");
    gui->addOverlay(L"chrome://base/content/tab_basic.xul");
    // In this mode nothing is loaded by the plugin itself, so the test builds the page first and
    // then calls the handler by hand.
    plugin->OnGUILoaded(gui);
    EXPECT_TRUE(gui->getRootElement()->shown.empty());
    SmartPtr<XUL::TabPanel> inner(gui->findControl(L"inner"));
    ASSERT_TRUE(inner);
    // The panel inside the vbox is a real tab panel, yet it must get no slots: only the root
    // element counts, not the first panel to be found.
    EXPECT_TRUE(inner->shown.empty() && inner->selectionChanging.empty() && inner->selectionChanged.empty());
    EXPECT_EQ(slotsOf(host->settingsImported), (std::vector<Handler<ImportExportEventArg>>{&BasicPlugin::OnSettingsImported}));
    // The remaining connections are still made. PaperSource keeps its two slots from loading,
    // since the three checks come with the panel's shown signal and there is no such panel here.
    EXPECT_EQ(slotsOf(model().SelectionChanged("PaperSource")),
              (std::vector<Selection>{&BasicPlugin::OnListOptionChanged, &BasicPlugin::OnPaperSourceChanged}));
}

TEST_F(BasicWiring, APageWithoutOneOfTheControlsIsAClearError) {
    host->getConfig()["UIMode"] = "Other";
    plugin = make();
    plugin->AttachGUI(gui);
    gui->addOverlayText(
        "<tabpanel id=\"prefs\"><tabpage id=\"tab_basic\"><combobox id=\"OriginalPaperSize\"/>"
        "<button id=\"PrintPaperSize\"/></tabpage></tabpanel>",
        L"test:broken.xul");
    try {
        plugin->OnGUILoaded(gui);
        // FAIL leaves the test at once, so the check after the try block runs only when the
        // expected exception was caught.
        FAIL() << "no error";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"PrintPaperSize\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(model().SelectionChanged("PaperSource").empty());  // nothing connected half-way
}

// The package's tab page with one element's id changed, so that the control
// of that id is missing.
std::string basicPageWithout(const std::string& id) {
    std::ifstream in(QUIL_PACKAGE_DIR "/base/content/tab_basic.xul", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration. An unreadable file gives an empty page, which the search below then reports.
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing quote is part of the search text, so an id that merely begins with the wanted
    // one does not match. For Color the attribute becomes id="Color_gone".
    const std::string attribute = "id=\"" + id + "\"";
    const std::size_t at = page.find(attribute);
    EXPECT_NE(at, std::string::npos) << id;
    // replace throws when its position is npos, so an id that is not found is reported above and
    // the page goes back unchanged.
    if (at != std::string::npos) page.replace(at, attribute.size(), "id=\"" + id + "_gone\"");
    return page;
}

// The case: the control left out of the page.
using BasicWiringMissing = WithCases<BasicWiring, const char*>;

TEST_P(BasicWiringMissing, EachOfTheTwelveControlsMissingIsNamed) {
    const char* id = GetParam();
    host->getConfig()["UIMode"] = "Other";
    plugin = make();
    plugin->AttachGUI(gui);
    gui->addOverlay(L"chrome://base/content/main.xul");
    gui->addOverlayText(basicPageWithout(id), L"test:tab_basic.xul");
    try {
        plugin->OnGUILoaded(gui);
        // Unlike FAIL, ADD_FAILURE goes on, so the checks for leftover connections below run in
        // either case.
        ADD_FAILURE() << "no error";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + std::string(id) + "\""), std::string::npos) << e.what();
    }
    // One model signal and one host signal are looked at: the error must come before anything is
    // connected, whichever of the controls is missing.
    EXPECT_TRUE(model().SelectionChanged("PaperSource").empty());
    EXPECT_TRUE(host->settingsImported.empty());
}

// These are the same twelve ids that the load test compares with the plugin's members. A further
// required control needs an entry in both places.
INSTANTIATE_TEST_SUITE_P(Table, BasicWiringMissing,
                         ::testing::Values("OriginalPaperSize", "PrintPaperSize", "PaperSource", "PaperType",
                                           "Destination", "Color", "NumberOfCopies", "Portrait", "Landscape",
                                           "ManualScale", "ManualScalingValue", "ColourDetails"),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(BasicWiring, NothingReachesADestroyedPlugin) {
    printerForms({{L"Label A", 100000, 148000}});
    attach();
    set("Drawer1_Attribute", "Black");
    // The fixture holds the plugin by this pointer, while the GUI, the host and the model live on.
    // Their signals can therefore still be examined and fired after the plugin is gone.
    plugin = nullptr;
    for (const char* feature : {"PaperSource", "PrintPaperSize", "OriginalPaperSize", "Color", "Localisation"})
        EXPECT_TRUE(model().SelectionChanged(feature).empty()) << feature;
    for (const char* feature : {"PrintPaperSize", "PaperType"}) EXPECT_TRUE(model().EnableChanged(feature).empty());
    for (const wchar_t* id : {L"OriginalPaperSize", L"PrintPaperSize", L"PaperSource", L"PaperType"})
        EXPECT_TRUE(control<XUL::ComboBox>(id)->selectionChanged.empty()) << Quil::narrow(id);
    EXPECT_TRUE(panel()->shown.empty());
    EXPECT_TRUE(host->settingsImported.empty());
    EXPECT_TRUE(host->settingDefaults.empty());

    // The document and the model go on without the tab's rules.
    host->clearTransitionLog();
    // This changes the list alone, because the handler that would pass the choice to the model
    // went with the plugin. Only the two set calls below therefore reach the transition log.
    choose(L"PaperSource", L"Drawer1");
    set("PrintPaperSize", "LetterR");
    set("PaperSource", "Bypass");
    host->settingsImported.emit(ImportExportEventArg(L"archive.cfp"));
    showPanelAgain();
    // Exactly two transitions, one for each set call, and nothing posted: neither the import
    // signal nor the repeated shown signal adds any.
    EXPECT_TRUE(host->transitionLog().size() == 2u && posted().empty());
    EXPECT_EQ(option("PrintPaperSize"), "LetterR");
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(BypassSettingsRequests().empty());
    // The model has moved on to Bypass, but with the plugin's handlers gone nothing carries that
    // back to the list, so it stays at Drawer1.
    EXPECT_EQ(list(L"PaperSource").selectedItem()->getValue(), L"Drawer1");  // the person's choice only
}

}  // namespace
