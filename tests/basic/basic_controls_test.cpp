// The Basic tab's copies, orientation, colour and scaling controls, and the
// root tab panel's selection: a person's actions applied to the model, the
// model's changes shown on the controls.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "basic_tab_fixture.h"

namespace {

using basictest::BasicTab;
using basictest::Pairs;
using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// The address under which scriptTwinColour queues its script; it has to match the page that the
// "ColourDetails" button opens.
const wchar_t kTwinColourPage[] = L"chrome://base/content/dlg_twincolourdetail.xul";

// Shared helpers for the tests below: they read a control's state by its id, announce or preset
// model options, and script the twin-colour dialog. Tests attach the tab first, since the controls
// are looked up in its GUI.
struct BasicControls : BasicTab {
    template <class T>
    SmartPtr<T> control(const wchar_t* id) {
        // The conversion gives null when the id is missing or the control has another type; the
        // check then reports the id.
        SmartPtr<T> c(gui->findControl(id));
        EXPECT_TRUE(c) << Quil::narrow(id);
        return c;
    }
    bool checked(const wchar_t* id) { return control<XUL::Toggle>(id)->isChecked(); }
    bool visible(const wchar_t* id) { return gui->findControl(id)->isVisible(); }
    bool enabled(const wchar_t* id) { return gui->findControl(id)->isEnabled(); }
    std::wstring text(const wchar_t* id) { return control<XUL::TextBox>(id)->getValue(); }
    // The host applies the pairs in one transition, announcing each of them.
    void announce(const Pairs& pairs) {
        Quil::State::Transition t;
        for (const auto& [f, o] : pairs) t.assign(f, o);
        // Announcing all makes the tab's handlers run even when the model already holds the
        // option, so a test need not know the value before. The whole list makes one entry in the
        // transition log.
        host->ApplyTransition(t, true, true);
    }
    // Sets the options one after another, so later ones meet the effects of earlier ones, then
    // empties the log so that it holds just what the test does next.
    void given(const Pairs& settings) {
        for (const auto& [f, o] : settings) set(f, o);
        host->clearTransitionLog();
    }
    // The picks are made in the given order before the dialog closes, so a cancelled dialog can be
    // given changes to undo. The script has to be queued before the click that opens the dialog.
    void scriptTwinColour(std::vector<const wchar_t*> picks, bool accept) {
        XUL::DialogScript script;
        for (const wchar_t* pick : picks) script.steps.push_back(XUL::ScriptStep::choose(L"cmb_TwnColourList", pick));
        script.closing = accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel;
        toolkit->scriptDialog(kTwinColourPage, script);
    }
};

// --- Copies ---

struct CopiesCase {
    const char* name;
    std::optional<const char*> pdcModified;  // host configuration, absent when not set
    std::optional<const wchar_t*> min, max;  // the box's attributes
    const char* option;                      // "MaxNumCopies"
    const wchar_t* label;
    // The expected length is in characters and the range in copies: "_999" gives a length of 3,
    // "_9999" a length of 4.
    int maxLength, minimum, maximum;
};

std::string copiesCaseName(const ::testing::TestParamInfo<CopiesCase>& i) { return i.param.name; }
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

struct CopiesRange : BasicControls, ::testing::WithParamInterface<CopiesCase> {};

TEST_P(CopiesRange, FollowsTheLargestNumberOfCopies) {
    const CopiesCase& c = GetParam();
    // Set before attach(), so the tab finds the configuration in place from the start.
    if (c.pdcModified) host->getConfig()["quillnest.pdc.modified"] = *c.pdcModified;
    attach();
    auto box = control<XUL::IntegerTextBox>(L"NumberOfCopies");
    // The attributes are put on the box after attaching but before the announcement, because the
    // switch of "MaxNumCopies" is what reads them.
    if (c.min) box->setAttribute(L"min", *c.min);
    if (c.max) box->setAttribute(L"max", *c.max);
    host->clearTransitionLog();
    announce({{"MaxNumCopies", c.option}});
    EXPECT_EQ(control<XUL::Label>(L"MaxNumberOfCopies")->getLabel(), c.label);
    EXPECT_EQ(box->getMaxLength(), c.maxLength);
    EXPECT_EQ(box->getMinimum(), c.minimum);
    EXPECT_EQ(box->getMaximum(), c.maximum);
    // The attributes stay as they were: the next switch reads them again.
    EXPECT_EQ(box->getAttribute(L"max"), c.max ? *c.max : L"");
    // Nothing is applied: only the host's own transition is in the log.
    EXPECT_EQ(host->transitionLog().size(), 1u);
}

const wchar_t k999Label[] = L"$IDS_NUM_OF_COPIES999;";
const wchar_t k9999Label[] = L"$IDS_NUM_OF_COPIES9999;";

// The attributes count only in a modified configuration, for which "True", "true" and "1" all
// serve. The short range then cuts both ends: 2 to 5000 becomes 2 to 999, and 1200 to 3000 becomes
// 999 to 999. A maximum of 500 alone leaves the minimum at 0, while with neither attribute usable
// the range starts at 1. The unknown "_99" leaves the range at 0 to 0, even with attributes
// present.
INSTANTIATE_TEST_SUITE_P(
    MaxNumCopies, CopiesRange,
    ::testing::Values(
        CopiesCase{"short_range_by_default", {}, {}, {}, "_999", k999Label, 3, 1, 999},
        CopiesCase{"long_range_by_default", {}, {}, {}, "_9999", k9999Label, 4, 1, 9999},
        CopiesCase{"unmodified_pdc_ignores_the_attributes", "False", L"2", L"5000", "_9999", k9999Label, 4, 1, 9999},
        CopiesCase{"modified_short_range_cut_to_999", "True", L"2", L"5000", "_999", k999Label, 3, 2, 999},
        CopiesCase{"modified_long_range_as_read", "True", L"2", L"5000", "_9999", k9999Label, 4, 2, 5000},
        CopiesCase{"modified_without_attributes_short", "True", {}, {}, "_999", k999Label, 3, 1, 999},
        CopiesCase{"modified_without_attributes_long", "true", {}, {}, "_9999", k9999Label, 4, 1, 9999},
        CopiesCase{"modified_minimum_above_999_cut_too", "1", L"1200", L"3000", "_999", k999Label, 3, 999, 999},
        CopiesCase{"modified_maximum_alone_keeps_minimum_0", "True", {}, L"500", "_999", k999Label, 3, 0, 500},
        CopiesCase{"modified_attributes_without_numbers_count_as_absent", "True", L"few", L"many", "_9999", k9999Label,
                   4, 1, 9999},
        // An option the tab does not know leaves the box as the page made it.
        CopiesCase{"other_option_changes_nothing", "True", L"2", L"5000", "_99", k999Label, 3, 0, 0}),
    copiesCaseName);

TEST_F(BasicControls, CopiesTypedReachTheModelAndTheModelsCopiesShowInTheBox) {
    attach();
    announce({{"MaxNumCopies", "_999"}});
    host->clearTransitionLog();
    user().type(L"NumberOfCopies", L"12");
    // One typed value makes one transition with a single pair.
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"NumberOfCopies", "12"}}}));
    // Past the range but within the length: the box commits its minimum.
    user().type(L"NumberOfCopies", L"0");
    EXPECT_EQ(option("NumberOfCopies"), "1");
    EXPECT_EQ(text(L"NumberOfCopies"), L"1");
    // Four characters exceed the length of 3, so typing itself is refused and the model keeps 1,
    // whereas "0" fits the length and is corrected on commit.
    EXPECT_THROW(user().type(L"NumberOfCopies", L"1000"), Quil::Exception);
    EXPECT_EQ(option("NumberOfCopies"), "1");
    announce({{"MaxNumCopies", "_9999"}});
    // The same text is accepted once the long range has raised the length to 4.
    user().type(L"NumberOfCopies", L"1000");
    EXPECT_EQ(option("NumberOfCopies"), "1000");
    set("NumberOfCopies", "7");
    EXPECT_EQ(text(L"NumberOfCopies"), L"7");
}

