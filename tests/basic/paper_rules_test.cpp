// The paper size, source and type rules of the Basic tab: a person's choices,
// the model's changes shown in the lists, greying, the rotated names, the
// drawer warning and the bypass settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "basic/paper_rules.h"
#include "basic_tab_fixture.h"
#include "quil/xul/dialogs.h"
#include "support/test_cases.h"

namespace {

using basictest::BasicTab;
using basictest::Pairs;
using Quil::SmartPtr;
namespace XUL = Quil::XUL;
namespace fs = std::filesystem;

// Exercises the paper rules of the Basic tab in both directions. A person's choice in a list
// becomes one transition on the host, and a change of the model is shown in the lists, where the
// rules post a correction if no item fits. Tests attach the tab first, then prepare settings and
// clear the host's log, so that what they read back comes from the step under test. Greying, the
// drawer warning and the bypass settings are checked on the same fixture. The rotated names tested
// first matter throughout, because drawers may hold names such as "A4R" while the output size uses
// "A4".
TEST(NormalizeRotatedPaperName, MapsExactlyTheFourRotatedNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"A4R", "A4"},     {"LetterR", "Letter"}, {"B5R", "B5"},     {"ROC16KR", "ROC16K"}, {"A3R", "A3R"},
        {"a4r", "a4r"},    {"A4RR", "A4RR"},      {" A4R", " A4R"},  {"A4", "A4"},          {"R", "R"},
        {"", ""},          {"Custom", "Custom"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeRotatedPaperName(in), out) << in;
}

// Two printer forms are registered before any test attaches the tab, so the lists are filled with
// them: "PPS_Label A" in the output size list, "OPS_Label A" in the document size list, and the
// same for "Label B".
struct PaperRules : BasicTab {
    void SetUp() override {
        BasicTab::SetUp();
        printerForms({{L"Label A", 100000, 148000}, {L"Label B", 120000, 200000}});
    }
    // Clears the log and the shown boxes after setting up, because the settings themselves cause
    // transitions and may make the rules answer.
    void given(const Pairs& settings) {
        for (const auto& [f, o] : settings) set(f, o);
        host->clearTransitionLog();
        toolkit->clearShown();
    }
};

struct ChoiceCase {
    const char* name;
    Pairs given;
    const wchar_t* list;
    const wchar_t* value;
    Pairs applied;  // the one transition the choice applies
    const wchar_t* extraItem = nullptr;  // an item put at the end of the list first
};
CASE_PRINTS_ITS_NAME(ChoiceCase)

