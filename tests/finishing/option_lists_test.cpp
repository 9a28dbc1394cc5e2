/*
 * Checks that the finishing tab's option lists and the print model keep in step. Model changes go
 * in through set() or are emitted straight on a signal, and must come out as selections and item
 * states; a user's choice goes in through user() and must come out as transitions. applied() reads
 * the host's transition log, so tests clear that log before the step they judge. Probes are
 * connected after attach(), behind the tab's own handlers, to show whether an emission got past
 * them. The last group covers the paper fitted before a booklet is made.
 */
#include <gtest/gtest.h>

#include "finishing_fixture.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// Records what the model reports while another slot of the same signal runs.
struct Probe : Quil::SignalTarget {
    // May stay empty: tests that just count permission changes leave it unset, and calling an
    // empty std::function would throw.
    std::function<void()> onChange;
    int permissionCalls = 0;
    void optionChanged(ModelSelectionChange&) {
        if (onChange) onChange();
    }
    void permissionChanged(ModelEnableChange&) { ++permissionCalls; }
};

// The log is cleared last, so that whatever attaching and opening the tab applied is not taken for
// the work of a test.
struct OptionLists : FinishingTab {
    void SetUp() override {
        FinishingTab::SetUp();
        attach();
        user().selectTab(L"tab_finishing");
        host->clearTransitionLog();
    }
};

// ---------------------------------------------------------------- model option → list selection

struct SelectCase {
    const char* feature;
    const char* option;
    // Equals option except where the list has no such item; then it is the item selected before
    // the row ran.
    const char* selectedAfter;
};

// The rows share one job and run in order, which the last one needs: R2L is selected by the row
// before it, so "None", which has no item, must leave R2L selected while the model moves on to
// "None". The log must hold just the transition made by set(); a handler that took its own list
// selection for a user's choice would add a second.
TEST_F(OptionLists, AModelOptionSelectsItsItemWithoutATransitionInReturn) {
    const SelectCase cases[] = {
        {"Staple", "TopRight", "TopRight"},
        {"HolePunch", "_3Holes", "_3Holes"},
        {"Folding", "Folding", "Folding"},  // selected even though it is forbidden now
        {"CopyHandling", "Group", "Group"},
        {"_2SidePrinting", "ShortEdge", "ShortEdge"},
        {"Nin1", "_16in1", "_16in1"},
        {"Nin1Direction", "R2L", "R2L"},
        {"Nin1Direction", "None", "R2L"},  // an option the list does not show: the selection stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " := " + c.option);
        host->clearTransitionLog();
        set(c.feature, c.option);
        EXPECT_EQ(selected(c.feature), c.selectedAfter);
        EXPECT_EQ(model().GetOption(c.feature).text(), c.option);
        EXPECT_EQ(applied(), (std::vector<Pairs>{{{c.feature, c.option}}}));
    }
}