// --- Orientation ---

struct OrientationCase {
    // Both the label of the case and the option that the test sets.
    const char* name;
    const char* from;  // the model's orientation before; null: the default
    // Whether the Portrait radio is expected to be checked; the Landscape radio then has to be the
    // opposite.
    bool upright;
};
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

// Each from the orientation before it in turn.
const OrientationCase kOrientationCases[] = {
    {"Landscape", nullptr, false},
    {"ReversePortrait", "Landscape", true},
    {"ReverseLandscape", "ReversePortrait", false},
    {"Portrait", "ReverseLandscape", true},
};

struct OrientationRadios : BasicControls, ::testing::WithParamInterface<OrientationCase> {};

// Two radios stand for four options: each reverse orientation checks the radio of its plain
// counterpart. "ReversePortrait", for example, checks Portrait and clears Landscape.
TEST_P(OrientationRadios, OrientationRadiosFollowTheModel) {
    const OrientationCase& c = GetParam();
    attach();
    // Moves the model to the preceding orientation first, so that the next line is a real change
    // and not a repeat of the current option.
    if (c.from) set("Orientation", c.from);
    set("Orientation", c.name);
    EXPECT_EQ(checked(L"Portrait"), c.upright);
    EXPECT_EQ(checked(L"Landscape"), !c.upright);
}

