// The booklet details button, the N-up direction and border controls, the
// custom margin and poster switches and the folding list, following their
// options and permissions, and the switches' clicks.
#include <gtest/gtest.h>

#include "finishing_fixture.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// Differs from both 0 and 1, the values for no and yes in Shown.
constexpr int Any = -1;

// What a control shows; Any for a side the case does not look at.
struct Shown {
    // Rows are written by position: {"chkPosterPrint", 1, 0} means enabled and unchecked, with
    // visibility not looked at.
    const char* id;
    int enabled = Any;
    int checked = Any;
    int visible = Any;
};

// Each test starts with the tab attached and its page selected. The helpers read and change
// controls by id.
struct Controls : FinishingTab {
    void SetUp() override {
        FinishingTab::SetUp();
        attach();
        user().selectTab(L"tab_finishing");
    }
    void expect(const std::vector<Shown>& shown) {
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.id);
            SmartPtr<XUL::Visible> c = control(s.id);
            // A failed ASSERT leaves this helper, not the test: the remaining rows go unchecked
            // and the test carries on after the call.
            ASSERT_TRUE(c);
            if (s.enabled != Any) {
                EXPECT_EQ(c->isEnabled(), s.enabled == 1);
            }
            if (s.visible != Any) {
                EXPECT_EQ(c->isVisible(), s.visible == 1);
            }
            if (s.checked != Any) {
                // The conversion gives null for a control that is no toggle, so a row asking for
                // the checked state of such a control fails here.
                SmartPtr<XUL::Toggle> t{c};
                ASSERT_TRUE(t);
                EXPECT_EQ(t->isChecked(), s.checked == 1);
            }
        }
    }
    // The transitions posted since the log was cleared.
    std::vector<Pairs> posted() {
        std::vector<Pairs> out;
        for (const auto& r : host->transitionLog()) {
            // Only transitions marked as posted are kept; the others in the log are passed over.
            if (!r.posted) continue;
            Pairs p;
            for (const auto& [feature, option] : r.pairs) p.emplace_back(feature, option.text());
            out.push_back(p);
        }
        return out;
    }
    // Emits the change straight to the listeners, so a test can forbid an option without first
    // building a combination of options that forbids it.
    void permission(const std::string& feature, const std::string& option, bool allowed) {
        ModelEnableChange e{feature, Quil::Property(option), allowed};
        model().EnableChanged(feature).emit(e);
    }
    // Sets the state directly, without going through a user's click.
    void check(const char* id, bool checked) { SmartPtr<XUL::Toggle>(control(id))->setChecked(checked); }
};

// ---------------------------------------------------------------- model options

struct OptionCase {
    const char* name;
    // Set one after the other; the controls are compared only after the last change.
    Pairs changes;
    std::vector<Shown> shown;
};
CASE_PRINTS_ITS_NAME(OptionCase)

struct ControlsPerOption : Controls, ::testing::WithParamInterface<OptionCase> {};

TEST_P(ControlsPerOption, FollowTheModel) {
    for (const auto& [feature, option] : GetParam().changes) set(feature, option);
    expect(GetParam().shown);
}