// With "TopRight" gone from the list, the tab's handler has no item to select. It must keep "None"
// and return normally, because an exception would leave the emission before the probe's slot is
// called and calls would stay 0.
TEST_F(OptionLists, AnOptionMissingFromTheListLetsTheOtherSlotsRun) {
    Probe after;
    model().SelectionChanged("Staple").connect(&after, &Probe::optionChanged);
    int calls = 0;
    after.onChange = [&] { ++calls; };
    list("Staple").remove(2);  // "TopRight"
    set("Staple", "TopRight");
    EXPECT_EQ(selected("Staple"), "None");
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- permission → item state

TEST_F(OptionLists, AForbiddenSelectedItemIsGreyedAndTheListFallsBackToItsFirstItem) {
    set("HolePunch", "_2Holes");
    set("PaperType", "Transparency");  // forbids every hole punch option but "None"
    EXPECT_EQ(state("HolePunch", "_2Holes"), XUL::ItemUnavailable);
    EXPECT_EQ(state("HolePunch", "_3Holes"), XUL::ItemUnavailable);
    EXPECT_EQ(state("HolePunch", "None"), XUL::ItemNormal);
    EXPECT_EQ(selected("HolePunch"), "None");
    // The option follows the list: the job prints what the tab shows.
    EXPECT_EQ(model().GetOption("HolePunch").text(), "None");

    set("PaperType", "Plain");
    EXPECT_EQ(state("HolePunch", "_2Holes"), XUL::ItemNormal);
    // Lifting the ban restores the item's state but not the earlier choice: the selection stays
    // where the fallback put it.
    EXPECT_EQ(selected("HolePunch"), "None");
}

TEST_F(OptionLists, AForbiddenItemThatIsNotSelectedKeepsTheSelection) {
    set("CopyHandling", "Group");
    set("Staple", "TopLeft");  // rotated sets cannot be stapled
    EXPECT_EQ(state("CopyHandling", "RotatedSort"), XUL::ItemUnavailable);
    EXPECT_EQ(state("CopyHandling", "Group"), XUL::ItemNormal);
    EXPECT_EQ(selected("CopyHandling"), "Group");
}

// Hidden outranks the permission in both directions. "TopRight" is the control: it goes grey and
// normal again with the same two paper changes, so the permissions did arrive.
TEST_F(OptionLists, AHiddenItemStaysHiddenWhateverThePermissionSays) {
    list("Staple").getItem(L"TopLeft").setState(XUL::ItemHidden);
    set("PaperType", "Transparency");
    EXPECT_EQ(state("Staple", "TopLeft"), XUL::ItemHidden);
    EXPECT_EQ(state("Staple", "TopRight"), XUL::ItemUnavailable);
    set("PaperType", "Plain");
    EXPECT_EQ(state("Staple", "TopLeft"), XUL::ItemHidden);
    EXPECT_EQ(state("Staple", "TopRight"), XUL::ItemNormal);
}

TEST_F(OptionLists, APermissionForAnOptionTheListLacksChangesNothing) {
    list("HolePunch").remove(1);  // "_2Holes"
    set("HolePunch", "_3Holes");
    set("PaperType", "Tab");
    EXPECT_EQ(values("HolePunch"), (std::vector<std::string>{"None", "_3Holes", "_4Holes"}));
    EXPECT_EQ(state("HolePunch", "_3Holes"), XUL::ItemUnavailable);
    EXPECT_EQ(selected("HolePunch"), "None");
}

// One permission change as the model announces it, on a hole punch list of
// "None", "_2Holes", "_3Holes", "_4Holes" and a second "_3Holes".
struct PermissionCase {
    const char* name;
    const char* option;
    bool enabled;
    // Index into the five items, or kNone for no selection. A value would not do, since "_3Holes"
    // stands at both 2 and 4.
    std::size_t selectedBefore;
    // One entry per item in list order: 0 normal, 1 greyed, 2 hidden.
    std::vector<int> statesBefore, statesAfter;
    std::size_t selectedAfter;
};
CASE_PRINTS_ITS_NAME(PermissionCase)

using Items = std::vector<int>;
constexpr std::size_t kNone = XUL::ListData::npos;

// The handler works on the first item whose value matches exactly, and moves the selection to
// index 0 when that very item was selected and has been greyed. Forbidding "_3Holes" with index 4
// selected greys index 2 and leaves 4 selected; with index 2 selected it moves to 0. A hidden item
// keeps state 2 and its selection. If "None" at index 0 is forbidden while selected, the fallback
// lands on the same greyed item.
const PermissionCase kPermissionCases[] = {
    {"forbidden while selected", "_2Holes", false, 1, Items{0, 0, 0, 0, 0}, Items{0, 1, 0, 0, 0}, 0},
    {"forbidden while another is selected", "_2Holes", false, 2, Items{0, 0, 0, 0, 0}, Items{0, 1, 0, 0, 0}, 2},
    {"forbidden with nothing selected", "_2Holes", false, kNone, Items{0, 0, 0, 0, 0}, Items{0, 1, 0, 0, 0}, kNone},
    {"first item forbidden while selected", "None", false, 0, Items{0, 0, 0, 0, 0}, Items{1, 0, 0, 0, 0}, 0},
    {"allowed again while selected", "_2Holes", true, 1, Items{0, 1, 0, 0, 0}, Items{0, 0, 0, 0, 0}, 1},
    {"hidden and selected: nothing moves", "_2Holes", false, 1, Items{0, 2, 0, 0, 0}, Items{0, 2, 0, 0, 0}, 1},
    {"hidden stays hidden when allowed", "_2Holes", true, 1, Items{0, 2, 0, 0, 0}, Items{0, 2, 0, 0, 0}, 1},
    {"only the first of two items", "_3Holes", false, 4, Items{0, 0, 0, 0, 0}, Items{0, 0, 1, 0, 0}, 4},
    {"first of two selected", "_3Holes", false, 2, Items{0, 0, 0, 0, 1}, Items{0, 0, 1, 0, 1}, 0},
    {"letter case differs", "_2holes", false, 1, Items{0, 0, 0, 0, 0}, Items{0, 0, 0, 0, 0}, 1},
    {"no such item", "_5Holes", false, 1, Items{0, 0, 0, 0, 0}, Items{0, 0, 0, 0, 0}, 1},
};

using Permission = WithCases<OptionLists, PermissionCase>;

// Emits the permission change by hand instead of setting a paper or staple option, so that one
// known change reaches the list and the model's own option stays put.
TEST_P(Permission, APermissionChangeSetsTheFirstMatchingItemAndMovesOnlyItsOwnSelection) {
    const PermissionCase& c = GetParam();
    XUL::DefaultListData& data = list("HolePunch");
    // Makes the fifth item, with a value the list already has; the state vectors of the table
    // count on it.
    data.pushBack(L"again", L"_3Holes");
    Probe after;
    model().EnableChanged("HolePunch").connect(&after, &Probe::permissionChanged);
    for (std::size_t i = 0; i < data.getCount(); ++i) data.setState(i, c.statesBefore[i]);
    data.select(c.selectedBefore);
    const int calls = after.permissionCalls;
    ModelEnableChange e{"HolePunch", Quil::Property(c.option), c.enabled};
    model().EnableChanged("HolePunch").emit(e);
    std::vector<int> states;
    for (std::size_t i = 0; i < data.getCount(); ++i) states.push_back(data.getItem(i).getState());
    EXPECT_EQ(states, c.statesAfter);
    EXPECT_EQ(data.getSelectedIndex(), c.selectedAfter);
    EXPECT_EQ(after.permissionCalls, calls + 1);
    // Neither the select() above nor a fallback to index 0 counts as a user's choice, so no
    // transition is logged and the model keeps "None".
    EXPECT_TRUE(applied().empty());
    EXPECT_EQ(model().GetOption("HolePunch").text(), "None");
}

INSTANTIATE_TEST_SUITE_P(Table, Permission, ::testing::ValuesIn(kPermissionCases), CaseName<PermissionCase>);

// One two-sided option carries permissions for three other lists. "LongEdge" turns round what
// "Booklet" set, so these permissions are seen both given and withdrawn.
TEST_F(OptionLists, BookletPermissionsGreyTheNupItemsAndAllowSaddleStitching) {
    set("_2SidePrinting", "Booklet");
    EXPECT_EQ(state("Staple", "Saddle"), XUL::ItemNormal);
    EXPECT_EQ(state("Folding", "Folding"), XUL::ItemNormal);
    for (const char* nup : {"_2in1", "_4in1", "_6in1", "_8in1", "_9in1", "_16in1"})
        EXPECT_EQ(state("Nin1", nup), XUL::ItemUnavailable) << nup;
    EXPECT_EQ(state("Nin1", "None"), XUL::ItemNormal);

    set("_2SidePrinting", "LongEdge");  // saddle stitching and folding only make booklets
    EXPECT_EQ(state("Staple", "Saddle"), XUL::ItemUnavailable);
    EXPECT_EQ(state("Folding", "Folding"), XUL::ItemUnavailable);
    for (const char* nup : {"_2in1", "_4in1", "_6in1", "_8in1", "_9in1", "_16in1"})
        EXPECT_EQ(state("Nin1", nup), XUL::ItemNormal) << nup;
}

// ---------------------------------------------------------------- N-up direction permissions

TEST_F(OptionLists, ForbiddenDirectionsAreHiddenAndAllowedOnesShown) {
    set("Nin1", "_4in1");
    // This list differs from the others: a forbidden direction is hidden rather than greyed, and a
    // hidden one is shown again once it is allowed.
    EXPECT_EQ(state("Nin1Direction", "L2RC"), XUL::ItemNormal);
    EXPECT_EQ(state("Nin1Direction", "R2LC"), XUL::ItemNormal);
    set("Nin1Direction", "R2LC");
    set("Nin1", "_2in1");  // column-first orders need four pages a sheet
    EXPECT_EQ(state("Nin1Direction", "L2RC"), XUL::ItemHidden);
    EXPECT_EQ(state("Nin1Direction", "R2LC"), XUL::ItemHidden);
    EXPECT_EQ(state("Nin1Direction", "L2R"), XUL::ItemNormal);
    EXPECT_EQ(selected("Nin1Direction"), "R2LC");  // the selection is not touched
    set("Nin1", "_16in1");
    EXPECT_EQ(state("Nin1Direction", "L2RC"), XUL::ItemNormal);
}

struct DirectionCase {
    const char* name;
    const char* option;
    bool enabled;
    // In the two "L2R" rows the item starts greyed, so that the handler's work shows: it must
    // become normal or hidden, and a handler that did nothing would fail both.
    int stateBefore, stateAfter;  // of the item "L2R"
};
CASE_PRINTS_ITS_NAME(DirectionCase)

const DirectionCase kDirectionCases[] = {
    {"None allowed", "None", true, XUL::ItemHidden, XUL::ItemHidden},
    {"L2R allowed", "L2R", true, XUL::ItemUnavailable, XUL::ItemNormal},
    {"L2R forbidden", "L2R", false, XUL::ItemUnavailable, XUL::ItemHidden},
};

using DirectionPermission = WithCases<OptionLists, DirectionCase>;

// "None" is an option of the model without an item in this list. It must be skipped before any
// lookup, since looking up a missing direction throws, as the next test shows. Allowing "None"
// must not show another direction either, so "L2R" stays hidden in that row.
TEST_P(DirectionPermission, DirectionPermissionsOfNoneAreIgnored) {
    const DirectionCase& c = GetParam();
    Probe after;
    model().EnableChanged("Nin1Direction").connect(&after, &Probe::permissionChanged);
    list("Nin1Direction").getItem(L"L2R").setState(c.stateBefore);
    const int before = after.permissionCalls;
    ModelEnableChange e{"Nin1Direction", Quil::Property(c.option), c.enabled};
    EXPECT_NO_THROW(model().EnableChanged("Nin1Direction").emit(e));
    EXPECT_EQ(state("Nin1Direction", "L2R"), c.stateAfter);
    EXPECT_EQ(after.permissionCalls, before + 1);  // the slots after this one still run
}

INSTANTIATE_TEST_SUITE_P(Table, DirectionPermission, ::testing::ValuesIn(kDirectionCases), CaseName<DirectionCase>);

// A direction the list lacks is no item to show or hide: the missing key
// leaves the handler, and the emission with it.
TEST_F(OptionLists, ADirectionPermissionTheListLacksLeavesTheHandler) {
    // The probe comes after the tab's handler, so a count of 0 means that the KeyError ended the
    // emission before reaching it. The hole punch list, by contrast, passes over a missing item
    // silently.
    Probe after;
    model().EnableChanged("Nin1Direction").connect(&after, &Probe::permissionChanged);
    list("Nin1Direction").getItem(L"L2R").setState(XUL::ItemHidden);
    ModelEnableChange e{"Nin1Direction", Quil::Property("TopToBottom"), true};
    EXPECT_THROW(model().EnableChanged("Nin1Direction").emit(e), XUL::KeyError);
    EXPECT_EQ(state("Nin1Direction", "L2R"), XUL::ItemHidden);
    EXPECT_EQ(after.permissionCalls, 0);
}

// ---------------------------------------------------------------- user's choice → transition

struct ChoiceCase {
    const char* list;
    const char* value;
};

TEST_F(OptionLists, AUsersChoiceAppliesTheOneFeatureAndNothingElse) {
    control("Nin1Direction")->enable();  // as the N-up handlers do once N-up is on
    // The direction first: later N-up changes may grey it.
    const ChoiceCase cases[] = {
        {"Nin1Direction", "R2L"}, {"HolePunch", "_4Holes"}, {"CopyHandling", "RotatedSort"},
        {"Nin1", "_9in1"},        {"Staple", "DualTop"},    {"_2SidePrinting", "LongEdge"},
        {"_2SidePrinting", "ShortEdge"}, {"_2SidePrinting", "None"}, {"Staple", "None"},
    };
    // The rows build on each other. "RotatedSort" comes before "DualTop" because stapling forbids
    // it, and the two-sided rows go from "LongEdge" through "ShortEdge" back to "None", so each
    // choice is a real change.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.value);
        host->clearTransitionLog();
        user().choose(Quil::widen(c.list), Quil::widen(c.value));
        EXPECT_EQ(applied(), (std::vector<Pairs>{{{c.list, c.value}}}));
        EXPECT_EQ(model().GetOption(c.list).text(), c.value);
        EXPECT_EQ(selected(c.list), c.value);
    }
}