INSTANTIATE_TEST_SUITE_P(Orientation, OrientationRadios, ::testing::ValuesIn(kOrientationCases),
                         [](const ::testing::TestParamInfo<OrientationCase>& i) { return std::string(i.param.name); });

TEST_F(BasicControls, ARadioClickAppliesItsOwnId) {
    attach();
    host->clearTransitionLog();
    user().click(L"Landscape");
    user().click(L"Portrait");
    // Each click is a transition of its own, in click order; the radio's id is used as the option.
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"Orientation", "Landscape"}}, {{"Orientation", "Portrait"}}}));
    // A reverse orientation from elsewhere stays until a person picks a radio.
    set("Orientation", "ReverseLandscape");
    // "ReverseLandscape" has the Landscape radio checked, so this click changes the selection and
    // replaces the reverse option.
    user().click(L"Portrait");
    EXPECT_EQ(option("Orientation"), "Portrait");
}

// --- Colour ---

TEST_F(BasicControls, TwinColourBringsBackTheLastPairChosen) {
    attach();
    host->clearTransitionLog();
    choose(L"Color", L"TwinColor");
    // No pair has been chosen yet, so there is no "ColorRenderMode" to bring back and the
    // transition holds two pairs.
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"Color", "TwinColor"}, {"ExplicitColor", "TwinColor"}}}));
    EXPECT_TRUE(enabled(L"ColourDetails"));

    scriptTwinColour({L"TwinColorMagenta"}, true);
    user().click(L"ColourDetails");
    EXPECT_EQ(option("ColorRenderMode"), "TwinColorMagenta");
    // The plugin keeps its own copy of the chosen pair, which the last part of this test relies
    // on.
    EXPECT_EQ(plugin->colorRenderMode, "TwinColorMagenta");

    choose(L"Color", L"Black-White");
    EXPECT_FALSE(enabled(L"ColourDetails"));
    set("ColorRenderMode", "Black-White");
    // The model's render mode is now "Black-White", so the "TwinColorMagenta" expected below can
    // come only from the plugin's copy.
    host->clearTransitionLog();
    choose(L"Color", L"TwinColor");
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"Color", "TwinColor"},
                                              {"ExplicitColor", "TwinColor"},
                                              {"ColorRenderMode", "TwinColorMagenta"}}}));
}

