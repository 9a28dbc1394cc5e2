// The booklet details dialog run from the Finishing tab: its run and edit
// scope, the layout list, the finishing boxes, the bypass tray, the defaults
// and what reaches it once it is gone.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "finishing/booklet_dialog.h"
#include "sdk/bypass_settings.h"
#include "sdk/stand_in.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

const std::wstring kBooklet = L"chrome://base/content/dlg_bookletdetails.xul";

// Runs the dialog through its button on the tab. The helpers that look into the dialog work only
// within the steps given to booklet, while it is open.
struct BookletDialog : DialogFixture {
    void SetUp() override {
        DialogFixture::SetUp();
        // The requests are recorded outside the fixture, so those of an earlier test would upset
        // the counts expected here.
        ClearBypassSettingsRequests();
    }
    // Returns once the dialog is closed, so what follows the call sees the settings after the
    // commit or rollback. The steps may be null to open and close it without touching anything.
    void booklet(std::function<void(XUL::UserAgent&)> steps,
                 XUL::DialogScript::Closing closing = XUL::DialogScript::Accept) {
        run("BookletDetails", kBooklet, std::move(steps), closing);
    }
    XUL::DefaultListData& layout() {
        // The smart pointer made here ends with the statement, so the reference depends on the
        // combo box keeping its data. Don't hold it beyond the steps.
        return *SmartPtr<XUL::DefaultListData>(in<XUL::ComboBox>("cmb_BookletOutputLayout")->getData());
    }
    std::string layoutSelected() {
        auto item = layout().selectedItem();
        // Having no selection gets a text of its own, so a failed comparison says so instead of
        // following a null item.
        return item ? Quil::narrow(item->getValue()) : std::string("(none)");
    }
    int layoutState(const std::string& value) { return layout().getItem(Quil::widen(value)).getState(); }
};

TEST(UnrotatedPaperName, MapsExactlyTheFourRotatedNames) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"A4R", L"A4"},  {L"LetterR", L"Letter"}, {L"B5R", L"B5"}, {L"ROC16KR", L"ROC16K"},
        {L"A3R", L"A3R"}, {L"a4r", L"a4r"},        {L"A4", L"A4"},  {L"", L""}};
    // Names outside the four come back unchanged, including A3R and the lower case a4r: the match
    // is exact and is not a general removal of a final R.
    for (const auto& [in, out] : cases) EXPECT_EQ(XUL::UnrotatedPaperName(in), out) << Quil::narrow(in);
}

TEST_F(BookletDialog, RunsInsideItsScopeOpenedAfterTheContextAndAcceptKeeps) {
    attach();
    booklet([&](XUL::UserAgent& u) {
        // The scope is open while the steps run; that it was then closed by a commit can only be
        // seen after booklet returns.
        EXPECT_EQ(host->openScopes(), 1u);
        EXPECT_EQ(host->currentDependencyContext(),
                  (std::pair<std::string, std::string>{"dependency", "dlg_bookletdetails"}));
        u.click(L"PageOrder_RtL");
        EXPECT_EQ(option("PageOrder"), "R2L");  // applied at once
    });
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "commit"}));
    EXPECT_EQ(option("PageOrder"), "R2L");
    EXPECT_EQ(toolkit->getShown().back().address, kBooklet);
}

TEST_F(BookletDialog, CancelPutsBackEverySettingItChanged) {
    attach();
    set("_2SidePrinting", "Booklet");
    // Taken after the booklet setting and before the dialog opens, so it holds what Cancel has to
    // bring back.
    const Quil::Properties before = model().GetSettings();
    booklet(
        [&](XUL::UserAgent& u) {
            u.click(L"PageOrder_RtL");
            u.click(L"chk_BookletStapleCenter");
            u.click(L"chk_BookletWithoutCMargin");
            u.choose(L"cmb_BookletOutputLayout", L"A3");
            // Shows that the clicks reached the model. Without this a dialog that changed nothing
            // would pass the comparison after the rollback.
            EXPECT_EQ(option("Staple"), "Saddle");
            EXPECT_EQ(option("PrintPaperSize"), "A3");
        },
        XUL::DialogScript::Cancel);
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "rollback"}));
    // The unit was resolved from the region and written back as the dialog
    // started, before its scope; every other setting is as it was.
    EXPECT_EQ(option("BookletCenterMarginUnit"), "MM");
    // Goes over all features and not just the four clicked, because one choice can change other
    // settings along with it.
    for (const auto& f : model().features())
        if (f.name != "BookletCenterMarginUnit") {
            EXPECT_EQ(option(f.name), before.find(f.name)->text()) << f.name;
        }
}