TEST_F(OptionLists, AnItemTheModelForbidsCannotBeChosen) {
    user().choose(L"_2SidePrinting", L"Booklet");
    user().choose(L"Staple", L"Saddle");
    user().choose(L"_2SidePrinting", L"LongEdge");
    EXPECT_EQ(selected("Staple"), "None");  // the forbidden saddle stitch was selected
    host->clearTransitionLog();
    EXPECT_THROW(user().choose(L"Staple", L"Saddle"), Quil::Exception);
    EXPECT_TRUE(applied().empty());
}

// Emits the event by hand to pass indexes that name no item: -1, the count itself, which is one
// past the last item, and one further out. The fourth event has a usable index but no list box.
// Nothing may be thrown or applied.
TEST_F(OptionLists, ASelectionEventOutsideTheListAppliesNothing) {
    for (const char* id : {"Staple", "_2SidePrinting"}) {
        SmartPtr<XUL::ListBox> box = listBox(id);
        const auto count = static_cast<std::int32_t>(list(id).getCount());
        for (std::int32_t index : {-1, count, count + 5})
            EXPECT_NO_THROW(box->selectionChanged.emit(XUL::ListBoxEventArg(box, index))) << id << " " << index;
        EXPECT_NO_THROW(box->selectionChanged.emit(XUL::ListBoxEventArg(nullptr, 0))) << id;
    }
    EXPECT_TRUE(applied().empty());
    // An index within the list is applied whoever emits it.
    SmartPtr<XUL::ListBox> staple = listBox("Staple");
    staple->selectionChanged.emit(XUL::ListBoxEventArg(staple, 1));
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"Staple", "TopLeft"}}}));
}

