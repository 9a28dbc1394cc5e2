// The custom margins dialog run from the Finishing tab: the display per unit
// and extended print area, the write-back rules of the boxes, the unit and
// extended print area switches, the defaults, commit and rollback.
#include <gtest/gtest.h>

#include <sstream>

#include "dialog_fixture.h"
#include "finishing/margins_dialog.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

const std::wstring kMargins = L"chrome://base/content/dlg_margin.xul";
// The labels beside the four margin boxes; the display test loops over them to check that a unit
// change reaches all four.
const char* const kLabels[] = {"txt_MarginLeft", "txt_MarginRight", "txt_MarginTop", "txt_MarginBottom"};

// Runs the margins dialog from the tab's own button and reads it while it is open. Options are set
// after attach() and before margins(), so that opening the dialog has them to display. Checks
// inside the steps see the live dialog, and checks after margins() returns see what OK or Cancel
// left behind.
struct MarginsDialogTest : DialogFixture {
    // Clicks the tab's button by way of the base fixture's run, which expects the kMargins page
    // and applies the steps to it. Closing defaults to Accept, so a test about putting values back
    // has to pass Cancel.
    void margins(std::function<void(XUL::UserAgent&)> steps,
                 XUL::DialogScript::Closing closing = XUL::DialogScript::Accept) {
        run("btn_FnshCustomMargin", kMargins, std::move(steps), closing);
    }
    // Puts the box's text, range, decimals and increment into one string, so that a single
    // comparison covers them all. Only the text keeps trailing zeros: the limits are streamed as
    // plain numbers, which is why 100 mm reads "100" beside a value such as "4.2".
    std::string box(const std::string& id) {
        SmartPtr<XUL::FloatTextBox> b = in<XUL::FloatTextBox>(id);
        std::ostringstream s;
        s << Quil::narrow(b->getValue()) << " in " << b->getMinimum() << ".." << b->getMaximum() << " /"
          << b->getDecimals() << " +" << b->getIncrement();
        return s.str();
    }
    std::wstring label(const std::string& id) { return in(id)->getLabel(); }
    // The box's text changed as the dialog itself would change it: no edit
    // comes first.
    void changedWithoutEdit(const std::string& id, const std::wstring& text) {
        SmartPtr<XUL::TextBox> b = in<XUL::TextBox>(id);
        // Read before setText, since the event carries the old text along with the new one.
        const std::wstring previous = b->getValue();
        b->setText(text);
        // Emitted by hand, so that the dialog's handler runs with no edit before it. This is what
        // lets the tests tell a typed change from a programmatic one.
        b->textChanged.emit(SmartPtr<XUL::TextChangeEventArg>(new XUL::TextChangeEventArg(b, text, previous)));
    }
};

struct DisplayCase {
    const char* name;
    const char* unit;
    const char* extend;
    const char* left;  // the box after opening
    const char* right;
    const char* stored;  // "CustomMarginLeft" then
    const wchar_t* label;
};
CASE_PRINTS_ITS_NAME(DisplayCase)
struct MarginsDisplay : MarginsDialogTest, ::testing::WithParamInterface<DisplayCase> {};

// Stored: left 3000, right 12700. Without the extended print area the
// smallest margin is 4200 and a smaller one is raised and written back.
TEST_P(MarginsDisplay, ShowsTheStoredMarginsInTheUnitsRangeRaisingOnesBelowTheSmallest) {
    const DisplayCase& c = GetParam();
    attach();
    set("CustomMarginUnit", c.unit);
    set("ExtendPrintArea", c.extend);
    set("CustomMarginLeft", "3000");
    set("CustomMarginRight", "12700");
    // The steps run once the dialog has filled its boxes, so a stored value that differs from the
    // 3000 set above was written by the opening itself.
    margins([&](XUL::UserAgent&) {
        EXPECT_EQ(box("CustomMarginLeft"), c.left);
        EXPECT_EQ(box("CustomMarginRight"), c.right);
        EXPECT_EQ(option("CustomMarginLeft"), c.stored);
        for (const char* id : kLabels) EXPECT_EQ(label(id), c.label) << id;
        // The two radios are checked as a pair: the one for the stored unit is on and the other is
        // off.
        EXPECT_TRUE(checked(std::string(c.unit) == "INCH" ? "inch" : "mm"));
        EXPECT_FALSE(checked(std::string(c.unit) == "INCH" ? "mm" : "inch"));
        EXPECT_EQ(checked("ExtendPrintArea"), std::string(c.extend) == "True");
    });
}