// The last argument turns the row's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there and wants each name once, hence the run-together names. In a row
// the order of changes counts: "_4in1", then "Border", then "None" leaves the border box disabled
// and unchecked, and a later "_2in1" enables it without checking it again.
INSTANTIATE_TEST_SUITE_P(
    Options, ControlsPerOption,
    ::testing::Values(
        OptionCase{"AtWiringTheDependentControlsAreDisabled",
                   {},
                   {{"BookletDetails", 0}, {"Nin1Direction", 0}, {"nupdir", 0}, {"Nin1Border", 0},
                    {"btn_FnshCustomMargin", 0}, {"btn_FnshPosterPrint", 0}, {"chkPosterPrint", 1, 0},
                    {"chk_FnshCustomMargin", 1, 0}}},
        OptionCase{"BookletEnablesItsDetails", {{"_2SidePrinting", "Booklet"}}, {{"BookletDetails", 1}}},
        OptionCase{"LeavingTheBookletDisablesThem",
                   {{"_2SidePrinting", "Booklet"}, {"_2SidePrinting", "LongEdge"}},
                   {{"BookletDetails", 0}}},
        OptionCase{"NupEnablesDirectionCaptionAndBorderWithoutChecking",
                   {{"Nin1", "_4in1"}},
                   {{"Nin1Direction", 1}, {"nupdir", 1}, {"Nin1Border", 1, 0}}},
        OptionCase{"TheBorderFollowsItsOption",
                   {{"Nin1", "_4in1"}, {"Nin1Border", "Border"}},
                   {{"Nin1Border", 1, 1}}},
        OptionCase{"OnePageASheetUnchecksAndDisablesTheBorder",
                   {{"Nin1", "_4in1"}, {"Nin1Border", "Border"}, {"Nin1", "None"}},
                   {{"Nin1Direction", 0}, {"nupdir", 0}, {"Nin1Border", 0, 0}}},
        OptionCase{"NupAgainLeavesTheBorderUnchecked",
                   {{"Nin1", "_4in1"}, {"Nin1Border", "Border"}, {"Nin1", "None"}, {"Nin1", "_2in1"}},
                   {{"Nin1Direction", 1}, {"nupdir", 1}, {"Nin1Border", 1, 0}}},
        OptionCase{"APosterSizeChecksTheSwitchAndEnablesItsButton",
                   {{"PosterPrint", "_3x3"}},
                   {{"chkPosterPrint", Any, 1}, {"btn_FnshPosterPrint", 1}}},
        OptionCase{"NoPosterUnchecksIt",
                   {{"PosterPrint", "_3x3"}, {"PosterPrint", "None"}},
                   {{"chkPosterPrint", Any, 0}, {"btn_FnshPosterPrint", 0}}},
        OptionCase{"CustomMarginsCheckTheSwitchAndEnableItsButton",
                   {{"CustomMargin", "CustomMargin"}},
                   {{"chk_FnshCustomMargin", Any, 1}, {"btn_FnshCustomMargin", 1}}},
        OptionCase{"NoCustomMarginsUncheckIt",
                   {{"CustomMargin", "CustomMargin"}, {"CustomMargin", "None"}},
                   {{"chk_FnshCustomMargin", Any, 0}, {"btn_FnshCustomMargin", 0}}},
        // A booklet forbids posters and custom margins: their switches go off
        // and the options follow them, so the poster button goes off too.
        OptionCase{"ABookletForbidsThePosterAndMarginSwitches",
                   {{"PosterPrint", "_2x2"}, {"_2SidePrinting", "Booklet"}},
                   {{"chkPosterPrint", 0, 0}, {"chk_FnshCustomMargin", 0, 0}, {"btn_FnshPosterPrint", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, EveryTwoSidedChangePostsTheExplicitChoice) {
    // "None" comes last so that there is another value to leave when its turn comes.
    for (const char* option : {"Booklet", "LongEdge", "None"}) {
        SCOPED_TRACE(option);
        // Cleared on each pass, so that the one transition expected below belongs to this option
        // alone.
        host->clearTransitionLog();
        set("_2SidePrinting", option);
        EXPECT_EQ(posted(), (std::vector<Pairs>{{{"_Explicit2SidePrinting", option}}}));
        EXPECT_EQ(model().GetOption("_Explicit2SidePrinting").text(), option);
    }
}

// ---------------------------------------------------------------- permissions

struct PermissionCase {
    const char* name;
    const char* feature;
    const char* option;
    bool allowed;
    std::vector<Shown> shown;  // both switches start enabled and checked
};
CASE_PRINTS_ITS_NAME(PermissionCase)

struct ControlsPerPermission : Controls, ::testing::WithParamInterface<PermissionCase> {};

TEST_P(ControlsPerPermission, FollowTheModel) {
    // Both switches start out checked, so a handler that unchecks one becomes visible, as does one
    // that touches the wrong switch.
    check("chkPosterPrint", true);
    check("chk_FnshCustomMargin", true);
    permission(GetParam().feature, GetParam().option, GetParam().allowed);
    expect(GetParam().shown);
}

// For posters only the permission of "_4x4" decides about the switch; forbidding "_2x2" or "None"
// leaves it enabled and checked. For margins it is the permission of "CustomMargin". Forbidding
// unchecks the switch as well as disabling it.
INSTANTIATE_TEST_SUITE_P(
    Permissions, ControlsPerPermission,
    ::testing::Values(
        PermissionCase{"LargestPosterForbidden", "PosterPrint", "_4x4", false, {{"chkPosterPrint", 0, 0}}},
        PermissionCase{"LargestPosterAllowed", "PosterPrint", "_4x4", true, {{"chkPosterPrint", 1, 1}}},
        PermissionCase{"OtherPosterSizesDoNotTouchIt", "PosterPrint", "_2x2", false, {{"chkPosterPrint", 1, 1}}},
        PermissionCase{"NoPosterDoesNotTouchIt", "PosterPrint", "None", false, {{"chkPosterPrint", 1, 1}}},
        PermissionCase{"CustomMarginsForbidden",
                       "CustomMargin",
                       "CustomMargin",
                       false,
                       {{"chk_FnshCustomMargin", 0, 0}, {"chkPosterPrint", 1, 1}}},
        PermissionCase{"CustomMarginsAllowed", "CustomMargin", "CustomMargin", true, {{"chk_FnshCustomMargin", 1, 1}}},
        PermissionCase{"NoMarginsDoNotTouchIt", "CustomMargin", "None", false, {{"chk_FnshCustomMargin", 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, AForbiddenLargestPosterThroughTheModelTurnsTheSwitchOff) {
    user().click(L"chkPosterPrint");
    // Makes sure that there is a poster to lose before the next step forbids it.
    ASSERT_EQ(model().GetOption("PosterPrint").text(), "_2x2");
    set("Nin1", "_2in1");
    // Two pages a sheet forbid the largest poster, and with it the whole switch.
    expect({{"chkPosterPrint", 0, 0}});
    // The option follows the switch: the job prints no poster.
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "None");
    set("Nin1", "None");
    // Allowing posters again enables the switch but brings back neither the check mark nor the
    // earlier size.
    expect({{"chkPosterPrint", 1, 0}});
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "None");
}

// ---------------------------------------------------------------- folding

struct FoldingCase {
    const char* name;
    Pairs description;  // model-description options
    const char* option;
    bool allowed;
    // Rows that expect the folding list to appear start with it hidden, and rows that expect it to
    // go start with it shown, so the result can only come from the handler.
    bool startHidden;
    bool shownAfter;
};
CASE_PRINTS_ITS_NAME(FoldingCase)

struct FoldingControls : Controls, ::testing::WithParamInterface<FoldingCase> {};

TEST_P(FoldingControls, AreShownOrHiddenByTheModel) {
    const FoldingCase& c = GetParam();
    // Stored after SetUp has attached the tab, so these rows need the handler to read the model
    // description when the signal arrives and not at wiring.
    for (const auto& [option, value] : c.description) store(option, value);
    if (c.startHidden) {
        control("Folding")->hide();
        control("FoldingLbl")->hide();
    }
    permission("Folding", c.option, c.allowed);
    EXPECT_EQ(control("Folding")->isVisible(), c.shownAfter);
    // The label has to follow the list in each row.
    EXPECT_EQ(control("FoldingLbl")->isVisible(), c.shownAfter);
}

// The models in the first seven rows hide the folding list whichever option the signal names. For
// the others a signal about "None" shows it, allowed or not, and one about "Folding" changes
// nothing: that row starts hidden and stays hidden.
INSTANTIATE_TEST_SUITE_P(
    Models, FoldingControls,
    ::testing::Values(FoldingCase{"UniversalHides", {{"ModelSelection", "Universal"}}, "Folding", true, false, false},
                      FoldingCase{"CorvinaHides", {{"ModelSelection", "EX-CORVINA"}}, "Folding", true, false, false},
                      FoldingCase{"BrammeerHidesEvenForNone", {{"ModelSelection", "Brammeer"}}, "None", true, false,
                                  false},
                      FoldingCase{"TarvuHides", {{"ModelSelection", "Tarvu"}}, "None", false, false, false},
                      FoldingCase{"LowestKallistorHides", {{"KallistorModel", "LOWLOW"}}, "None", true, false, false},
                      FoldingCase{"LowKallistorHides", {{"KallistorModel", "LOW"}}, "None", true, false, false},
                      FoldingCase{"R3Hides", {{"kR3Model", "True"}}, "None", true, false, false},
                      FoldingCase{"OtherModelsShowForNoneAllowed", {}, "None", true, true, true},
                      FoldingCase{"OtherModelsShowForNoneForbidden", {}, "None", false, true, true},
                      FoldingCase{"OtherModelsIgnoreTheFoldingOption", {}, "Folding", false, true, false},
                      FoldingCase{"OtherKallistorModelsShow", {{"KallistorModel", "HIGH"}}, "None", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the switches' clicks

struct ClickCase {
    const char* name;
    // Switching posters on applies this size, so "_3x3" here gives "_3x3" in the model.
    const char* posterSize;    // the remembered size before the clicks
    Pairs before;              // model options before the clicks
    std::vector<const char*> clicks;
    Pairs applied;             // what the clicks apply, in order
    std::vector<Shown> shown;
};
CASE_PRINTS_ITS_NAME(ClickCase)

struct SwitchClicks : Controls, ::testing::WithParamInterface<ClickCase> {};

TEST_P(SwitchClicks, ApplyTheirOption) {
    const ClickCase& c = GetParam();
    plugin->posterSize = c.posterSize;
    for (const auto& [feature, option] : c.before) set(feature, option);
    // Cleared after the preparing changes, so that only what the clicks cause is compared.
    host->clearTransitionLog();
    for (const char* id : c.clicks) user().click(Quil::widen(id));
    std::vector<Pairs> expected;
    // Each pair becomes a transition of its own, since a click is to apply one option at a time.
    // "PosterOff" expects two: "PosterPrint" to "_2x2", then to "None".
    for (const auto& pair : c.applied) expected.push_back({pair});
    EXPECT_EQ(applied(), expected);
    expect(c.shown);
}

// The border case first sets "_4in1", because the border box is disabled at one page a sheet and a
// disabled switch cannot be clicked.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SwitchClicks,
    ::testing::Values(
        ClickCase{"PosterOnTakesTheRememberedSize",
                  "_3x3",
                  {},
                  {"chkPosterPrint"},
                  {{"PosterPrint", "_3x3"}},
                  {{"chkPosterPrint", 1, 1}, {"btn_FnshPosterPrint", 1}}},
        ClickCase{"PosterOff",
                  "_2x2",
                  {},
                  {"chkPosterPrint", "chkPosterPrint"},
                  {{"PosterPrint", "_2x2"}, {"PosterPrint", "None"}},
                  {{"chkPosterPrint", 1, 0}, {"btn_FnshPosterPrint", 0}}},
        ClickCase{"CustomMarginsOnAndOff",
                  "_2x2",
                  {},
                  {"chk_FnshCustomMargin", "chk_FnshCustomMargin"},
                  {{"CustomMargin", "CustomMargin"}, {"CustomMargin", "None"}},
                  {{"chk_FnshCustomMargin", 1, 0}, {"btn_FnshCustomMargin", 0}}},
        ClickCase{"BorderOnAndOff",
                  "_2x2",
                  {{"Nin1", "_4in1"}},
                  {"Nin1Border", "Nin1Border"},
                  {{"Nin1Border", "Border"}, {"Nin1Border", "None"}},
                  {{"Nin1Border", 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is usable before the transition's handlers run: a handler of
// the option sees it already changed.
TEST_F(Controls, TheButtonChangesBeforeTheOptionIsApplied) {
    // A listener that notes, at the moment its option changes, whether the button is enabled.
    struct Probe : Quil::SignalTarget {
        SmartPtr<XUL::Visible> button;
        std::vector<bool> seen;
        void changed(ModelSelectionChange&) { seen.push_back(button->isEnabled()); }
    };
    Probe poster, margin;
    // Set before any click, because the handler uses the pointer without checking it.
    poster.button = control("btn_FnshPosterPrint");
    margin.button = control("btn_FnshCustomMargin");
    // In front of the tab's own handlers, which set the button from the option as well. Behind
    // them the probe would see their result and could not tell whether the click had changed the
    // button first.
    model().SelectionChanged("PosterPrint").connectFront(&poster, &Probe::changed);
    model().SelectionChanged("CustomMargin").connectFront(&margin, &Probe::changed);
    user().click(L"chkPosterPrint");
    user().click(L"chkPosterPrint");
    user().click(L"chk_FnshCustomMargin");
    // The first click switches posters on and finds the button already enabled; the second
    // switches them off and finds it already disabled.
    EXPECT_EQ(poster.seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(margin.seen, (std::vector<bool>{true}));
}

TEST_F(Controls, ADisabledSwitchCannotBeClicked) {
    set("_2SidePrinting", "Booklet");
    // Setting the booklet causes transitions of its own, which must not count against the clicks.
    host->clearTransitionLog();
    // The booklet has disabled both switches, so the simulated click itself is refused with an
    // exception and no option is applied.
    EXPECT_THROW(user().click(L"chkPosterPrint"), Quil::Exception);
    EXPECT_THROW(user().click(L"chk_FnshCustomMargin"), Quil::Exception);
    EXPECT_TRUE(applied().empty());
}

}  // namespace
}  // namespace finishing_test
