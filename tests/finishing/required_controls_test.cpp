#include <gtest/gtest.h>

#include <ostream>

#include "finishing_fixture.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// ---------------------------------------------------------------- every control the wiring relies on

struct RequiredCase {
    const char* id;
    const char* kind;  // as the refusal names it
};
[[maybe_unused]] void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.id; }

const RequiredCase kRequiredCases[] = {
    {"HolePunch", "list box"},      {"Folding", "list box"},        {"CopyHandling", "list box"},
    {"_2SidePrinting", "list box"}, {"Nin1", "list box"},           {"Nin1Direction", "list box"},
    {"Staple", "list box"},         {"BookletDetails", "button"},   {"Nin1Border", "check box"},
    {"nupdir", "control"},          {"sepPosterPrint", "control"},
};

using RequiredControl = WithCases<FinishingTab, RequiredCase>;

// The controls the wiring uses without first looking whether they are there:
// a page lacking any one of them is refused before anything is attached,
// connected, disabled or hidden.
TEST_P(RequiredControl, EveryControlTheWiringReliesOnIsRequired) {
    const RequiredCase& c = GetParam();
    store("ModelNumber", "KRV");  // the trimming would otherwise run last
    usePages(pageWithout({c.id}));
    attachWithoutLoading();
    try {
        gui->notifyLoaded();
        ADD_FAILURE() << "loaded without complaint";
    } catch (const Quil::Exception& e) {
        const std::string named = std::string(c.kind) + " \"" + c.id + "\"";
        EXPECT_NE(e.message().find(named), std::string::npos) << e.message();
    }
    EXPECT_FALSE(plugin->leftBox.isAttached());
    EXPECT_FALSE(plugin->profileBox.isAttached());
    EXPECT_EQ(plugin->profileBox.DefaultsClicked().slotCount(), 0u);
    for (const char* feature : {"HolePunch", "Nin1", "PosterPrint"}) {
        EXPECT_EQ(model().SelectionChanged(feature).slotCount(), 0u) << feature;
        EXPECT_EQ(model().EnableChanged(feature).slotCount(), 0u) << feature;
    }
    SmartPtr<XUL::TabPanel> panel(gui->getRootElement());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->selectionChanged.slotCount(), 0u);
    for (const char* id : {"BookletDetails", "btn_FnshPosterPrint", "sepPosterPrint"}) {
        if (!control(id)) continue;
        EXPECT_TRUE(control(id)->isEnabled()) << id;
        EXPECT_TRUE(control(id)->isVisible()) << id;
    }
    if (listBox("_2SidePrinting")) {
        EXPECT_EQ(list("_2SidePrinting").getCount(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RequiredControl, ::testing::ValuesIn(kRequiredCases),
                         [](const ::testing::TestParamInfo<RequiredCase>& info) { return TestNameOf(info.param.id); });

TEST_F(FinishingTab, AListThatIsAnotherKindOfControlIsRefused) {
    std::string page = pageWithout({"Nin1Direction"});
    const std::string anchor = "<label id=\"nupdir\"";
    page.insert(page.find(anchor), "<button id=\"Nin1Direction\"/>\n          ");
    usePages(page);
    attachWithoutLoading();
    try {
        gui->notifyLoaded();
        ADD_FAILURE() << "loaded without complaint";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("list box \"Nin1Direction\""), std::string::npos) << e.message();
    }
    EXPECT_FALSE(plugin->leftBox.isAttached());
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 0u);
}

// ---------------------------------------------------------------- the document wired

// The loaded signal's argument is not where the tab is looked for: the GUI
// kept by AttachGUI is. The case: whether the argument is another document
// (else none).
using LoadedArgument = WithCases<FinishingTab, bool>;

TEST_P(LoadedArgument, WiringFindsTheTabInTheAttachedDocumentNotInTheLoadedArgument) {
    SmartPtr<XUL::GUI> argument;
    if (GetParam()) {
        argument = XUL::GUI::create(toolkit);
        argument->addOverlay(L"chrome://base/content/main.xul");
    }
    attachWithoutLoading();
    const long before = argument ? argument->refCount() : 0;
    gui->loaded.emit(argument);
    EXPECT_EQ(model().SelectionChanged("Nin1").slotCount(), 5u);
    EXPECT_EQ(listBox("Staple")->selectionChanged.slotCount(), 1u);
    EXPECT_FALSE(control("BookletDetails")->isEnabled());
    EXPECT_TRUE(plugin->leftBox.isAttached());
    EXPECT_EQ(plugin->leftBox.getGUI().get(), gui.get());
    if (argument) {
        EXPECT_EQ(argument->refCount(), before);  // released again
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LoadedArgument, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "another_document" : "no_document");
});

// "PDC" edits the same settings as "DocProp": the tab is wired alike.
TEST_F(FinishingTab, InPDCModeTheTabIsWiredAsInDocProp) {
    host->getConfig()["UIMode"] = "PDC";
    store("ModelNumber", "KRV");
    attach();
    EXPECT_EQ(slotNames(model().SelectionChanged("_2SidePrinting")),
              (Names{"UpdateSaddleStitchImage", "OnListOptionChanged", "On2SidePrintingChanged"}));
    EXPECT_EQ(slotNames(model().EnableChanged("Nin1Direction")), Names{"OnNin1DirectionEnableChanged"});
    for (const char* id : {"BookletDetails", "Nin1Direction", "nupdir", "Nin1Border", "btn_FnshCustomMargin",
                           "btn_FnshPosterPrint"})
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    EXPECT_EQ(values("_2SidePrinting"), (std::vector<std::string>{"None", "LongEdge", "ShortEdge"}));
    EXPECT_FALSE(control("sepPosterPrint")->isVisible());
    user().selectTab(L"tab_finishing");
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
    user().choose(L"Staple", L"DualTop");
    EXPECT_EQ(model().GetOption("Staple").text(), "DualTop");
}

}  // namespace
}  // namespace finishing_test