// Stored margins are thousandths of a millimetre, 25400 to the inch. In inches 4200 is 0.165,
// shown as 0.17; 3000 is 0.118, shown as 0.12; and the limits of 2 mm and 100 mm become 0.08 and
// 3.94. With the extended print area 3000 lies above the 2 mm minimum, so it stays as stored.
INSTANTIATE_TEST_SUITE_P(Units, MarginsDisplay,
                         ::testing::Values(DisplayCase{"Inch", "INCH", "False", "0.17 in 0.17..3.94 /2 +0.01",
                                                       "0.50 in 0.17..3.94 /2 +0.01", "4200", L"$IDS_STT_INCH;"},
                                           DisplayCase{"InchExtended", "INCH", "True", "0.12 in 0.08..3.94 /2 +0.01",
                                                       "0.50 in 0.08..3.94 /2 +0.01", "3000", L"$IDS_STT_EXTEND_INCH;"},
                                           DisplayCase{"Millimetres", "MM", "False", "4.2 in 4.2..100 /1 +0.1",
                                                       "12.7 in 4.2..100 /1 +0.1", "4200", L"$IDS_STT_MM;"},
                                           DisplayCase{"MillimetresExtended", "MM", "True", "3.0 in 2..100 /1 +0.1",
                                                       "12.7 in 2..100 /1 +0.1", "3000", L"$IDS_STT_EXTEND_MM;"}),
                         caseName<DisplayCase>);

struct WriteCase {
    const char* name;
    const char* unit;
    std::function<void(MarginsDialogTest&, XUL::UserAgent&)> act;
    std::vector<Pairs> written;
};
CASE_PRINTS_ITS_NAME(WriteCase)
struct MarginsWriteBack : MarginsDialogTest, ::testing::WithParamInterface<WriteCase> {};

TEST_P(MarginsWriteBack, TheLeftBoxIsWrittenOnlyAfterAnEditTheOthersAlways) {
    const WriteCase& c = GetParam();
    attach();
    set("CustomMarginUnit", c.unit);
    margins([&](XUL::UserAgent& u) {
        // Drops the transitions made by the setup and by the opening of the dialog, leaving only
        // those caused by the case's own actions.
        host->clearTransitionLog();
        c.act(*this, u);
        EXPECT_EQ(applied(), c.written);
    });
}

INSTANTIATE_TEST_SUITE_P(Edits, MarginsWriteBack,
                         ::testing::Values(WriteCase{"TypedInches",
                                                     "INCH",
                                                     [](MarginsDialogTest&, XUL::UserAgent& u) {
                                                         u.type(L"CustomMarginLeft", L"0.17");
                                                         u.type(L"CustomMarginTop", L"0.205");
                                                     },
                                                     {{{"CustomMarginLeft", "4318"}}, {{"CustomMarginTop", "5207"}}}},
                                           WriteCase{
                                               "TypedMillimetres",
                                               "MM",
                                               [](MarginsDialogTest&, XUL::UserAgent& u) {
                                                   u.type(L"CustomMarginRight", L"4.2");
                                                   u.type(L"CustomMarginBottom", L"25.05");
                                               },
                                               {{{"CustomMarginRight", "4200"}}, {{"CustomMarginBottom", "25050"}}}},
                                           WriteCase{"TwoEditsOfTheLeftBox",
                                                     "MM",
                                                     [](MarginsDialogTest&, XUL::UserAgent& u) {
                                                         u.type(L"CustomMarginLeft", L"5");
                                                         u.type(L"CustomMarginLeft", L"6");
                                                     },
                                                     {{{"CustomMarginLeft", "5000"}}, {{"CustomMarginLeft", "6000"}}}},
                                           WriteCase{"LeftChangedWithoutAnEdit",
                                                     "MM",
                                                     [](MarginsDialogTest& t, XUL::UserAgent& u) {
                                                         t.changedWithoutEdit("CustomMarginLeft", L"7.0");
                                                         u.type(L"CustomMarginLeft", L"8");
                                                         t.changedWithoutEdit("CustomMarginLeft", L"9.0");
                                                     },
                                                     {{{"CustomMarginLeft", "8000"}}}},
                                           WriteCase{"RightChangedWithoutAnEditRounded",
                                                     "INCH",
                                                     [](MarginsDialogTest& t, XUL::UserAgent&) {
                                                         t.changedWithoutEdit("CustomMarginRight", L"0.5");
                                                     },
                                                     {{{"CustomMarginRight", "12700"}}}},
                                           WriteCase{"NoNumberWritesNothing",
                                                     "MM",
                                                     [](MarginsDialogTest&, XUL::UserAgent& u) {
                                                         u.type(L"CustomMarginLeft", L"");
                                                         u.type(L"CustomMarginTop", L"wide");
                                                         u.type(L"CustomMarginLeft", L"5");
                                                     },
                                                     {{{"CustomMarginLeft", "5000"}}}}),
                         caseName<WriteCase>);

