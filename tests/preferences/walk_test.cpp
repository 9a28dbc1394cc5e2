// A control and its option agree after any sequence of actions: the round
// trips through forbidden options that once left them apart, then a seeded
// walk of user actions and host changes over the three tabs, checked after
// every step. A failure names the seed and the step; the same seed replays
// it (QUIL_WALK_STEPS sets a longer walk).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/preferences_walk.h"
#include "support/test_cases.h"

namespace preferences {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A person's action: a click on a box, or an item chosen in a list.
struct Action {
    const wchar_t* id;
    const wchar_t* item;  // null: a click
};

struct RoundTripCase {
    const char* name;
    std::vector<Action> actions;
};
CASE_PRINTS_ITS_NAME(RoundTripCase)

const RoundTripCase kRoundTrips[] = {
    // Poster print on, then an N-up that forbids every poster, then none.
    {"poster through two pages a sheet",
     {{L"chkPosterPrint", nullptr}, {L"Nin1", L"_2in1"}, {L"Nin1", L"None"}}},
    {"the page border through one page a sheet",
     {{L"Nin1", L"_2in1"}, {L"Nin1Border", nullptr}, {L"Nin1", L"None"}}},
    {"custom margins through a booklet",
     {{L"chk_FnshCustomMargin", nullptr}, {L"_2SidePrinting", L"Booklet"}, {L"_2SidePrinting", L"LongEdge"}}},
    {"four pages a sheet through a booklet",
     {{L"Nin1", L"_4in1"}, {L"_2SidePrinting", L"Booklet"}, {L"_2SidePrinting", L"None"}}},
    // The sheet follows the output size the person chooses, and the
    // document size while the output follows it.
    {"the output size makes the sheet", {{L"PrintPaperSize", L"A3"}}},
    {"the document size makes the sheet", {{L"OriginalPaperSize", L"Letter"}}},
};

using RoundTrips = ::testing::TestWithParam<RoundTripCase>;

TEST_P(RoundTrips, LeaveTheControlsAndTheTicketWithTheModel) {
    for (const std::string& model : packageModels()) {
        SCOPED_TRACE(model);
        Session s(model);
        s.open();
        for (const Action& a : GetParam().actions) {
            if (a.item) {
                s.user().choose(a.id, a.item);
            } else {
                s.user().click(a.id);
            }
        }
        for (const auto& fault : disagreements(s)) ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrips, ::testing::ValuesIn(kRoundTrips), CaseName<RoundTripCase>);

// The booklet details dialog lays the booklet out on the sheet the job
// prints on: a size chosen in its layout list is the sheet at once, and the
// list shows it.
TEST(BookletSheet, TheLayoutChosenIsTheSheetTheListShows) {
    for (const std::string& model : packageModels()) {
        SCOPED_TRACE(model);
        Session s(model);
        s.open();
        s.user().choose(L"_2SidePrinting", L"Booklet");
        std::string shown;
        std::string sheet;
        Quil::XUL::DialogScript script;
        script.steps.push_back(Quil::XUL::ScriptStep::choose(L"cmb_BookletOutputLayout", L"A3"));
        script.steps.push_back(Quil::XUL::ScriptStep::run([&](Quil::XUL::UserAgent& u) {
            Quil::SmartPtr<Quil::XUL::ComboBox> layout(u.getGUI()->findControl(L"cmb_BookletOutputLayout"));
            Quil::SmartPtr<Quil::XUL::DefaultListData> data{layout ? layout->getData() : nullptr};
            const auto item = data ? data->selectedItem() : nullptr;
            shown = item ? Quil::narrow(item->getValue()) : std::string("(nothing)");
            sheet = s.model().GetOption("PaperSize").text();
        }));
        script.closing = Quil::XUL::DialogScript::Accept;
        s.toolkit->scriptDialog(L"chrome://base/content/dlg_bookletdetails.xul", script);
        s.user().click(L"BookletDetails");
        EXPECT_EQ(shown, "A3");
        EXPECT_EQ(sheet, "A3");
        EXPECT_EQ(s.model().GetOption("PaperSize").text(), "A3");
        for (const auto& fault : disagreements(s)) ADD_FAILURE() << fault;
    }
}

// What a person types into a dialog's number box is committed within the
// range the box shows, so no margin outside it reaches the model.
struct TypedCase {
    const char* name;
    Pairs stored;
    const wchar_t* button;
    const wchar_t* page;
    const wchar_t* box;
    const wchar_t* typed;
    const char* feature;
    const char* kept;
};
CASE_PRINTS_ITS_NAME(TypedCase)

const Pairs kMillimetreMargins{{"CustomMargin", "CustomMargin"}, {"CustomMarginUnit", "MM"}};
const Pairs kMillimetreBooklet{{"_2SidePrinting", "Booklet"},
                               {"_Explicit2SidePrinting", "Booklet"},
                               {"BookletCenterMarginUnit", "MM"},
                               {"BookletCenterMargin", "None"}};
const wchar_t kMarginsPage[] = L"chrome://base/content/dlg_margin.xul";
const wchar_t kBookletPage[] = L"chrome://base/content/dlg_bookletdetails.xul";

const TypedCase kTypedCases[] = {
    {"a negative margin is the smallest", kMillimetreMargins, L"btn_FnshCustomMargin", kMarginsPage,
     L"CustomMarginLeft", L"-5", "CustomMarginLeft", "4200"},
    {"no margin is the smallest", kMillimetreMargins, L"btn_FnshCustomMargin", kMarginsPage, L"CustomMarginRight",
     L"0", "CustomMarginRight", "4200"},
    {"a margin past the largest is the largest", kMillimetreMargins, L"btn_FnshCustomMargin", kMarginsPage,
     L"CustomMarginTop", L"1000", "CustomMarginTop", "100000"},
    {"a negative centre margin is none", kMillimetreBooklet, L"BookletDetails", kBookletPage, L"edt_BookletCMargin",
     L"-3", "BookletCenterMarginValue", "0"},
};

using TypedIntoDialogs = ::testing::TestWithParam<TypedCase>;

TEST_P(TypedIntoDialogs, StayWithinTheRangeTheBoxShows) {
    const TypedCase& c = GetParam();
    Session s("default.xml");
    s.set(c.stored);
    s.open();
    Quil::XUL::DialogScript script;
    script.steps.push_back(Quil::XUL::ScriptStep::type(c.box, c.typed));
    s.toolkit->scriptDialog(c.page, script);
    s.user().click(c.button);
    EXPECT_EQ(s.model().GetOption(c.feature).text(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedIntoDialogs, ::testing::ValuesIn(kTypedCases), CaseName<TypedCase>);

// ---------------------------------------------------------------- the walk

std::size_t walkSteps() {
    const char* steps = std::getenv("QUIL_WALK_STEPS");
    return steps ? static_cast<std::size_t>(std::strtoul(steps, nullptr, 10)) : 150;
}

struct WalkCase {
    std::string name;
    std::string model;
    std::uint32_t seed;
};
CASE_PRINTS_ITS_NAME(WalkCase)

std::vector<WalkCase> walkCases() {
    std::vector<WalkCase> out;
    for (const std::string& model : packageModels())
        for (std::uint32_t seed = 1; seed <= 12; ++seed)
            out.push_back({model + " seed " + std::to_string(seed), model, seed});
    return out;
}

using SeededWalk = ::testing::TestWithParam<WalkCase>;

TEST_P(SeededWalk, EveryStepLeavesTheControlsAndTheTicketWithTheModel) {
    const WalkCase& c = GetParam();
    SeededSource source(c.seed);
    const std::string fault = walk(c.model, source, walkSteps(), [&](std::size_t step) {
        return "seed " + std::to_string(c.seed) + " step " + std::to_string(step);
    });
    EXPECT_TRUE(fault.empty()) << fault;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SeededWalk, ::testing::ValuesIn(walkCases()), CaseName<WalkCase>);

// A session put back after a walk (as the longer fuzzed walk reuses one)
// walks on as a new session would: the same steps, the same settings after
// each, no disagreement. Where it cannot be put back, it says so.
struct ResetCase {
    std::string name;
    std::string model;
    std::uint32_t before;  // the seed of the walk that is undone
    std::uint32_t after;
};
CASE_PRINTS_ITS_NAME(ResetCase)

std::vector<ResetCase> resetCases() {
    std::vector<ResetCase> out;
    for (const std::string& model : packageModels())
        for (std::uint32_t seed = 1; seed <= 4; ++seed)
            out.push_back({model + " seed " + std::to_string(seed), model, seed, seed + 100});
    return out;
}

// The steps a walk takes and the settings after each.
std::vector<std::string> stepsOf(Session& s, std::uint32_t seed, std::size_t steps) {
    SeededSource source(seed);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < steps; ++i) {
        out.push_back(Walk(s, source).step());
        for (const auto& e : s.model().GetSettings()) out.back() += " " + e.key + "=" + e.value.text();
    }
    return out;
}

using PutBack = ::testing::TestWithParam<ResetCase>;

TEST_P(PutBack, ASessionPutBackWalksOnAsANewOne) {
    const ResetCase& c = GetParam();
    Session fresh(c.model);
    fresh.open();
    const std::vector<std::string> expected = stepsOf(fresh, c.after, 40);

    Session used(c.model);
    used.open();
    SeededSource first(c.before);
    ASSERT_EQ(walkOn(used, first, 40, [](std::size_t step) { return "step " + std::to_string(step); }), "");
    if (!used.reset()) GTEST_SKIP() << "this walk leaves the session where it cannot be put back";
    // Nothing the walk asked of the stand-ins stays on record.
    EXPECT_TRUE(Quil::StandIn::calls().empty());
    EXPECT_TRUE(BypassSettingsRequests().empty());
    EXPECT_EQ(controlDisagreements(used), std::vector<std::string>());
    EXPECT_EQ(stepsOf(used, c.after, 40), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, PutBack, ::testing::ValuesIn(resetCases()), CaseName<ResetCase>);

}  // namespace
}  // namespace preferences