TEST_F(BookletDialog, APageThatCannotBeOpenedRunsNothing) {
    // Offers the tab's page alone, so the dialog's page can't be found.
    usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
    attach();
    // Enabled by hand so that the click gets through to the attempt to open the page.
    control("BookletDetails")->enable();
    user().click(L"BookletDetails");
    // Neither a scope nor a context may have been started, because no dialog would be there to end
    // them.
    EXPECT_TRUE(host->scopeLog().empty());
    EXPECT_TRUE(host->dependencyContexts().empty());
    EXPECT_TRUE(toolkit->getShown().empty());
}

// Which item the layout list selects for the model's "PaperSize".
struct LayoutCase {
    // Becomes part of the test's name through caseName.
    const char* name;
    const char* paperSize;
    const char* selected;
};
CASE_PRINTS_ITS_NAME(LayoutCase)
struct BookletLayout : BookletDialog, ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BookletLayout, FollowsThePaperSizeUnrotatedOrFallsBackToTheFirstAvailable) {
    const LayoutCase& c = GetParam();
    attach();
    set("_2SidePrinting", "Booklet");
    // The paper has to be in the model before the dialog opens, since the selection looked at is
    // the one made at the start. A4R then gives A4, the same mapping as UnrotatedPaperName.
    store("PaperSize", c.paperSize);
    booklet([&](XUL::UserAgent&) { EXPECT_EQ(layoutSelected(), c.selected); });
}

// The list is greyed after the first selection, so a paper that a booklet
// forbids (A4Tab) is still selected at start; a paper the list does not hold
// falls back to the first available item.
INSTANTIATE_TEST_SUITE_P(PaperSizes, BookletLayout,
                         ::testing::Values(LayoutCase{"A4R", "A4R", "A4"}, LayoutCase{"LetterR", "LetterR", "Letter"},
                                           LayoutCase{"B5", "B5", "B5"},
                                           LayoutCase{"ForbiddenAtStart", "A4Tab", "A4Tab"},
                                           LayoutCase{"NotInTheList", "Bogus", "A3"}),
                         caseName<LayoutCase>);

TEST_F(BookletDialog, AGreyedPaperSelectsTheFirstAvailableAndEveryItemGreyedNothing) {
    attach();
    booklet([&](XUL::UserAgent&) {
        EXPECT_EQ(layoutSelected(), "A4");
        set("PaperSize", "B5R");
        set("PrintPaperSize", "B5");
        EXPECT_EQ(layoutSelected(), "B5");
        // A3 is the item that the list falls back to when nothing is greyed. With it and Letter
        // out, the fallback moves on to A4, which is told apart from the B5 selected before.
        layout().setGreyed(L"A3", true);
        layout().setGreyed(L"Letter", true);
        set("PaperSize", "Letter");
        set("PrintPaperSize", "Letter");
        EXPECT_EQ(layoutSelected(), "A4");  // the first item in state 0
        // Now no item can be selected, neither A5 nor a fallback, and the selection stays on A4.
        for (std::size_t i = 0; i < layout().getCount(); ++i) layout().setGreyed(i, true);
        set("PaperSize", "A5");
        set("PrintPaperSize", "A5");
        EXPECT_EQ(layoutSelected(), "A4");
    });
}

struct GreyingCase {
    const char* name;
    const char* modelSelection;
    bool paper;
    int customState;
};
CASE_PRINTS_ITS_NAME(GreyingCase)
struct BookletGreying : BookletDialog, ::testing::WithParamInterface<GreyingCase> {};

