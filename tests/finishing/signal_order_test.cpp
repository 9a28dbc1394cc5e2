#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "finishing_fixture.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// The features whose option signals both the Basic and the Finishing tab
// listen to.
const char* const kSharedFeatures[] = {"Nin1", "_2SidePrinting", "Orientation"};

// A slot put on the shared signals while the document is being wired: once
// between the two tabs, once after both. What it sees when a change reaches
// it tells which tab's slots have already run.
struct Marker : Quil::SignalTarget {
    Model* model = nullptr;
    XUL::GUI* gui = nullptr;
    std::map<std::string, std::size_t> slotsBefore;  // per feature, when the marker was put on
    std::size_t panelSlotsBefore = 0;
    std::vector<std::string> seen;  // "feature: list selection"
    int tabSelections = -1;
    const Quil::IPlugin* finishing = nullptr;

    void onLoaded(SmartPtr<XUL::GUI>) {
        for (const char* f : kSharedFeatures) {
            slotsBefore[f] = model->SelectionChanged(f).slotCount();
            model->SelectionChanged(f).connect(this, &Marker::onOption);
        }
        SmartPtr<XUL::TabPanel> panel(gui->getRootElement());
        panelSlotsBefore = panel->selectionChanged.slotCount();
        panel->selectionChanged.connect(this, &Marker::onTab);
    }
    void onOption(ModelSelectionChange& e) {
        SmartPtr<XUL::ListBox> list(gui->findControl(Quil::widen(e.feature)));
        std::string shown = "(no list)";
        if (list) {
            auto item = SmartPtr<XUL::DefaultListData>(list->getData())->selectedItem();
            shown = item ? Quil::narrow(item->getValue()) : std::string("(none)");
        }
        seen.push_back(e.feature + ": " + shown);
    }
    void onTab(Quil::EventArg<XUL::TabPanel>) { tabSelections = finishing->tabSelectedCount(); }
};

struct SignalOrder : FinishingTab {
    SmartPtr<UIPlugin> basic;
    Marker between, after;

    void SetUp() override {
        FinishingTab::SetUp();
        host->getConfig()["quillnest.printer.name"] = "P1";
    }
    void TearDown() override {
        basic = nullptr;
        FinishingTab::TearDown();
    }
    // Attaches both tabs to one document in the host's order, with a marker
    // after each tab's wiring, then loads and shows it.
    void attachBoth() {
        plugin = makeFinishing();
        basic = create("basic");
        for (Marker* m : {&between, &after}) {
            m->model = &model();
            m->gui = gui.get();
            m->finishing = plugin.get();
        }
        basic->AttachGUI(gui);
        gui->loaded.connect(&between, &Marker::onLoaded);
        plugin->AttachGUI(gui);
        gui->loaded.connect(&after, &Marker::onLoaded);
        gui->notifyLoaded();
        gui->show();
    }
    std::size_t slotsBetween(const char* feature) {
        return after.slotsBefore[feature] - between.slotsBefore[feature] - 1;
    }
};

// Within one signal this tab's slots run together, after every slot of the
// Basic tab, which the host wires first, and before anything wired later.
TEST_F(SignalOrder, FinishingSlotsOfASharedFeatureRunBetweenTheTabsWiredBeforeAndAfter) {
    attachBoth();
    EXPECT_EQ(slotsBetween("Nin1"), 5u);
    EXPECT_EQ(slotsBetween("_2SidePrinting"), 3u);
    EXPECT_EQ(slotsBetween("Orientation"), 2u);

    set("Nin1", "_4in1");
    set("_2SidePrinting", "ShortEdge");
    EXPECT_EQ(between.seen, (std::vector<std::string>{"Nin1: None", "_2SidePrinting: None"}));
    EXPECT_EQ(after.seen, (std::vector<std::string>{"Nin1: _4in1", "_2SidePrinting: ShortEdge"}));

    user().selectTab(L"tab_finishing");
    EXPECT_EQ(between.tabSelections, 0);
    EXPECT_EQ(after.tabSelections, 1);

    if (between.slotsBefore["Nin1"] == 0)
        GTEST_SKIP() << "the Basic tab connects no slot to the shared features yet";
    for (const char* f : kSharedFeatures) EXPECT_GE(between.slotsBefore[f], 1u) << f;
    EXPECT_GE(between.panelSlotsBefore, 1u);
}