const ChoiceCase kChoiceCases[] = {
    {"custom output size while a drawer holds another paper",
     {{"Drawer2_PaperSize", "A4"}, {"PaperSource", "Drawer2"}},
     L"PrintPaperSize", L"PPS_Label A",
     {{"CustomPrintPaperSize", "Label A"}, {"PrintPaperSize", "Custom"}, {"PaperSource", "Auto"}}},
    {"drawer with rotated paper", {{"Drawer1_PaperSize", "A4R"}, {"Drawer1_PaperType", "PlainThin"}},
     L"PaperSource", L"Drawer1", {{"PaperSource", "Drawer1"}, {"PaperType", "PlainThin"}, {"PrintPaperSize", "A4"}}},
    {"output size equal to the drawer's rotated paper still leaves the drawer",
     {{"Drawer1_PaperSize", "A4R"}, {"PaperSource", "Drawer1"}, {"PrintPaperSize", "A4"}},
     L"PrintPaperSize", L"A4", {{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "A4"}, {"PaperSource", "Auto"}}},
    {"output size as the drawer stores it keeps the drawer",
     {{"Drawer3_PaperSize", "A3"}, {"PaperSource", "Drawer3"}},
     L"PrintPaperSize", L"A3", {{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "A3"}}},
    {"output size with the automatic tray", {}, L"PrintPaperSize", L"B5",
     {{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "B5"}}},
    {"drawer holding custom paper",
     {{"Drawer3_PaperSize", "Custom"}, {"CustomDrawer3_PaperSize", "Label B"}},
     L"PaperSource", L"Drawer3",
     {{"PaperSource", "Drawer3"}, {"PaperType", "Plain"}, {"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "Label B"}}},
    {"drawer with a paper size and no paper type keeps the type",
     {{"Drawer3_PaperSize", "A3"}, {"Drawer3_PaperType", ""}, {"PaperType", "Thick"}},
     L"PaperSource", L"Drawer3", {{"PaperSource", "Drawer3"}, {"PrintPaperSize", "A3"}}},
    {"bypass tray carries no facts", {}, L"PaperSource", L"Bypass", {{"PaperSource", "Bypass"}}},
    {"automatic tray carries no facts", {{"PaperSource", "Drawer4"}}, L"PaperSource", L"Auto",
     {{"PaperSource", "Auto"}}},
    {"document size entry", {}, L"OriginalPaperSize", L"OPS_Label B",
     {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Label B"}}},
    {"document size", {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Label A"}},
     L"OriginalPaperSize", L"Letter", {{"OriginalPaperSize", "Letter"}, {"CustomOriginalPaperSize", ""}}},
    {"the document list's own Custom item", {}, L"OriginalPaperSize", L"Custom",
     {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", ""}}},
    {"the output list's own Custom item", {}, L"PrintPaperSize", L"Custom",
     {{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "Custom"}}},
    {"paper type other than the drawer's", {{"PaperSource", "Drawer4"}}, L"PaperType", L"Thick",
     {{"PaperType", "Thick"}, {"PaperSource", "Auto"}}},
    {"paper type the drawer holds", {{"PaperSource", "Drawer4"}}, L"PaperType", L"Recycled",
     {{"PaperType", "Recycled"}}},
    {"paper type with the bypass tray", {{"PaperSource", "Bypass"}}, L"PaperType", L"Thick", {{"PaperType", "Thick"}}},
    {"paper type with a source the list does not show", {{"PaperSource", "Manual"}}, L"PaperType", L"Thick",
     {{"PaperType", "Thick"}, {"PaperSource", "Auto"}}},
    {"output size with a source the list does not show", {{"PaperSource", "Manual"}}, L"PrintPaperSize", L"A3",
     {{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "A3"}, {"PaperSource", "Auto"}}},
    {"an output size entry in the document list counts as custom", {}, L"OriginalPaperSize", L"PPS_Stray",
     {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Stray"}}, L"PPS_Stray"},
    {"destination", {}, L"Destination", L"UpperExit", {{"Destination", "UpperExit"}}},
};

using PaperRulesChoice = WithCases<PaperRules, ChoiceCase>;

TEST_P(PaperRulesChoice, APersonsChoiceAppliesOneTransition) {
    const auto& c = GetParam();
    attach();
    // Added after attaching, when the tab has already filled the list, and before the choice that
    // needs it.
    if (c.extraItem) list(c.list).pushBack(c.extraItem, c.extraItem);
    given(c.given);
    choose(c.list, c.value);
    // The first transition is the one the choice made; others, such as a new scale, may follow it.
    // A choice split over several transitions would fail, because the first would then lack some
    // of the settings.
    const auto a = applied();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front(), c.applied);
    const auto& record = host->transitionLog().front();
    // The choice announces just what changed but does let the model's rules run.
    EXPECT_FALSE(record.announceAll);
    EXPECT_TRUE(record.applyRules);
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRulesChoice, ::testing::ValuesIn(kChoiceCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The option is "Custom" for either form, so the list has to find its item by the custom name.
// Without that, the selection would jump to the plain "Custom" item or to a fall-back.
TEST_F(PaperRules, ChosenCustomEntriesStaySelected) {
    attach();
    choose(L"PrintPaperSize", L"PPS_Label B");
    choose(L"OriginalPaperSize", L"OPS_Label A");
    EXPECT_EQ(option("PrintPaperSize"), "Custom");
    EXPECT_EQ(option("CustomPrintPaperSize"), "Label B");
    EXPECT_EQ(selectedValue(L"PrintPaperSize"), L"PPS_Label B");
    EXPECT_EQ(option("OriginalPaperSize"), "Custom");
    EXPECT_EQ(option("CustomOriginalPaperSize"), "Label A");
    EXPECT_EQ(selectedValue(L"OriginalPaperSize"), L"OPS_Label A");
}

TEST_F(PaperRules, ChoosingADrawerFollowsItsPaperThroughTheLists) {
    attach();
    given({{"Drawer1_PaperSize", "A4R"}, {"Drawer1_PaperType", "PlainThin"}});
    choose(L"PaperSource", L"Drawer1");
    EXPECT_EQ(selectedValue(L"PaperSource"), L"Drawer1");
    EXPECT_EQ(selectedValue(L"PaperType"), L"PlainThin");
    EXPECT_EQ(selectedValue(L"PrintPaperSize"), L"A4");
    EXPECT_EQ(option("PaperSource"), "Drawer1");  // the rotated name does not send it back to automatic
    // The choice already carried type and unrotated size, so the rules find nothing to correct
    // when the model announces the change.
    EXPECT_TRUE(posted().empty());
}

struct ModelCase {
    const char* name;
    Pairs given;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> greyed;  // list, item value
    // Decides the default paper the rules fall back to: "Letter" when true, "A4" when false.
    bool inchRegion;
    Pairs change;                  // what the host applies
    // Each inner list is one posted transition; an empty outer list means the rules must stay
    // silent.
    std::vector<Pairs> posted;     // what the rules post in answer
    const wchar_t* list;           // a list to look at afterwards
    const wchar_t* selected;
};
CASE_PRINTS_ITS_NAME(ModelCase)

const ModelCase kModelCases[] = {
    {"rotated output size is unrotated", {}, {}, false, {{"PrintPaperSize", "LetterR"}},
     {{{"PrintPaperSize", "Letter"}}}, L"PrintPaperSize", L"Letter"},
    {"greyed output size in a booklet, metric", {{"_2SidePrinting", "Booklet"}}, {{L"PrintPaperSize", L"A5"}}, false,
     {{"PrintPaperSize", "A5"}}, {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "A4"}}}, L"PrintPaperSize", L"A4"},
    {"greyed output size in a booklet, inch region", {{"_2SidePrinting", "Booklet"}}, {{L"PrintPaperSize", L"A5"}}, true,
     {{"PrintPaperSize", "A5"}}, {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "Letter"}}}, L"PrintPaperSize",
     L"Letter"},
    {"greyed output size without booklet", {{"PrintPaperSize", "A3"}}, {{L"PrintPaperSize", L"A5"}}, false,
     {{"PrintPaperSize", "A5"}}, {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "Original"}}}, L"PrintPaperSize",
     L"Original"},
    {"output size not in the list", {{"PrintPaperSize", "A3"}}, {}, false, {{"PrintPaperSize", "Custom"}},
     {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "Original"}}}, L"PrintPaperSize", L"Original"},
    {"greyed fall-back is posted once and changes nothing more", {{"_2SidePrinting", "Booklet"}, {"PrintPaperSize", "A3"}},
     {{L"PrintPaperSize", L"A4"}}, false, {{"PrintPaperSize", "A4"}},
     {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "A4"}}}, L"PrintPaperSize", L"A3"},
    {"greyed fall-back to the original size", {{"PrintPaperSize", "A3"}}, {{L"PrintPaperSize", L"Original"}}, false,
     {{"PrintPaperSize", "Original"}}, {{{"CustomPrintPaperSize", ""}, {"PrintPaperSize", "Original"}}},
     L"PrintPaperSize", L"A3"},
    {"custom document size no longer listed", {}, {}, false,
     {{"CustomOriginalPaperSize", "Gone"}, {"OriginalPaperSize", "Custom"}},
     {{{"CustomOriginalPaperSize", ""}, {"OriginalPaperSize", "A4"}}}, L"OriginalPaperSize", L"A4"},
    {"custom document size no longer listed, inch region", {}, {}, true,
     {{"CustomOriginalPaperSize", "Gone"}, {"OriginalPaperSize", "Custom"}},
     {{{"CustomOriginalPaperSize", ""}, {"OriginalPaperSize", "Letter"}}}, L"OriginalPaperSize", L"Letter"},
    {"greyed document fall-back is posted once and changes nothing more", {{"OriginalPaperSize", "A3"}},
     {{L"OriginalPaperSize", L"A4"}}, false, {{"OriginalPaperSize", "A4"}},
     {{{"CustomOriginalPaperSize", ""}, {"OriginalPaperSize", "A4"}}}, L"OriginalPaperSize", L"A3"},
    {"greyed document size falls back", {}, {{L"OriginalPaperSize", L"B4"}}, false, {{"OriginalPaperSize", "B4"}},
     {{{"CustomOriginalPaperSize", ""}, {"OriginalPaperSize", "A4"}}}, L"OriginalPaperSize", L"A4"},
    {"custom output size listed", {}, {}, false, {{"CustomPrintPaperSize", "Label A"}, {"PrintPaperSize", "Custom"}},
     {}, L"PrintPaperSize", L"PPS_Label A"},
    {"drawer with rotated paper, output size original", {{"Drawer3_PaperSize", "B5R"}}, {}, false,
     {{"PaperSource", "Drawer3"}}, {{{"PrintPaperSize", "B5"}}}, L"PrintPaperSize", L"B5"},
    {"drawer with rotated paper, output size chosen", {{"Drawer3_PaperSize", "B5R"}, {"PrintPaperSize", "A4"}}, {}, false,
     {{"PaperSource", "Drawer3"}}, {}, L"PrintPaperSize", L"A4"},
    {"drawer with a paper size and no paper type keeps the type",
     {{"Drawer3_PaperSize", "A3"}, {"Drawer3_PaperType", ""}, {"PaperType", "Thick"}}, {}, false,
     {{"PaperSource", "Drawer3"}}, {{{"PrintPaperSize", "A3"}}}, L"PaperType", L"Thick"},
    {"drawer with another paper type", {}, {}, false, {{"PaperSource", "Drawer4"}},
     {{{"PrintPaperSize", "Letter"}, {"PaperType", "Recycled"}}}, L"PaperType", L"Recycled"},
    {"drawer with custom paper",
     {{"Drawer3_PaperSize", "Custom"}, {"CustomDrawer3_PaperSize", "Label B"}}, {}, false, {{"PaperSource", "Drawer3"}},
     {{{"CustomPrintPaperSize", "Label B"}, {"PrintPaperSize", "Custom"}}}, L"PrintPaperSize", L"PPS_Label B"},
    {"output size from a ticket equal to the drawer's unrotated paper keeps the drawer",
     {{"Drawer1_PaperSize", "A4R"}, {"PrintPaperSize", "A3"}, {"PaperSource", "Drawer1"}}, {}, false,
     {{"PrintPaperSize", "A4"}}, {}, L"PaperSource", L"Drawer1"},
    {"output size from a ticket unlike the drawer's paper",
     {{"Drawer1_PaperSize", "A4R"}, {"PaperSource", "Drawer1"}}, {}, false, {{"PrintPaperSize", "A3"}},
     {{{"PaperSource", "Auto"}}}, L"PaperSource", L"Auto"},
    {"output size from a ticket with a source that has no drawer facts", {{"PaperSource", "Manual"}}, {}, false,
     {{"PrintPaperSize", "A3"}}, {}, L"PrintPaperSize", L"A3"},
    {"original output size keeps the drawer", {{"Drawer3_PaperSize", "A3"}, {"PaperSource", "Drawer3"}}, {}, false,
     {{"PrintPaperSize", "Original"}}, {}, L"PaperSource", L"Drawer3"},
    {"a source without drawer facts copies nothing", {{"PaperType", "Thick"}}, {}, false, {{"PaperSource", "Manual"}},
     {}, L"PaperType", L"Thick"},
    // A forbidden option stays the model's, and the list shows it as it is.
    {"greyed paper type is selected as it is", {}, {{L"PaperType", L"Thin"}}, false, {{"PaperType", "Thin"}}, {},
     L"PaperType", L"Thin"},
    {"destination", {}, {}, false, {{"Destination", "UpperExit"}}, {}, L"Destination", L"UpperExit"},
    {"colour", {}, {}, false, {{"Color", "Black-White"}}, {}, L"Color", L"Black-White"},
};

using PaperRulesModel = WithCases<PaperRules, ModelCase>;

TEST_P(PaperRulesModel, TheModelsChangesAreShownAndFallBackWhereNoItemFits) {
    const auto& c = GetParam();
    // Set before attaching, so that the region is in place from the first moment the tab's rules
    // run.
    Quil::StandIn::setInchRegion(c.inchRegion);
    attach();
    for (const auto& [f, o] : c.given) set(f, o);
    // Greyed after the given settings, which could otherwise meet a greyed item and fall back
    // before the change under test. The log is cleared last, so that corrections from the
    // preparation do not count.
    for (const auto& [id, value] : c.greyed) grey(id, value);
    host->clearTransitionLog();
    // The pairs are applied one by one, so their order matters: the custom name comes before the
    // size "Custom", which otherwise would be judged with the old name.
    for (const auto& [f, o] : c.change) set(f, o);
    EXPECT_EQ(posted(), c.posted);
    EXPECT_EQ(selectedValue(c.list), c.selected);
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRulesModel, ::testing::ValuesIn(kModelCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(PaperRules, AChoiceInTheListsLeavesASourceTheTabDoesNotShow) {
    // A manual feed from a ticket: the source list cannot show it, so the job
    // must not keep it once the person picks a paper.
    attach();
    given({{"PaperSource", "Manual"}});
    // The list shows "Auto" while the option is still "Manual". Reading the source from the list
    // would therefore miss that there is something to reset.
    EXPECT_EQ(selectedValue(L"PaperSource"), L"Auto");
    choose(L"PrintPaperSize", L"A3");
    EXPECT_EQ(option("PaperSource"), "Auto");
    // The choice above has already reset the source, so it is set to "Manual" again for the paper
    // type to be tested by itself.
    given({{"PaperSource", "Manual"}});
    choose(L"PaperType", L"Thick");
    EXPECT_EQ(option("PaperSource"), "Auto");
    EXPECT_EQ(selectedValue(L"PaperSource"), L"Auto");
}

TEST_F(PaperRules, AGreyedFallBackStillForgetsTheCustomFormName) {
    // In a booklet the fall-back is the default paper; greyed, it is the very
    // option that found no item, and the custom form name must still go.
    attach();
    // The custom name is set before "Custom", so the form is found in the list and no fall-back
    // happens yet; the next check makes sure of that.
    given({{"_2SidePrinting", "Booklet"}, {"CustomPrintPaperSize", "Label A"}, {"PrintPaperSize", "Custom"}});
    ASSERT_EQ(selectedValue(L"PrintPaperSize"), L"PPS_Label A");
    grey(L"PrintPaperSize", L"A4");
    set("PrintPaperSize", "A4");
    // The size stays "A4" although its item is greyed, since there is nothing further to fall back
    // to. A rule that skipped the correction because the size was already right would leave "Label
    // A" behind.
    EXPECT_EQ(option("PrintPaperSize"), "A4");
    EXPECT_EQ(option("CustomPrintPaperSize"), "");
}

struct EnableCase {
    const char* name;
    const char* feature;
    const char* option;
    bool enabled;
    const wchar_t* list;
    std::vector<const wchar_t*> greyed;  // every greyed item of the list afterwards
};
CASE_PRINTS_ITS_NAME(EnableCase)

const EnableCase kEnableCases[] = {
    {"custom output size forbidden", "PrintPaperSize", "Custom", false, L"PrintPaperSize",
     {L"Custom", L"PPS_Label A", L"PPS_Label B", L"OPS_Stray"}},
    {"custom document size forbidden", "OriginalPaperSize", "Custom", false, L"OriginalPaperSize",
     {L"Custom", L"OPS_Label A", L"OPS_Label B"}},
    {"another output size forbidden", "PrintPaperSize", "A3", false, L"PrintPaperSize", {L"A3"}},
    {"paper type forbidden", "PaperType", "Tab", false, L"PaperType", {L"Tab"}},
    {"source forbidden", "PaperSource", "Drawer2", false, L"PaperSource", {L"Drawer2"}},
    {"an option the list lacks", "Color", "Spot", false, L"Color", {}},
};

using PaperRulesEnable = WithCases<PaperRules, EnableCase>;

TEST_P(PaperRulesEnable, PermissionsGreyTheirItems) {
    const auto& c = GetParam();
    attach();
    // Put in for each row, so the rows about other options also show that this item is left alone.
    list(L"PrintPaperSize").pushBack(L"Stray", L"OPS_Stray");
    ModelEnableChange change{c.feature, Quil::Property(c.option), c.enabled};
    // Sends the model's announcement directly, which tests the greying without depending on which
    // settings the model's own rules forbid.
    model().EnableChanged(c.feature).emit(change);
    auto& l = list(c.list);
    std::vector<std::wstring> greyed;
    // Collects the greyed items in list order, so an item greyed by mistake fails the comparison
    // just like a missing one.
    for (std::size_t i = 0; i < l.getCount(); ++i)
        if (l.getItem(i).isGreyed()) greyed.push_back(l.getItem(i).getValue());
    EXPECT_EQ(greyed, std::vector<std::wstring>(c.greyed.begin(), c.greyed.end()));
    // Allowed again: the same items come back.
    change.enabled = true;
    model().EnableChanged(c.feature).emit(change);
    for (std::size_t i = 0; i < l.getCount(); ++i) EXPECT_FALSE(l.getItem(i).isGreyed());
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRulesEnable, ::testing::ValuesIn(kEnableCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// Here the announcements come from the model's own rules: two-sided printing forbids the tab type
// and the tab size, and going back to "None" permits them again.
TEST_F(PaperRules, TheModelsRulesGreyAndFreeItems) {
    attach();
    set("_2SidePrinting", "LongEdge");
    EXPECT_TRUE(list(L"PaperType").getItem(L"Tab").isGreyed());
    EXPECT_TRUE(list(L"PrintPaperSize").getItem(L"A4Tab").isGreyed());
    set("_2SidePrinting", "None");
    EXPECT_FALSE(list(L"PaperType").getItem(L"Tab").isGreyed());
    EXPECT_FALSE(list(L"PrintPaperSize").getItem(L"A4Tab").isGreyed());
}

TEST_F(PaperRules, AHiddenItemIsNotGreyedOrFreed) {
    attach();
    auto& l = list(L"PrintPaperSize");
    // Hidden is a state of the item like greyed, so greying it would overwrite the hidden state
    // and could bring the item back into view. The second form is greyed by the same announcement,
    // which shows that the announcement did arrive.
    l.setState(l.indexOf(L"PPS_Label A"), XUL::ItemHidden);
    ModelEnableChange change{"PrintPaperSize", Quil::Property("Custom"), false};
    model().EnableChanged("PrintPaperSize").emit(change);
    EXPECT_EQ(l.getItem(L"PPS_Label A").getState(), XUL::ItemHidden);
    EXPECT_TRUE(l.getItem(L"PPS_Label B").isGreyed());
}

// These pieces are joined into the expected warnings below and must stay defined above that table,
// which is built from them at start-up.
const std::wstring kWarningFirst = L"The selected drawer does not allow these settings:\n";
const std::wstring kWarningLast = L"Please check the print settings.";
const std::wstring kWarnColour = L"-  Colour printing\n", kWarnTwoSided = L"-  2-sided printing\n";

struct WarningCase {
    const char* attribute;
    std::wstring text;  // empty: no box
};
[[maybe_unused]] void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.attribute; }

// The colour line comes before the line on two-sided printing, although the attribute
// "OneSide_Black" names them the other way round. "None" restricts nothing and brings up no box.
const WarningCase kWarningCases[] = {
    {"OneSide", kWarningFirst + kWarnTwoSided + kWarningLast},
    {"Black", kWarningFirst + kWarnColour + kWarningLast},
    {"OneSide_Black", kWarningFirst + kWarnColour + kWarnTwoSided + kWarningLast},
    {"None", L""},
};

using PaperRulesWarning = WithCases<PaperRules, WarningCase>;

TEST_P(PaperRulesWarning, TheDrawerWarningNamesWhatTheDrawerDoesNotAllow) {
    const auto& c = GetParam();
    attach();
    given({{"Drawer2_Attribute", c.attribute}});
    // Answers the box with Abort, the answer most likely to undo the choice if the rules took any
    // notice of it.
    toolkit->scriptMessageBox(XUL::AnswerAbort);
    choose(L"PaperSource", L"Drawer2");
    const auto boxes = messageBoxes();
    if (c.text.empty()) {
        EXPECT_TRUE(boxes.empty());
        // No box appeared, so the scripted answer was not used up and is taken back.
        toolkit->clearScripts();
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        // As given to the box: the tab puts every line in the person's language.
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, L"Confirm");
        EXPECT_EQ(boxes[0].style, 2);
        EXPECT_EQ(boxes[0].flags, 0);
    }
    // Whatever the answer, the drawer stays chosen and nothing else is asked.
    EXPECT_EQ(option("PaperSource"), "Drawer2");
    EXPECT_EQ(selectedValue(L"PaperSource"), L"Drawer2");
    // The scale may be recalculated for the new paper, so its transitions are left out of the
    // count. A second one here would mean that the warning had changed a setting.
    EXPECT_EQ(appliedBesidesScale().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRulesWarning, ::testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return TestNameOf(info.param.attribute); });

// The warning follows the model's paper source: a person's choice, a ticket
// or a profile that chooses a restricted drawer warns alike; a source that
// does not change warns no second time.
TEST_F(PaperRules, TheDrawerWarningAnswersEveryChangeToARestrictedDrawer) {
    attach();
    given({{"Drawer1_Attribute", "Black"}, {"Drawer3_Attribute", "OneSide"}});
    set("PaperSource", "Drawer1");  // a ticket, a profile
    EXPECT_EQ(messageBoxes().size(), 1u);
    host->RestoreGroupDefaults("*", true);  // back to a source without restrictions
    EXPECT_EQ(messageBoxes().size(), 1u);
    set("Drawer3_Attribute", "OneSide");
    set("PaperSource", "Drawer3");
    EXPECT_EQ(messageBoxes().size(), 2u);
    choose(L"PaperSource", L"Auto");
    choose(L"PaperSource", L"Drawer3");
    EXPECT_EQ(messageBoxes().size(), 3u);
    choose(L"PaperSource", L"Drawer3");  // the same drawer again: nothing changes, nothing is shown
    set("PaperSource", "Drawer3");
    EXPECT_EQ(messageBoxes().size(), 3u);
}

struct BypassCase {
    const char* name;
    const char* from;
    bool personChooses;
    bool announceAll;
    std::size_t requests;
};
CASE_PRINTS_ITS_NAME(BypassCase)

const BypassCase kBypassCases[] = {
    {"a person chooses it", "Auto", true, false, 1},
    {"the model changes to it", "Drawer2", false, false, 1},
    {"from the bypass tray itself", "Bypass", false, true, 0},
};

using PaperRulesBypass = WithCases<PaperRules, BypassCase>;

TEST_P(PaperRulesBypass, ChangingToTheBypassTrayShowsItsSettings) {
    const auto& c = GetParam();
    attach();
    given({{"PaperSource", c.from}});
    // Cleared after the preparation, since the row that starts at "Bypass" asks for the settings
    // once while being set up.
    ClearBypassSettingsRequests();
    if (c.personChooses) {
        choose(L"PaperSource", L"Bypass");
    } else {
        host->ApplyTransition(Quil::State::Transition("PaperSource", "Bypass"), c.announceAll, true);
    }
    const auto requests = BypassSettingsRequests();
    // An ASSERT, so that the first request is not read from an empty list when the count is wrong.
    ASSERT_EQ(requests.size(), c.requests);
    if (c.requests) {
        EXPECT_EQ(requests[0].parent, gui.get());
        EXPECT_EQ(requests[0].host, host.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRulesBypass, ::testing::ValuesIn(kBypassCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The booklet details dialog shows the bypass settings itself while it runs.
struct PaperRulesBeside : PaperRules {
    fs::path root;
    // Works on a copy of the package, because a page for the dialog is written into it. The
    // process number and the test's name in the folder name keep parallel runs apart. The base
    // class is set up first and its toolkit and GUI are then replaced by ones that read the copy,
    // which has to happen before the test attaches the tab.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / (std::string("basic_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::copy(QUIL_PACKAGE_DIR, root, fs::copy_options::recursive);
        std::ofstream(root / "base" / "content" / "dlg_bookletdetails.xul") << "<dialog id=\"dlg_bookletdetails\"/>\n";
        PaperRules::SetUp();
        toolkit = XUL::Toolkit::create(root.string());
        host->setToolkit(toolkit);
        gui = XUL::GUI::create(toolkit);
        host->setGUI(gui);
    }
    // The base class is taken down before the folder it may still read from is removed. The error
    // code overload keeps a failed removal from throwing.
    void TearDown() override {
        PaperRules::TearDown();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TEST_F(PaperRulesBeside, NoBypassSettingsWhileTheBookletDetailsDialogIsOpen) {
    const std::wstring page = L"chrome://base/content/dlg_bookletdetails.xul";
    attach();
    auto dialog = gui->openDialog(page);
    ASSERT_TRUE(dialog);
    XUL::DialogScript script;
    // The source is changed from inside the dialog's run, while show has not yet returned, so the
    // rules meet an open dialog. Changing it before or after show would not test this.
    script.steps.push_back(XUL::ScriptStep::run([&](XUL::UserAgent&) { set("PaperSource", "Bypass"); }));
    script.closing = XUL::DialogScript::Cancel;
    toolkit->scriptDialog(page, script);
    dialog->show();
    EXPECT_EQ(option("PaperSource"), "Bypass");
    EXPECT_TRUE(BypassSettingsRequests().empty());
    // Once it is closed, the tab shows them again.
    set("PaperSource", "Auto");
    set("PaperSource", "Bypass");
    // Going through "Auto" makes "Bypass" a real change again. The single request also shows that
    // the one held back during the dialog is not made up for later.
    EXPECT_EQ(BypassSettingsRequests().size(), 1u);
}

}  // namespace