TEST_P(BookletGreying, ForbiddenOutputSizesAndCustomWithoutItsModelAreGreyed) {
    const GreyingCase& c = GetParam();
    // The papers are handed over before the plug-in is attached, so they are in place when it
    // looks for them.
    if (c.paper) givePrinterPapers({L"Label A"});
    attach();
    set("_2SidePrinting", "Booklet");
    store("ModelSelection", c.modelSelection);
    booklet([&](XUL::UserAgent&) {
        EXPECT_EQ(layoutState("Custom"), c.customState);
        // The two tab papers are forbidden to a booklet in every row, whatever the model; A4 shows
        // that the rest of the list is not greyed with them.
        EXPECT_EQ(layoutState("A4Tab"), XUL::ItemUnavailable);
        EXPECT_EQ(layoutState("LetterTab"), XUL::ItemUnavailable);
        EXPECT_EQ(layoutState("A4"), XUL::ItemNormal);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Models, BookletGreying,
    ::testing::Values(GreyingCase{"BrammeerWithACustomPaper", "Brammeer", true, XUL::ItemNormal},
                      GreyingCase{"TarvuWithACustomPaper", "Tarvu", true, XUL::ItemNormal},
                      GreyingCase{"BrammeerWithoutCustomPapers", "Brammeer", false, XUL::ItemUnavailable},
                      GreyingCase{"AnotherModelWithACustomPaper", "EX-PERO", true, XUL::ItemUnavailable}),
    caseName<GreyingCase>);

struct CustomCase {
    const char* name;
    const char* named;
    std::vector<Pairs> applied;
};
CASE_PRINTS_ITS_NAME(CustomCase)
struct BookletCustom : BookletDialog, ::testing::WithParamInterface<CustomCase> {};

TEST_P(BookletCustom, ChoosingCustomNamesTheFirstCustomPaperOnlyWhenNoneIsNamed) {
    const CustomCase& c = GetParam();
    givePrinterPapers({L"Label A", L"Label B"});
    attach();
    set("_2SidePrinting", "Booklet");
    set("CustomPrintPaperSize", c.named);
    store("ModelSelection", "Brammeer");
    booklet([&](XUL::UserAgent& u) {
        // Drops what the preparation and the opening applied, so that only the choice is compared.
        host->clearTransitionLog();
        u.choose(L"cmb_BookletOutputLayout", L"Custom");
        // With no name set, one transition writes the size and Label A, the first of the two
        // papers. With Label B set, the size alone is written and the name is left as it is.
        EXPECT_EQ(applied(), c.applied);
    });
}

INSTANTIATE_TEST_SUITE_P(
    CustomPaperNamed, BookletCustom,
    ::testing::Values(CustomCase{"None", "", {{{"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "Label A"}}}},
                      CustomCase{"Already", "Label B", {{{"PrintPaperSize", "Custom"}}}}),
    caseName<CustomCase>);

TEST_F(BookletDialog, SaddleStitchingFoldsWhereFoldingIsAvailable) {
    attach();
    set("_2SidePrinting", "Booklet");
    booklet([&](XUL::UserAgent& u) {
        EXPECT_TRUE(enabled("chk_BookletFolding"));
        u.click(L"chk_BookletStapleCenter");
        EXPECT_EQ(option("Folding"), "Folding");
        EXPECT_EQ(option("Staple"), "Saddle");
        EXPECT_TRUE(checked("chk_BookletFolding"));
        // The stitch needs the fold, so the box is checked and locked until the stitch is taken
        // away.
        EXPECT_FALSE(enabled("chk_BookletFolding"));
        u.click(L"chk_BookletStapleCenter");
        EXPECT_EQ(option("Staple"), "None");
        // Removing the stitch gives the box back to the user but does not clear it.
        EXPECT_TRUE(enabled("chk_BookletFolding"));  // still checked
    });
}

TEST_F(BookletDialog, OpeningOnASaddleStitchDisablesTheFoldingBox) {
    attach();
    set("_2SidePrinting", "Booklet");
    set("Staple", "Saddle");
    ASSERT_EQ(option("Staple"), "Saddle");
    booklet([&](XUL::UserAgent&) {
        EXPECT_TRUE(checked("chk_BookletStapleCenter"));
        EXPECT_FALSE(enabled("chk_BookletFolding"));
    });
}

TEST_F(BookletDialog, SaddleStitchingWhileFoldingIsUnavailableLeavesTheFoldingBoxOffAndDisabled) {
    attach();
    set("_2SidePrinting", "Booklet");
    // The tab's own control decides this, so it is hidden before the dialog opens.
    control("Folding")->hide();  // a model without folding
    booklet([&](XUL::UserAgent& u) {
        EXPECT_FALSE(in("chk_BookletFolding")->isVisible());
        u.click(L"chk_BookletStapleCenter");
        EXPECT_EQ(option("Folding"), "None");
        EXPECT_FALSE(checked("chk_BookletFolding"));
        EXPECT_FALSE(enabled("chk_BookletFolding"));
        u.click(L"chk_BookletStapleCenter");
        // Taking the stitch away must not enable the box here, as it does where folding is
        // available.
        EXPECT_FALSE(enabled("chk_BookletFolding"));
    });
}

TEST_F(BookletDialog, TheBoxesFollowTheModelWhileOpen) {
    attach();
    set("_2SidePrinting", "Booklet");
    set("Staple", "TopLeft");
    booklet([&](XUL::UserAgent&) {
        EXPECT_FALSE(checked("chk_BookletStapleCenter"));  // at start only "Saddle" checks it
        set("Staple", "DualTop");
        EXPECT_TRUE(checked("chk_BookletStapleCenter"));  // later any staple does
        set("Folding", "Folding");
        EXPECT_TRUE(checked("chk_BookletFolding"));
        set("PageOrder", "R2L");
        // The two order buttons exclude each other, so a change in the model has to set one and
        // clear the other.
        EXPECT_TRUE(checked("PageOrder_RtL"));
        EXPECT_FALSE(checked("PageOrder_LtR"));
        set("BookletCenterMargin", "BookletCenterMargin");
        // The box means no centre margin, so checking it disables the field together with its
        // label and unit, and clearing it enables all three.
        EXPECT_TRUE(checked("chk_BookletWithoutCMargin"));
        for (const char* id : {"edt_BookletCMargin", "lbl_BookletCMargin", "txt_BookletCMarginUnit"})
            EXPECT_FALSE(enabled(id)) << id;
        set("BookletCenterMargin", "None");
        for (const char* id : {"edt_BookletCMargin", "lbl_BookletCMargin", "txt_BookletCMarginUnit"})
            EXPECT_TRUE(enabled(id)) << id;
        set("_2SidePrinting", "None");  // saddle and folding become forbidden
        // Leaving booklet printing while the dialog is open forbids both finishings, and their
        // boxes have to follow at once.
        EXPECT_FALSE(enabled("chk_BookletStapleCenter"));
        EXPECT_FALSE(enabled("chk_BookletFolding"));
    });
}

TEST_F(BookletDialog, TheCentreMarginSwitchWritesTheMarginOff) {
    attach();
    set("BookletCenterMarginValue", "3000");
    booklet([&](XUL::UserAgent& u) {
        host->clearTransitionLog();
        u.click(L"chk_BookletWithoutCMargin");
        u.click(L"chk_BookletWithoutCMargin");
        u.click(L"PageOrder_RtL");
        u.click(L"PageOrder_LtR");
        // Checking the box writes the margin as 0 in the same transition as the switch. Clearing
        // it writes the switch alone: the 3000 from before is not brought back. Each order button
        // makes one transition with one setting.
        EXPECT_EQ(applied(), (std::vector<Pairs>{
                                 {{"BookletCenterMargin", "BookletCenterMargin"}, {"BookletCenterMarginValue", "0"}},
                                 {{"BookletCenterMargin", "None"}},
                                 {{"PageOrder", "R2L"}},
                                 {{"PageOrder", "L2R"}}}));
    });
}

TEST_F(BookletDialog, TheBypassTrayIsShownOverTheDialogOnlyWhenChosenAnew) {
    attach();
    booklet([&](XUL::UserAgent&) {
        set("PaperSource", "Bypass");
        set("PaperSource", "Bypass");
        // Announced again while it already was the source: asked no second time.
        host->ApplyTransition(Quil::State::Transition("PaperSource", "Bypass"), true, true);
        const auto requests = BypassSettingsRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].parent, dialog.get());
        EXPECT_EQ(requests[0].parentAddress, kBooklet);
    });
}

// With the Basic tab on the same document, only the dialog shows the
// bypass tray while it is open; the tab shows it again once it is closed.
TEST_F(BookletDialog, TheBasicTabLeavesTheBypassTrayToTheOpenDialog) {
    // The steps of attaching are written out because two plug-ins share one document: both have to
    // be attached before it is reported as loaded.
    plugin = makeFinishing();
    SmartPtr<UIPlugin> basic = create("basic");
    basic->AttachGUI(gui);
    plugin->AttachGUI(gui);
    gui->notifyLoaded();
    gui->show();
    booklet([&](XUL::UserAgent&) { set("PaperSource", "Bypass"); });
    auto requests = BypassSettingsRequests();
    // Both the tab and the dialog could answer this change, so a count of one shows that only one
    // of them did.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parentAddress, kBooklet);
    set("PaperSource", "Auto");
    set("PaperSource", "Bypass");
    requests = BypassSettingsRequests();
    // The list still holds the dialog's request, so the tab's is the second. The tray had to leave
    // Bypass first, since choosing it again would be no change.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].parent, gui.get());
}

struct DefaultsCase {
    const char* name;
    bool inch;
    bool listed;
    bool greyed;
    const char* paper;
};
CASE_PRINTS_ITS_NAME(DefaultsCase)
struct BookletDefaults : BookletDialog, ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(BookletDefaults, AnUnavailableDefaultPaperBecomesTheRegionsPaper) {
    const DefaultsCase& c = GetParam();
    // The region is set before attaching, so that everything that follows sees the same one.
    Quil::StandIn::setInchRegion(c.inch);
    attach();
    booklet([&](XUL::UserAgent& u) {
        // The default output size is "Original", which the page does not
        // list; the case adds it where the default is to be kept.
        if (c.listed) layout().pushBack(L"$IDS_PAPER_ORIGINAL;", L"Original");
        if (c.greyed) layout().setGreyed(L"Original", true);
        // Moves the order away from its default first; otherwise L2R afterwards would not show
        // that the button reset anything.
        u.click(L"PageOrder_RtL");
        u.click(L"btnBookletDetailDefault");
        // Original stays only where the list has it ungreyed. Greyed or not listed, it gives way
        // to A4 in a metric region and to Letter in an inch region.
        EXPECT_EQ(option("PrintPaperSize"), c.paper);
        EXPECT_EQ(option("PageOrder"), "L2R");
    });
}

INSTANTIATE_TEST_SUITE_P(Regions, BookletDefaults,
                         ::testing::Values(DefaultsCase{"Available", false, true, false, "Original"},
                                           DefaultsCase{"GreyedMetric", false, true, true, "A4"},
                                           DefaultsCase{"GreyedInch", true, true, true, "Letter"},
                                           DefaultsCase{"NotListedInch", true, false, false, "Letter"}),
                         caseName<DefaultsCase>);

struct AcceptCase {
    const char* name;
    const char* manualScaling;
    const char* scaleType;
};
CASE_PRINTS_ITS_NAME(AcceptCase)
struct BookletAccept : BookletDialog, ::testing::WithParamInterface<AcceptCase> {};

TEST_P(BookletAccept, FitsTheContentAfterTheCommitUnlessScaledByHand) {
    const AcceptCase& c = GetParam();
    attach();
    set("ManualScaling", c.manualScaling);
    set("ScaleType", "CustomSquare");
    host->clearTransitionLog();
    booklet(nullptr);
    EXPECT_EQ(option("ScaleType"), c.scaleType);
    EXPECT_EQ(host->openScopes(), 0u);
    // The log shows a single scope, so the scaling written after the commit opens none of its own.
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "commit"}));
}

INSTANTIATE_TEST_SUITE_P(ManualScaling, BookletAccept,
                         ::testing::Values(AcceptCase{"Off", "None", "ContentSizeToPageImageableSize"},
                                           AcceptCase{"On", "ManualScaling", "CustomSquare"}),
                         caseName<AcceptCase>);

TEST_F(BookletDialog, NothingReachesTheDialogOnceItIsClosed) {
    attach();
    // Other listeners are connected as well, so the counts are taken before the dialog opens and
    // compared as differences, not with zero.
    const std::size_t folding = model().SelectionChanged("Folding").slotCount();
    const std::size_t staple = model().EnableChanged("Staple").slotCount();
    const std::size_t defaults = host->settingDefaults.slotCount();
    booklet([&](XUL::UserAgent&) {
        EXPECT_EQ(model().SelectionChanged("Folding").slotCount(), folding + 1);
        EXPECT_EQ(host->settingDefaults.slotCount(), defaults + 1);
    });
    EXPECT_EQ(model().SelectionChanged("Folding").slotCount(), folding);
    EXPECT_EQ(model().EnableChanged("Staple").slotCount(), staple);
    // Back at the starting count: a slot left behind would still call into the closed dialog.
    EXPECT_EQ(host->settingDefaults.slotCount(), defaults);
    set("_2SidePrinting", "Booklet");
    set("Folding", "Folding");
    // Sends both kinds of signal, a changed setting and restored defaults, after the dialog has
    // gone. The folding set just before must still be reset, which shows that the restore ran.
    host->RestoreGroupDefaults("booklet", true);
    EXPECT_EQ(option("Folding"), "None");
}

}  // namespace
}  // namespace finishing_test