struct SharedCase {
    const char* name;  // the feature
    Names finishing;
};
CASE_PRINTS_ITS_NAME(SharedCase)

const SharedCase kSharedCases[] = {
    {"Nin1",
     {"UpdateSaddleStitchImage", "OnListOptionChanged", "OnNin1Changed", "UpdateDuplexItemImages", "UpdateNupImages"}},
    {"_2SidePrinting", {"UpdateSaddleStitchImage", "OnListOptionChanged", "On2SidePrintingChanged"}},
    {"Orientation", {"UpdateSaddleStitchImage", "UpdateNupImages"}},
};

// A signal's slots without the markers' (between the tabs and at the end).
template <class Arg>
Names tabSlotNames(const Quil::Signal<Arg>& signal) {
    Names names = slotNames(signal);
    names.erase(std::remove(names.begin(), names.end(), "other"), names.end());
    return names;
}

using SharedSignal = WithCases<SignalOrder, SharedCase>;

// The host wires the Basic tab first, so on every shared signal the Basic
// tab's slots come first and this tab's follow in the order of its table.
TEST_P(SharedSignal, OnSharedSignalsTheBasicSlotsComeFirstThenThisTabsInTableOrder) {
    const SharedCase& c = GetParam();
    attachBoth();
    const Names names = tabSlotNames(model().SelectionChanged(c.name));
    const std::size_t basicSlots = names.size() - std::min(names.size(), c.finishing.size());
    EXPECT_EQ(Names(names.begin() + static_cast<std::ptrdiff_t>(basicSlots), names.end()), c.finishing);
    for (std::size_t i = 0; i < basicSlots; ++i) EXPECT_EQ(names[i], "basic") << i;
}

INSTANTIATE_TEST_SUITE_P(Table, SharedSignal, ::testing::ValuesIn(kSharedCases), CaseName<SharedCase>);

TEST_F(SignalOrder, OnTheTabPanelTheBasicSlotsComeFirstThenThisTabs) {
    attachBoth();
    bool basicWired = false;
    for (const char* f : kSharedFeatures) {
        const Names names = tabSlotNames(model().SelectionChanged(f));
        basicWired = basicWired || std::count(names.begin(), names.end(), "basic") > 0;
    }
    SmartPtr<XUL::TabPanel> panel(gui->getRootElement());
    const Names tab = tabSlotNames(panel->selectionChanged);
    ASSERT_FALSE(tab.empty());
    EXPECT_EQ(tab.back(), "OnTabSelected");
    if (!basicWired) GTEST_SKIP() << "the Basic tab connects no slot to the shared features yet";
    EXPECT_GE(tab.size(), 2u);
    EXPECT_EQ(tab.front(), "basic");
}

// With both tabs wired, a choice in the N-up list is the first transition,
// and the list already shows it when the shared signal reaches the tabs.
TEST_F(SignalOrder, WithBothTabsAUsersNupChoiceIsAppliedFirst) {
    attachBoth();
    user().selectTab(L"tab_finishing");
    host->clearTransitionLog();
    user().choose(L"Nin1", L"_6in1");
    ASSERT_FALSE(applied().empty());
    EXPECT_EQ(applied().front(), (Pairs{{"Nin1", "_6in1"}}));
    EXPECT_EQ(between.seen, (std::vector<std::string>{"Nin1: _6in1"}));  // the user moved the list first
    EXPECT_EQ(model().GetOption("Nin1").text(), "_6in1");
}

}  // namespace
}  // namespace finishing_test