// ---------------------------------------------------------------- booklet paper

struct BookletCase {
    const char* name;
    const char* paperSize;
    // "Original" means that the output follows originalPaperSize; another value is an explicit
    // choice.
    const char* printPaperSize;
    const char* originalPaperSize;
    const char* modelSelection;
    const char* fittedTo;  // null: no paper transition
};
CASE_PRINTS_ITS_NAME(BookletCase)

const BookletCase kBookletCases[] = {
    {"unlisted paper", "Postcard", "Postcard", "Postcard", "EX-PERO", "A4"},
    {"unlisted paper, output follows the original", "EnvelopeDL", "Original", "EnvelopeDL", "EX-PERO", "A4"},
    {"listed paper, output follows the original", "Letter", "Original", "Legal", "EX-PERO", "Legal"},
    {"listed paper, explicit output", "Letter", "A4", "Legal", "EX-PERO", nullptr},
    {"last listed name", "Custom", "Original", "Custom", "EX-PERO", "Custom"},
    {"listed name in another letter case", "letter", "A4", "A5", "EX-PERO", "A4"},
    {"tab stock is not listed", "A4Tab", "A4Tab", "A4", "EX-PERO", "A4"},
    {"Tarvu takes every paper as it is", "Postcard", "Original", "A5", "Tarvu", "A5"},
    {"Tarvu, explicit output", "Postcard", "A3", "A5", "Tarvu", nullptr},
    {"Brammeer, explicit output", "EnvelopeDL", "EnvelopeDL", "A4", "Brammeer", nullptr},
    {"Brammeer, output follows the original", "EnvelopeDL", "Original", "B5", "Brammeer", "B5"},
    {"a name that only begins like a model", "Postcard", "Original", "A5", "Tarvu2", "A4"},
};