// 25400 is exactly one inch, so the same stored margin reads 25.4 in millimetres and 1.00 in
// inches. Switching the unit changes how it is shown.
TEST_F(MarginsDialogTest, TheUnitRadiosWriteTheUnitAndTheDisplayFollows) {
    attach();
    set("CustomMarginUnit", "MM");
    set("CustomMarginTop", "25400");
    margins([&](XUL::UserAgent& u) {
        EXPECT_EQ(box("CustomMarginTop"), "25.4 in 4.2..100 /1 +0.1");
        // Taken before the click because opening the dialog may already have resized it; the check
        // below is for one more resize per unit switch.
        const int resizes = SmartPtr<XUL::Dialog>(dialog->getRootElement())->resizeCount();
        u.click(L"inch");
        EXPECT_EQ(option("CustomMarginUnit"), "INCH");
        EXPECT_EQ(box("CustomMarginTop"), "1.00 in 0.17..3.94 /2 +0.01");
        EXPECT_EQ(SmartPtr<XUL::Dialog>(dialog->getRootElement())->resizeCount(), resizes + 1);
        u.click(L"mm");
        EXPECT_EQ(option("CustomMarginUnit"), "MM");
        EXPECT_EQ(label("txt_MarginTop"), L"$IDS_STT_MM;");
    });
}

struct RegionCase {
    const char* name;
    bool inch;
    const char* unit;
};
CASE_PRINTS_ITS_NAME(RegionCase)
struct MarginsRegion : MarginsDialogTest, ::testing::WithParamInterface<RegionCase> {};

// The unit is left at its default here, which is "RegionUnit". While the dialog is open the option
// holds the concrete unit, and Cancel brings the unresolved value back.
TEST_P(MarginsRegion, RegionUnitIsPostedResolvedAndCancelPutsItBack) {
    const RegionCase& c = GetParam();
    // Set before the tab and the dialog exist, so that the region is in place when the unit is
    // resolved.
    Quil::StandIn::setInchRegion(c.inch);
    attach();
    margins(
        [&](XUL::UserAgent&) {
            EXPECT_EQ(option("CustomMarginUnit"), c.unit);
            EXPECT_TRUE(checked(c.inch ? "inch" : "mm"));
        },
        XUL::DialogScript::Cancel);
    EXPECT_EQ(option("CustomMarginUnit"), "RegionUnit");
    bool posted = false;
    // The log is searched directly because applied() skips posted transitions, and the resolved
    // unit is expected as a posted one.
    for (const auto& r : host->transitionLog())
        posted = posted || (r.posted && r.pairs.at(0).first == "CustomMarginUnit" && r.pairs.at(0).second == c.unit);
    EXPECT_TRUE(posted);
}

INSTANTIATE_TEST_SUITE_P(Regions, MarginsRegion,
                         ::testing::Values(RegionCase{"Inch", true, "INCH"}, RegionCase{"Metric", false, "MM"}),
                         caseName<RegionCase>);

// The host's config entry for the switch is not set here. The stored "True" still selects the
// extended label, although the user cannot click the hidden box.
TEST_F(MarginsDialogTest, WithoutTheHostsSwitchTheExtendedPrintAreaIsHiddenYetStillGoverns) {
    attach();
    set("CustomMarginUnit", "MM");
    set("ExtendPrintArea", "True");
    margins([&](XUL::UserAgent& u) {
        EXPECT_FALSE(in("ExtendPrintArea")->isVisible());
        EXPECT_THROW(u.click(L"ExtendPrintArea"), Quil::Exception);
        EXPECT_EQ(label("txt_MarginLeft"), L"$IDS_STT_EXTEND_MM;");
    });
}

TEST_F(MarginsDialogTest, TheExtendedPrintAreaSwitchLowersTheSmallestMargin) {
    // This entry makes the switch visible; it is set before attach() so that the dialog finds it
    // when it opens.
    host->getConfig()["quillnest.enhance.minimumvoid"] = "True";
    attach();
    set("CustomMarginUnit", "MM");
    set("CustomMarginLeft", "3000");
    set("ExtendPrintArea", "True");
    margins([&](XUL::UserAgent& u) {
        EXPECT_TRUE(in("ExtendPrintArea")->isVisible());
        EXPECT_EQ(box("CustomMarginLeft"), "3.0 in 2..100 /1 +0.1");
        // Turning the switch off moves the minimum from 2 mm to 4.2 mm, which leaves the stored
        // 3000 too small.
        u.click(L"ExtendPrintArea");
        EXPECT_EQ(option("ExtendPrintArea"), "False");
        EXPECT_EQ(option("CustomMarginLeft"), "4200");  // raised as the display is redone
        EXPECT_EQ(box("CustomMarginLeft"), "4.2 in 4.2..100 /1 +0.1");
        EXPECT_EQ(label("txt_MarginBottom"), L"$IDS_STT_MM;");
    });
}

