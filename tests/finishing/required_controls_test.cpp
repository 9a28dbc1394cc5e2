/*
 * Takes single controls out of the finishing tab's page, or out of a detail dialog's page, and
 * checks that loading or opening it throws a Quil::Exception naming what is absent. After the
 * throw the tests look at slot counts, attached boxes and the host's logs, because a refusal has
 * to come before the first side effect. The later tests load a complete tab and check the wiring
 * itself. Pages, stored model and configuration are put in place before the attach, and loading is
 * fired separately where the test has to catch its exception.
 */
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

// The kind is matched word for word: the first row expects the text list box "HolePunch" in the
// message. A change in the refusal's wording has to be followed here.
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
    // A try block takes the place of EXPECT_THROW because the message is examined too. ADD_FAILURE
    // does not end the test, so the state checks below run even when the load went through.
    try {
        gui->notifyLoaded();
        ADD_FAILURE() << "loaded without complaint";
    } catch (const Quil::Exception& e) {
        // The closing quote is part of the search: without it the row for "Nin1" would also be
        // satisfied by a message about the list box "Nin1Direction".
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
        // Two of these ids are rows of the table, so in those cases the control itself is the one
        // taken out and there is nothing to look at.
        if (!control(id)) continue;
        EXPECT_TRUE(control(id)->isEnabled()) << id;
        EXPECT_TRUE(control(id)->isVisible()) << id;
    }
    // Four entries is the untrimmed list. With the same model "KRV" the PDC test below finds three
    // after a completed load, so three here would mean the trimming ran before the refusal. The
    // check is skipped in the case that removes the list.
    if (listBox("_2SidePrinting")) {
        EXPECT_EQ(list("_2SidePrinting").getCount(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RequiredControl, ::testing::ValuesIn(kRequiredCases),
                         [](const ::testing::TestParamInfo<RequiredCase>& info) { return TestNameOf(info.param.id); });

TEST_F(FinishingTab, AListThatIsAnotherKindOfControlIsRefused) {
    std::string page = pageWithout({"Nin1Direction"});
    const std::string anchor = "<label id=\"nupdir\"";
    // insert throws std::out_of_range if the anchor is not found, so a changed page fails the test
    // instead of running it without the button.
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

// ---------------------------------------------------------------- every control a detail dialog relies on

struct DialogControlCase {
    const char* button;
    const char* page;  // file of the package
    const char* id;
    const char* config;  // a host configuration set to "true" first, or null
};

const DialogControlCase kDialogControlCases[] = {
    {"BookletDetails", "dlg_bookletdetails.xul", "cmb_BookletOutputLayout", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "PageOrder_LtR", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "PageOrder_RtL", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "edt_BookletCMargin", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "edt_BookletOMargin", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "inch", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "mm", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "chk_BookletWithoutCMargin", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "chk_BookletFolding", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "chk_BookletStapleCenter", nullptr},
    {"BookletDetails", "dlg_bookletdetails.xul", "btnBookletDetailDefault", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "CustomMarginLeft", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "CustomMarginRight", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "CustomMarginTop", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "CustomMarginBottom", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "inch", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "mm", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "txt_MarginLeft", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "txt_MarginRight", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "txt_MarginTop", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "txt_MarginBottom", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "btn_MarginDetailDefault", nullptr},
    {"btn_FnshCustomMargin", "dlg_margin.xul", "ExtendPrintArea", "quillnest.enhance.minimumvoid"},
};

void PrintTo(const DialogControlCase& c, std::ostream* os) { *os << c.page << " without " << c.id; }

using DialogControl = WithCases<FinishingTab, DialogControlCase>;

// A dialog page of a damaged package lacking a control the dialog uses is
// refused before anything is wired: the error names the page and the id,
// no edit scope is opened and nothing is shown.
TEST_P(DialogControl, ADialogPageWithoutAControlItUsesIsRefusedNamingPageAndId) {
    const DialogControlCase& c = GetParam();
    if (c.config) host->getConfig()[c.config] = "true";
    // The tab itself gets its complete page, so the attach succeeds and what is missing shows only
    // when the button opens the dialog.
    usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
    useDialogPageWithout(c.page, c.id);
    attach();
    // Counted after the attach, because the tab's own slots may be on these signals already. The
    // dialog is judged by the difference: equal counts afterwards mean it connected nothing.
    const std::size_t unitSlots = model().SelectionChanged("CustomMarginUnit").slotCount();
    const std::size_t foldingSlots = model().SelectionChanged("Folding").slotCount();
    // Wiring leaves these buttons disabled, as the PDC test below checks for both, so the test
    // enables the one it is going to click.
    control(c.button)->enable();
    try {
        user().click(Quil::widen(c.button));
        ADD_FAILURE() << "shown without complaint";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find(std::string("chrome://base/content/") + c.page), std::string::npos) << e.message();
        // The quotes keep a short id such as "mm" from being found inside some other word of the
        // message.
        EXPECT_NE(e.message().find(std::string("\"") + c.id + "\""), std::string::npos) << e.message();
    }
    EXPECT_TRUE(host->scopeLog().empty());
    EXPECT_TRUE(host->dependencyContexts().empty());
    EXPECT_TRUE(toolkit->getShown().empty());
    EXPECT_EQ(model().SelectionChanged("CustomMarginUnit").slotCount(), unitSlots);
    EXPECT_EQ(model().SelectionChanged("Folding").slotCount(), foldingSlots);
}

INSTANTIATE_TEST_SUITE_P(Table, DialogControl, ::testing::ValuesIn(kDialogControlCases),
                         [](const ::testing::TestParamInfo<DialogControlCase>& info) {
                             // The page goes into the name because gtest needs unique test names,
                             // and "inch" and "mm" occur under both pages. The joined text passes
                             // through TestNameOf since the dot in ".xul" is not allowed in a
                             // gtest name.
                             return TestNameOf(std::string(info.param.page) + "_" + info.param.id);
                         });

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
    // Taken after the attach and before the signal, so an equal count at the end shows that no
    // slot kept a reference to the argument.
    const long before = argument ? argument->refCount() : 0;
    // Emitting by hand, in place of notifyLoaded, lets the test choose the argument.
    gui->loaded.emit(argument);
    // Five is the number of slots this tab puts on "Nin1"; kSharedCases in signal_order_test.cpp
    // lists them by name.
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
    // Exactly one: if the slot were connected to the panel twice, a single selection would be
    // counted twice.
    EXPECT_EQ(plugin->tabSelectedCount(), 1);
    user().choose(L"Staple", L"DualTop");
    EXPECT_EQ(model().GetOption("Staple").text(), "DualTop");
}

}  // namespace
}  // namespace finishing_test