TEST_F(BasicControls, ACancelledDetailsDialogLeavesTheModelAsItWas) {
    attach();
    given({{"Color", "TwinColor"}, {"ColorRenderMode", "TwinColorGreen"}});
    // Two picks before the cancel, so the model has to return to the value from before the dialog
    // and not merely undo the last step.
    scriptTwinColour({L"TwinColorBlue", L"TwinColorYellow"}, false);
    user().click(L"ColourDetails");
    EXPECT_EQ(option("ColorRenderMode"), "TwinColorGreen");
    // Remembered whatever the outcome: the model's value once closed.
    EXPECT_EQ(plugin->colorRenderMode, "TwinColorGreen");
    // Cancelling has to close the edit scope too; one left open would take in later changes.
    EXPECT_EQ(host->openScopes(), 0u);
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

TEST_F(BasicControls, AFailingDetailsDialogRemembersNothingAndClosesItsScope) {
    attach();
    given({{"Color", "TwinColor"}, {"ColorRenderMode", "TwinColorGreen"}});
    // The first pick works and the second fails, so the error comes when the dialog already has a
    // change to take back.
    scriptTwinColour({L"TwinColorBlue", L"Automatic"}, true);
    EXPECT_THROW(user().click(L"ColourDetails"), Quil::Exception);
    EXPECT_EQ(option("ColorRenderMode"), "TwinColorGreen");
    // Unlike after a cancel, the plugin's copy stays empty, because the error leaves before the
    // value is remembered.
    EXPECT_EQ(plugin->colorRenderMode, "");
    EXPECT_EQ(host->openScopes(), 0u);
    // The dialog is gone with its connections: a later change reaches no list.
    set("ColorRenderMode", "TwinColorRed");
    EXPECT_TRUE(model().SelectionChanged("ColorRenderMode").empty());
}

struct ColourGroupCase {
    const char* name;
    // The model number matters for the details button: on "KRV" it stays hidden even with colour
    // on.
    const char* modelNumber;
    const char* group;
    bool colourShown;   // "Color", "lblColorMenu", "img_colour"
    bool detailsShown;  // "ColourDetails"
};

std::string colourGroupCaseName(const ::testing::TestParamInfo<ColourGroupCase>& i) { return i.param.name; }
void PrintTo(const ColourGroupCase& c, std::ostream* os) { *os << c.name; }

struct ColourGroup : BasicControls, ::testing::WithParamInterface<ColourGroupCase> {};

TEST_P(ColourGroup, ShowsOrHidesTheColourControls) {
    const ColourGroupCase& c = GetParam();
    set("ModelNumber", c.modelNumber);
    // The model number is set before this, so the tab is attached to the right model from the
    // start.
    attach();
    // Start from the other state, so that each case shows a change.
    const bool startShown = !c.colourShown;
    for (const wchar_t* id : {L"Color", L"lblColorMenu", L"img_colour", L"ColourDetails"})
        gui->findControl(id)->setVisible(startShown);
    announce({{"ColorGroup", c.group}});
    for (const wchar_t* id : {L"Color", L"lblColorMenu", L"img_colour"}) EXPECT_EQ(visible(id), c.colourShown) << Quil::narrow(id);
    // Switching on starts from hidden controls, so on "KRV" the button must not be shown along
    // with the rest. Switching off starts from visible ones, so there it has to be hidden like the
    // others.
    EXPECT_EQ(visible(L"ColourDetails"), c.detailsShown);
}

INSTANTIATE_TEST_SUITE_P(ColorGroup, ColourGroup,
                         ::testing::Values(ColourGroupCase{"off_hides_all", "P4020", "Off", false, false},
                                           ColourGroupCase{"on_shows_all", "P4020", "On", true, true},
                                           ColourGroupCase{"on_keeps_details_hidden_on_KRV", "KRV", "On", true, false},
                                           ColourGroupCase{"off_on_KRV", "KRV", "Off", false, false}),
                         colourGroupCaseName);

TEST_F(BasicControls, AnUnknownColourGroupChangesNothing) {
    attach();
    // One control hidden and the others left visible: showing them all or hiding them all would
    // each change one of the two checks below.
    gui->findControl(L"img_colour")->hide();
    announce({{"ColorGroup", "Partly"}});
    EXPECT_FALSE(visible(L"img_colour"));
    EXPECT_TRUE(visible(L"Color"));
}

TEST_F(BasicControls, AColourGroupSwitchedOffForbidsColourButKeepsTheOption) {
    attach();
    choose(L"Color", L"TwinColor");
    set("ColorGroup", "Off");
    EXPECT_FALSE(visible(L"Color"));
    // The list is hidden and its item greyed as well, so the option is forbidden and not merely
    // out of sight.
    EXPECT_TRUE(list(L"Color").getItem(L"TwinColor").isGreyed());
    // The model resolves nothing: the option stays until someone changes it.
    EXPECT_EQ(option("Color"), "TwinColor");
}

// --- Scaling ---

struct ScaleCase {
    const char* name;
    Pairs given;
    bool switchOn;  // the person's click turns manual scaling on (else off)
    // The transition made by the click itself, expected first in the log.
    Pairs applied;
    // What the handlers post in answer to that click, in posting order; empty when the settings
    // need no correction.
    std::vector<Pairs> posted;
    // The percentage box afterwards ("250" before): turned on, it shows the
    // model's manual scale.
    const wchar_t* boxText;
    bool outputSizeEnabled;
};

std::string scaleCaseName(const ::testing::TestParamInfo<ScaleCase>& i) { return i.param.name; }
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

struct ManualScale : BasicControls, ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ManualScale, ClickingTheCheckBox) {
    const ScaleCase& c = GetParam();
    attach();
    Pairs settings = c.given;
    // To test switching off, manual scaling has to be on first. It is added last, so the case's
    // own settings are in place by then.
    if (!c.switchOn) settings.emplace_back("ManualScaling", "ManualScaling");
    given(settings);
    // While fitting, the calculation replaces a percentage set through the
    // model; one below 25 stands here for what a profile left in the store.
    for (const auto& [feature, value] : c.given)
        if (feature == "ManualScaleValue") model().GetSettings()[feature] = value;
    // None of the cases expects 250 unless the text is to stay, so an untouched box can be told
    // from a rewritten one.
    control<XUL::TextBox>(L"ManualScalingValue")->setText(L"250");
    user().click(L"ManualScale");
    // Stops the test here when nothing was applied, since front() needs at least one entry.
    ASSERT_FALSE(applied().empty());
    EXPECT_EQ(applied().front(), c.applied);
    EXPECT_EQ(posted(), c.posted);
    EXPECT_EQ(checked(L"ManualScale"), c.switchOn);
    EXPECT_EQ(enabled(L"ManualScalingValue"), c.switchOn);
    EXPECT_EQ(text(L"ManualScalingValue"), c.boxText);
    EXPECT_EQ(enabled(L"PrintPaperSize"), c.outputSizeEnabled);
}