using BookletPaper = WithCases<OptionLists, BookletCase>;

// A sheet that is not listed is fitted to A4, whatever the original is. A listed sheet with output
// "Original" is fitted to the original's size: sheet "Letter" with original "Legal" gives "Legal".
// A listed sheet with an explicit output is left alone. Two of the model selections skip the list,
// so "Postcard" with original "A5" gives "A5"; their names must match whole, and one with a
// character added goes by the list again.
TEST_P(BookletPaper, ChoosingBookletFitsThePaperFirst) {
    const BookletCase& c = GetParam();
    set("_2SidePrinting", "None");
    store("ModelSelection", c.modelSelection);
    set("PrintPaperSize", c.printPaperSize);
    set("OriginalPaperSize", c.originalPaperSize);
    // A sheet that its sizes would not make, as a ticket may leave it.
    store("PaperSize", c.paperSize);
    host->clearTransitionLog();

    user().choose(L"_2SidePrinting", L"Booklet");

    std::vector<Pairs> expected;
    // The fit is one transition holding both features, so output and sheet change together, and it
    // must come before the booklet's own transition.
    if (c.fittedTo) expected.push_back({{"PrintPaperSize", c.fittedTo}, {"PaperSize", c.fittedTo}});
    expected.push_back({{"_2SidePrinting", "Booklet"}});
    EXPECT_EQ(applied(), expected);
    EXPECT_EQ(model().GetOption("_2SidePrinting").text(), "Booklet");
    EXPECT_EQ(model().GetOption("PaperSize").text(), c.fittedTo ? c.fittedTo : c.paperSize);
}