// Both values start away from their defaults, so the button has something to restore: the unit
// goes from inches to the region's, and the bottom margin from 25400 to 4200.
TEST_F(MarginsDialogTest, TheDefaultsButtonRestoresTheGroupAndRedoesTheDisplay) {
    attach();
    set("CustomMarginUnit", "INCH");
    set("CustomMarginBottom", "25400");
    margins([&](XUL::UserAgent& u) {
        EXPECT_EQ(box("CustomMarginBottom"), "1.00 in 0.17..3.94 /2 +0.01");
        u.click(L"btn_MarginDetailDefault");
        // "RegionUnit" (metric here) comes back resolved.
        EXPECT_EQ(option("CustomMarginUnit"), "MM");
        EXPECT_EQ(option("CustomMarginBottom"), "4200");
        EXPECT_EQ(box("CustomMarginBottom"), "4.2 in 4.2..100 /1 +0.1");
        EXPECT_TRUE(checked("mm"));
    });
}

struct ScopeCase {
    const char* name;
    XUL::DialogScript::Closing closing;
    const char* left;
    const char* unit;
    const char* scopeEnd;
};
CASE_PRINTS_ITS_NAME(ScopeCase)
struct MarginsScope : MarginsDialogTest, ::testing::WithParamInterface<ScopeCase> {};

// Cancel must give back 3000, not 4200: the raise made while opening belongs to the scope and is
// undone with the user's changes.
TEST_P(MarginsScope, OkKeepsAndCancelPutsBackEveryMarginSetting) {
    const ScopeCase& c = GetParam();
    attach();
    set("CustomMarginUnit", "MM");
    set("CustomMarginLeft", "3000");  // raised to 4200 as the dialog opens
    margins(
        [&](XUL::UserAgent& u) {
            EXPECT_EQ(host->openScopes(), 1u);
            EXPECT_EQ(option("CustomMarginLeft"), "4200");
            // 10 mm is stored as 10000. The switch to inches that follows must not write the box
            // back: it would show 0.39, which converts to 9906, and the OK case expects 10000.
            u.type(L"CustomMarginLeft", L"10");
            u.click(L"inch");
        },
        c.closing);
    EXPECT_EQ(option("CustomMarginLeft"), c.left);
    EXPECT_EQ(option("CustomMarginUnit"), c.unit);
    // The scope is opened before the context names the dialog.
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", c.scopeEnd}));
    EXPECT_EQ(host->dependencyContexts(),
              (std::vector<std::pair<std::string, std::string>>{{"dependency", "dlg_margins"}}));
}

INSTANTIATE_TEST_SUITE_P(Closing, MarginsScope,
                         ::testing::Values(ScopeCase{"Ok", XUL::DialogScript::Accept, "10000", "INCH", "commit"},
                                           ScopeCase{"Cancel", XUL::DialogScript::Cancel, "3000", "MM", "rollback"}),
                         caseName<ScopeCase>);

TEST_F(MarginsDialogTest, NothingReachesTheDialogOnceItIsClosed) {
    attach();
    // Counted after attach(), so the tab's own slots are part of the baseline and only the
    // dialog's connections show as a difference.
    const std::size_t unitSlots = model().SelectionChanged("CustomMarginUnit").slotCount();
    const std::size_t extendSlots = model().SelectionChanged("ExtendPrintArea").slotCount();
    margins(
        [&](XUL::UserAgent&) { EXPECT_EQ(model().SelectionChanged("CustomMarginUnit").slotCount(), unitSlots + 1); });
    // Back at the baseline, the closed dialog is disconnected. The unit is then set to "INCH"
    // first, so that setting "RegionUnit" is a real change that a leftover slot would react to.
    EXPECT_EQ(model().SelectionChanged("CustomMarginUnit").slotCount(), unitSlots);
    EXPECT_EQ(model().SelectionChanged("ExtendPrintArea").slotCount(), extendSlots);
    set("CustomMarginUnit", "INCH");
    set("CustomMarginUnit", "RegionUnit");
    EXPECT_EQ(option("CustomMarginUnit"), "RegionUnit");  // no dialog resolves it now
}

TEST_F(MarginsDialogTest, APageThatCannotBeOpenedRunsNothing) {
    // usePages writes a package holding only the main page and the Finishing page, so the dialog's
    // page cannot be found.
    usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
    attach();
    // Enabled by hand so that the click goes through and the test gets as far as opening the page.
    control("btn_FnshCustomMargin")->enable();
    user().click(L"btn_FnshCustomMargin");
    // No scope and no dependency context may be left behind by the failed opening, as no dialog
    // would be there to end them.
    EXPECT_TRUE(host->scopeLog().empty());
    EXPECT_TRUE(host->dependencyContexts().empty());
    EXPECT_TRUE(toolkit->getShown().empty());
}

}  // namespace
}  // namespace finishing_test