const Pairs kOn = {{"ManualScaling", "ManualScaling"}, {"ScaleType", "CustomSquare"}};
// Switching off names no scale type; the calculation picks one afterwards.
const Pairs kOff = {{"ManualScaling", "None"}};

// A manual scale of 10, 5 or no number is raised to 25 in both percentage features, while 25
// itself needs no post. A "Universal" model also sets the output size to the document's and locks
// that list, except on "KRV"; with both corrections due, the paper size is posted first. For A3 on
// A4 the box shows 70, as 210 over 297 is 70.7 percent. Switching off writes 100 for equal sizes,
// but keeps 250 with 2-in-1, booklet or a different output size.
INSTANTIATE_TEST_SUITE_P(
    ManualScaling, ManualScale,
    ::testing::Values(
        ScaleCase{"on_below_25_posts_25", {{"ManualScaleValue", "10"}}, true, kOn,
                  {{{"ManualScaleValue", "25"}, {"CustomSquareScale", "25"}}}, L"25", true},
        ScaleCase{"on_at_25_posts_nothing", {{"ManualScaleValue", "25"}}, true, kOn, {}, L"25", true},
        ScaleCase{"on_at_80_posts_nothing", {{"ManualScaleValue", "80"}}, true, kOn, {}, L"80", true},
        ScaleCase{"on_without_a_number_posts_25", {{"ManualScaleValue", ""}}, true, kOn,
                  {{{"ManualScaleValue", "25"}, {"CustomSquareScale", "25"}}}, L"25", true},
        ScaleCase{"on_universal_model_prints_on_the_document_size",
                  {{"ModelSelection", "Universal"}, {"OriginalPaperSize", "A3"}, {"PrintPaperSize", "A4"}},
                  true, kOn, {{{"PrintPaperSize", "A3"}}}, L"70", false},
        ScaleCase{"on_universal_KRV_keeps_the_output_size",
                  {{"ModelSelection", "Universal"}, {"ModelNumber", "KRV"}, {"PrintPaperSize", "A4"}}, true, kOn, {},
                  L"100", true},
        ScaleCase{"on_universal_below_25_posts_both", {{"ModelSelection", "Universal"}, {"ManualScaleValue", "5"}},
                  true, kOn, {{{"PrintPaperSize", "A4"}}, {{"ManualScaleValue", "25"}, {"CustomSquareScale", "25"}}},
                  L"25", false},
        ScaleCase{"off_document_size_shows_100", {{"PrintPaperSize", "Original"}}, false, kOff, {}, L"100", true},
        ScaleCase{"off_output_size_equal_to_the_document_shows_100", {{"PrintPaperSize", "A4"}}, false, kOff, {},
                  L"100", true},
        ScaleCase{"off_with_2in1_keeps_the_text", {{"Nin1", "_2in1"}}, false, kOff, {}, L"250", true},
        ScaleCase{"off_booklet_keeps_the_text", {{"_2SidePrinting", "Booklet"}}, false, kOff, {}, L"250", true},
        ScaleCase{"off_other_output_size_keeps_the_text", {{"PrintPaperSize", "A3"}}, false, kOff, {}, L"250",
                  true}),
    scaleCaseName);