INSTANTIATE_TEST_SUITE_P(Table, BookletPaper, ::testing::ValuesIn(kBookletCases), CaseName<BookletCase>);

// Each booklet paper name, whole and in its own letter case, keeps an
// explicitly chosen output paper; anything else makes the booklet on A4.
TEST_F(OptionLists, EveryBookletPaperNameKeepsTheChosenPaper) {
    const char* const listed[] = {"A4",       "A3",      "B4",       "B5",     "Folio", "A5",
                                  "Letter",   "Ledger",  "Legal",    "Statement", "Computer", "Legal13",
                                  "Square85", "ROC16K",  "ROC8K",    "Legal135", "Executive", "Custom"};
    // Near misses of the listed names: another letter case, added spaces, a suffix or a cut-off
    // name. "Legal1" lies between the listed "Legal" and "Legal13", so it catches a prefix
    // comparison either way.
    const char* const unlisted[] = {"",        "a4",      "LETTER",   "Legal 13", "Legal1",   "ROC16k",
                                    "Custom ", " A3",     "Executive1", "B4Tab",  "Statement.", "Square8"};
    store("ModelSelection", "EX-PERO");
    // An explicit output paper. With "Original" here a listed sheet would be fitted too, and the
    // first loop could not expect an empty log.
    store("PrintPaperSize", "B4");
    store("OriginalPaperSize", "B4");
    for (const char* paper : listed) {
        store("PaperSize", paper);
        host->clearTransitionLog();
        plugin->CheckBookletPaperSize();
        EXPECT_TRUE(applied().empty()) << paper;
    }
    for (const char* paper : unlisted) {
        // The round before has left "A4" here, so the explicit "B4" is put back.
        store("PrintPaperSize", "B4");
        store("PaperSize", paper);
        host->clearTransitionLog();
        plugin->CheckBookletPaperSize();
        EXPECT_EQ(applied(), (std::vector<Pairs>{{{"PrintPaperSize", "A4"}, {"PaperSize", "A4"}}})) << paper;
    }
}

TEST_F(OptionLists, TheBookletPaperIsAppliedWhileTheOldTwoSidedOptionHolds) {
    set("_2SidePrinting", "LongEdge");
    set("PaperSize", "Postcard");
    Probe probe;
    std::string twoSidedWhenFitted;
    // Reads the two-sided option at the moment the output paper changes. Were the booklet applied
    // first, this would read "Booklet"; were no paper fitted, the string would never be filled.
    probe.onChange = [&] { twoSidedWhenFitted = model().GetOption("_2SidePrinting").text(); };
    model().SelectionChanged("PrintPaperSize").connect(&probe, &Probe::optionChanged);
    user().choose(L"_2SidePrinting", L"Booklet");
    EXPECT_EQ(twoSidedWhenFitted, "LongEdge");
}

TEST_F(OptionLists, OnlyTheBookletItemRunsThePaperCheck) {
    set("PaperSize", "Postcard");
    host->clearTransitionLog();
    user().choose(L"_2SidePrinting", L"LongEdge");
    user().choose(L"_2SidePrinting", L"ShortEdge");
    // "Postcard" is a sheet the check would change to A4, so two transitions and an untouched
    // sheet show that the check did not run.
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"_2SidePrinting", "LongEdge"}}, {{"_2SidePrinting", "ShortEdge"}}}));
    EXPECT_EQ(model().GetOption("PaperSize").text(), "Postcard");
}

// The sheet is already B4 and two-sided printing is off, yet a transition is applied: the check
// does not depend on the booklet choice, and it replaces the output "Original" by the explicit
// size of the original.
TEST_F(OptionLists, CheckBookletPaperSizeReadsTheModelNotTheList) {
    set("PaperSize", "B4");
    set("PrintPaperSize", "Original");
    set("OriginalPaperSize", "B4");
    host->clearTransitionLog();
    plugin->CheckBookletPaperSize();
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"PrintPaperSize", "B4"}, {"PaperSize", "B4"}}}));
    EXPECT_EQ(model().GetOption("_2SidePrinting").text(), "None");
}

}  // namespace
}  // namespace finishing_test