TEST_F(BasicControls, SwitchingManualScalingOffFreesTheOutputSizeAgain) {
    set("ModelSelection", "Universal");
    attach();
    user().click(L"ManualScale");
    // On a "Universal" model manual scaling prints on the document's size, so the output list is
    // locked until the second click.
    EXPECT_FALSE(enabled(L"PrintPaperSize"));
    user().click(L"ManualScale");
    EXPECT_TRUE(enabled(L"PrintPaperSize"));
    EXPECT_EQ(option("ManualScaling"), "None");
    // Turned off, the calculation decides the scale type: A4 on A4 is fitted.
    EXPECT_EQ(option("ScaleType"), "ContentSizeToPageImageableSize");
}

TEST_F(BasicControls, ThePercentageTypedGoesToBothFeaturesOnEachSignal) {
    attach();
    user().click(L"ManualScale");
    host->clearTransitionLog();
    user().type(L"ManualScalingValue", L"150");
    const Pairs both = {{"CustomSquareScale", "150"}, {"ManualScaleValue", "150"}};
    // The box raises two signals for one typed value, and each applies both features, so the same
    // transition appears twice. The pairs are compared in order, with "CustomSquareScale" first.
    EXPECT_EQ(applied(), (std::vector<Pairs>{both, both}));
}

TEST_F(BasicControls, ACustomPaperChangeSelectsItsEntry) {
    // The forms are defined before attach(), so that the tab can list them as paper entries.
    printerForms({{L"Label A", 100000, 148000}, {L"Label B", 120000, 200000}});
    attach();
    struct Step {
        const char* feature;
        const char* name;
        const wchar_t* list;
        const wchar_t* selected;
    };
    // Label A is greyed in the document list alone, for the last step below.
    grey(L"OriginalPaperSize", L"OPS_Label A");
    // The steps build on one another: "Label C" has no entry, so Label B from the first step stays
    // selected. An entry's value is the form's name behind "PPS_" for the output list or "OPS_"
    // for the document list.
    const Step steps[] = {
        {"CustomPrintPaperSize", "Label B", L"PrintPaperSize", L"PPS_Label B"},
        // No entry of that name: the selection stays.
        {"CustomPrintPaperSize", "Label C", L"PrintPaperSize", L"PPS_Label B"},
        {"CustomOriginalPaperSize", "Label B", L"OriginalPaperSize", L"OPS_Label B"},
        // A greyed entry is not selected.
        {"CustomOriginalPaperSize", "Label A", L"OriginalPaperSize", L"OPS_Label B"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.feature) + " " + s.name);
        set(s.feature, s.name);
        EXPECT_EQ(selectedValue(s.list), s.selected);
    }
}

// --- The root tab panel ---

TEST_F(BasicControls, OnlySelectingTheBasicPageReportsTheTabSelected) {
    attach();
    user().selectTab(L"tab_finishing");
    // Leaving the Basic page for another one is not reported.
    EXPECT_EQ(plugin->tabSelectedCount(), 0);
    user().selectTab(L"tab_others");
    user().selectTab(L"tab_basic");
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
    // The host is told which plugin's tab was selected, once for the return to the Basic page and
    // not for the two other pages.
    EXPECT_EQ(host->tabSelections(), (std::vector<const Quil::IPlugin*>{plugin.get()}));
}

TEST_F(BasicControls, LeavingATabWithTheTabPaperDialogMadeStillMovesOn) {
    attach();
    // Made by hand, so that leaving the tab happens with the dialog pointer set, a state the
    // previous test does not reach.
    plugin->tabPaperDialog = Quil::makeObject<TabPaperDialog>(host.get(), gui, true, 1);
    user().selectTab(L"tab_others");
    user().selectTab(L"tab_basic");
    // The panel itself has to end on the Basic page; the count after it shows that the return was
    // also reported, once.
    EXPECT_EQ(control<XUL::TabPanel>(L"preferences")->getSelectedPage()->getId(), L"tab_basic");
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
}

}  // namespace
