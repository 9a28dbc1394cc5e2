// The booklet margins: the conversions, the limits per unit, the unit switch
// and what a typed margin writes back.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "dialog_fixture.h"
#include "finishing/booklet_dialog.h"
#include "finishing/margin_units.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// Checks booklet margins from plain arithmetic up to the open dialog. Conversion tests call free
// functions with tables of values. The limit tests rewrite the booklet page in a temporary copy of
// the package and construct the dialog directly, then read the limits it settled on. The remaining
// tests attach the tab, store a unit and margins, and press the tab's button; their checks run as
// a scripted step while the dialog is open, because the control helpers look things up in the open
// dialog. Stored margins are micrometres, whichever unit is shown.
const std::wstring kBooklet = L"chrome://base/content/dlg_bookletdetails.xul";

// Inches are rounded to two decimals and millimetres to one, so a round trip need not return the
// start: 4.2 mm is 0.1654 inch, shown as 0.17, and 0.17 inch is 4.318 mm, which gives 4.3.
TEST(MarginUnits, ConvertBetweenMillimetresAndInchesAsTheBoxesRound) {
    struct Case {
        const char* name;
        float value;
        bool toInch;
        float expected;
    };
    // The last row overflows: the tenths of a millimetre are expected to stop at the largest
    // 32-bit integer, which makes the result that integer divided by ten instead of infinity.
    const Case cases[] = {{"4.2 mm", 4.2f, true, 0.17f},
                          {"29.6 mm", 29.6f, true, 1.17f},
                          {"16.9 mm", 16.9f, true, 0.67f},
                          {"1.5 mm", 1.5f, true, 0.06f},
                          {"0 mm", 0.0f, true, 0.0f},
                          {"0.17 inch", 0.17f, false, 4.3f},
                          {"1.17 inch", 1.17f, false, 29.7f},
                          {"0.67 inch", 0.67f, false, 17.0f},
                          {"huge", 3e38f, false, 2147483647.0f / 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.toInch ? MmToInch(c.value) : InchToMm(c.value), c.expected);
    }
}

TEST(MarginUnits, TypedLengthsBecomeWholeMicrometresRoundedHalfUp) {
    struct Case {
        double shown;
        bool inch;
        double micrometres;
    };
    // An inch is 25400 micrometres, so 0.165 gives 4191. For 0.0005 mm the product is 0.5, which
    // rounds up to 1. The last two rows pass values that were floats first: 0.17f widens to
    // slightly more than 0.17, and rounding to a whole micrometre must absorb that.
    const Case cases[] = {{4.2, false, 4200},
                          {0.17, true, 4318},
                          {0.165, true, 4191},
                          {0.0005, false, 1},
                          {static_cast<double>(0.17f), true, 4318},
                          {static_cast<double>(0.165f), true, 4191}};
    for (const auto& c : cases) EXPECT_EQ(TypedMicrometres(c.shown, c.inch), c.micrometres) << c.shown << " " << c.inch;
    // ShownLength does not round to the box's decimals: 4200 micrometres stay about 0.16535 inch
    // here, and the two-decimal text is produced later by the box.
    EXPECT_FLOAT_EQ(ShownLength(4200, true), static_cast<float>(4200 / 25400.0));
    EXPECT_FLOAT_EQ(ShownLength(12700, false), 12.7f);
}

// The dialog built directly over a package whose booklet page may differ.
struct BookletMargins : DialogFixture {
    // Empty unless usePage made a package copy, in which case TearDown deletes it after the base
    // fixture has been torn down.
    std::filesystem::path root;

    void TearDown() override {
        DialogFixture::TearDown();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    // The package with the booklet page's text rewritten.
    void usePage(const std::vector<std::pair<std::string, std::string>>& rewrites) {
        // The process id separates test processes running side by side, and the counter separates
        // the copies made within one process.
        static int serial = 0;
        root = std::filesystem::temp_directory_path() /
               ("booklet_margins_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        // A leftover directory of the same name has to go first, because the recursive copy
        // reports an error on files that already exist.
        std::filesystem::remove_all(root);
        std::filesystem::copy(QUIL_PACKAGE_DIR, root, std::filesystem::copy_options::recursive);
        const auto page = root / "base/content/dlg_bookletdetails.xul";
        std::string text = readFile(page.string());
        // Rewrites apply in order, each to the first match in the text left by the one before. The
        // assertion stops a case whose pattern no longer occurs in the page; otherwise it would
        // run on the unchanged page.
        for (const auto& [from, to] : rewrites) {
            const auto at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        writeFile(page, text);
        // The toolkit is created after the page is written. Fixture and host must both get the new
        // toolkit and GUI, since runForLimits scripts the dialog through the fixture's toolkit and
        // finds it through the fixture's GUI, while the dialog is given the host.
        toolkit = XUL::Toolkit::create(root.string());
        host->setToolkit(toolkit);
        gui = XUL::GUI::create(toolkit);
        host->setGUI(gui);
    }
    // Runs the dialog, built directly, and gives its limits.
    XUL::BookletDialog::MarginLimits runForLimits(std::function<void(XUL::UserAgent&)> steps = nullptr) {
        XUL::DialogScript script;
        script.steps.push_back(XUL::ScriptStep::run([this, steps](XUL::UserAgent& u) {
            dialog = gui->findDialog(kBooklet);
            if (steps) steps(u);
        }));
        // The script is registered before the dialog is constructed, because the dialog runs
        // during construction. The limits are read afterwards from the finished object.
        toolkit->scriptDialog(kBooklet, std::move(script));
        XUL::BookletDialog d(host.get());
        dialog = nullptr;
        return d.limits();
    }
    // Needs attach() first, as the dialog is opened by clicking the tab's button. Closing defaults
    // to Accept, so a test of discarded changes has to pass Cancel.
    void booklet(std::function<void(XUL::UserAgent&)> steps,
                 XUL::DialogScript::Closing closing = XUL::DialogScript::Accept) {
        run("BookletDetails", kBooklet, std::move(steps), closing);
    }
    std::string range(const std::string& id) {
        SmartPtr<XUL::FloatTextBox> b = in<XUL::FloatTextBox>(id);
        std::ostringstream s;
        // Gives text such as "0.17..1.17 /2 +0.01": minimum and maximum, then decimals, then the
        // step.
        s << b->getMinimum() << ".." << b->getMaximum() << " /" << b->getDecimals() << " +" << b->getIncrement();
        return s.str();
    }
    std::wstring label(const std::string& id) { return in(id)->getLabel(); }
};

// The eight limits as text, to two decimals.
std::string describe(const XUL::BookletDialog::MarginLimits& l) {
    std::ostringstream os;
    // Fixed two decimals hide float noise, so limits can be compared as text and a failure shows
    // all eight at once.
    os << std::fixed << std::setprecision(2) << "outer " << l.outerMinMm << "-" << l.outerMaxMm << " mm, "
       << l.outerMinInch << "-" << l.outerMaxInch << " inch; centre " << l.centerMinMm << "-" << l.centerMaxMm
       << " mm, " << l.centerMinInch << "-" << l.centerMaxInch << " inch";
    return os.str();
}

struct LimitsCase {
    const char* name;
    bool modified;
    // Pairs of old and new page text, handed to usePage.
    std::vector<std::pair<std::string, std::string>> rewrites;
    // The order is outer then centre, each as millimetre minimum and maximum followed by inch
    // minimum and maximum. Empty braces leave the struct's own defaults, which are the built-in
    // limits.
    XUL::BookletDialog::MarginLimits limits;
};
CASE_PRINTS_ITS_NAME(LimitsCase)
struct BookletLimits : BookletMargins, ::testing::WithParamInterface<LimitsCase> {};

TEST_P(BookletLimits, ComeBuiltInOrFromThePageInTheUnitItIsLoadedIn) {
    const LimitsCase& c = GetParam();
    // The flag decides whether the page's limits are used, so it is set before the dialog is
    // constructed.
    host->getConfig()["quillnest.pdc.modified"] = c.modified ? "True" : "False";
    usePage(c.rewrites);
    EXPECT_EQ(describe(runForLimits()), describe(c.limits));
}

// The page's own centre minimum of 0 equals the built-in one. Raising it to 1.5 makes it visible
// which of the two sources was used.
const std::pair<std::string, std::string> kCentreMin15{"min=\"0\" max=\"16.9\"", "min=\"1.5\" max=\"16.9\""};
// Moves the check mark from millimetres to inches. The pattern spans both radio elements, so it
// has to match the page's line break and indentation exactly.
const std::pair<std::string, std::string> kInchChecked{
    "<radio id=\"mm\" label=\"$IDS_RAD_MM;\" checked=\"true\"/>\n        <radio id=\"inch\" label=\"$IDS_RAD_INCH;\"/>",
    "<radio id=\"mm\" label=\"$IDS_RAD_MM;\"/>\n        <radio id=\"inch\" label=\"$IDS_RAD_INCH;\" "
    "checked=\"true\"/>"};

// Limits come from the page in its checked unit and the other unit is derived by the rounding
// conversions. The millimetre page's 1.5 becomes 0.06 inch; the inch page's 0.17 becomes 4.3 mm,
// not the built-in 4.2. A replaced maximum of 25 mm gives 25 / 25.4, so 0.98 inch, while the
// absent minimum stays at 4.2.
INSTANTIATE_TEST_SUITE_P(Pages, BookletLimits,
                         ::testing::Values(LimitsCase{"BuiltIn", false, {kCentreMin15}, {}},
                                           LimitsCase{"FromTheMillimetrePage",
                                                      true,
                                                      {kCentreMin15},
                                                      {4.2f, 29.6f, 0.17f, 1.17f, 1.5f, 16.9f, 0.06f, 0.67f}},
                                           LimitsCase{"FromTheInchPage",
                                                      true,
                                                      {kInchChecked,
                                                       {"min=\"0\" max=\"16.9\"", "min=\"0.06\" max=\"0.67\""},
                                                       {"min=\"4.2\" max=\"29.6\"", "min=\"0.17\" max=\"1.17\""}},
                                                      {4.3f, 29.7f, 0.17f, 1.17f, 1.5f, 17.0f, 0.06f, 0.67f}},
                                           // A missing attribute reads as no number and keeps its built-in
                                           // limit (the page loader refuses one that is there and no number).
                                           LimitsCase{"MissingKeepsTheBuiltIn",
                                                      true,
                                                      {{"min=\"0\" max=\"16.9\"", ""},
                                                       {"min=\"4.2\" max=\"29.6\"", "max=\"25\""}},
                                                      {4.2f, 25.0f, 0.17f, 0.98f, 0.0f, 16.9f, 0.0f, 0.67f}},
                                           LimitsCase{"NeitherUnitCheckedKeepsTheBuiltIn",
                                                      true,
                                                      {kCentreMin15,
                                                       {"<radio id=\"mm\" label=\"$IDS_RAD_MM;\" checked=\"true\"/>",
                                                        "<radio id=\"mm\" label=\"$IDS_RAD_MM;\"/>"}},
                                                      {}}),
                         caseName<LimitsCase>);

TEST_F(BookletMargins, OpeningShowsTheStoredMarginsInTheirUnit) {
    attach();
    set("BookletCenterMarginUnit", "INCH");
    set("BookletCenterMarginValue", "4200");
    set("BookletOuterMarginValue", "12700");
    booklet([&](XUL::UserAgent&) {
        EXPECT_EQ(text("edt_BookletCMargin"), L"0.17");  // 4200 / 25400, two decimals
        EXPECT_EQ(text("edt_BookletOMargin"), L"0.50");
        // Range, decimals and step follow the stored unit: inches move by 0.01, whereas
        // millimetres move by 0.1.
        EXPECT_EQ(range("edt_BookletCMargin"), "0..0.67 /2 +0.01");
        EXPECT_EQ(range("edt_BookletOMargin"), "0.17..1.17 /2 +0.01");
        EXPECT_TRUE(checked("inch"));
        EXPECT_FALSE(checked("mm"));
        // The labels are compared as unresolved string keys, so the check does not depend on a
        // translation.
        EXPECT_EQ(label("txt_BookletCMarginUnit"), L"$IDS_ST_BKLTCMARGINRANGEINCH;");
        EXPECT_EQ(label("txt_BookletOMarginUnit"), L"$IDS_ST_BKLTOMARGINRANGEINCH;");
    });
}

TEST_F(BookletMargins, SwitchingTheUnitSetsItFirstThenShowsTheValuesInTheNewRange) {
    attach();
    set("BookletCenterMarginUnit", "MM");
    set("BookletCenterMarginValue", "4200");
    set("BookletOuterMarginValue", "12700");
    booklet([&](XUL::UserAgent& u) {
        EXPECT_EQ(text("edt_BookletOMargin"), L"12.70");
        EXPECT_EQ(range("edt_BookletOMargin"), "4.2..29.6 /2 +0.1");
        EXPECT_EQ(range("edt_BookletCMargin"), "0..16.9 /2 +0.1");
        const int resizes = in<XUL::Dialog>("bookletdetails")->resizeCount();
        // Clearing the log here leaves just the transitions caused by the click.
        host->clearTransitionLog();
        u.click(L"inch");
        // The switch must apply the unit alone. If the refreshed boxes wrote back their rounded
        // text, 0.17 inch would turn the stored 4200 into 4318.
        EXPECT_EQ(applied(), (std::vector<Pairs>{{{"BookletCenterMarginUnit", "INCH"}}}));
        EXPECT_EQ(text("edt_BookletCMargin"), L"0.17");
        EXPECT_EQ(text("edt_BookletOMargin"), L"0.50");
        EXPECT_EQ(range("edt_BookletCMargin"), "0..0.67 /2 +0.01");
        EXPECT_EQ(range("edt_BookletOMargin"), "0.17..1.17 /2 +0.01");
        // The count is compared with the one taken before the click, as opening the dialog may
        // already have resized it.
        EXPECT_EQ(in<XUL::Dialog>("bookletdetails")->resizeCount(), resizes + 1);
        // The values written stay the stored micrometres.
        EXPECT_EQ(option("BookletCenterMarginValue"), "4200");
        u.click(L"mm");
        // Back in millimetres the box shows 4.20 rather than 4.32, since the text comes from the
        // stored micrometres and not from the rounded inches.
        EXPECT_EQ(text("edt_BookletCMargin"), L"4.20");
        EXPECT_EQ(label("txt_BookletCMarginUnit"), L"$IDS_ST_BKLTCMARGINRANGE;");
        EXPECT_EQ(label("txt_BookletOMarginUnit"), L"$IDS_ST_BKLTOMARGINRANGE;");
    });
    EXPECT_EQ(option("BookletCenterMarginUnit"), "MM");
}

struct TypedCase {
    const char* name;
    const char* unit;
    const char* box;
    const wchar_t* typed;
    const char* feature;
    const char* stored;
};
CASE_PRINTS_ITS_NAME(TypedCase)
struct BookletTyped : BookletMargins, ::testing::WithParamInterface<TypedCase> {};

// The starting margins of 3000 and 5000 differ from every converted result, so a kept margin
// cannot be mistaken for a written one. The option is checked once while the dialog is open, right
// after typing, and again after Accept.
TEST_P(BookletTyped, WritesWholeMicrometresInTheCurrentUnitAndNothingForNoNumber) {
    const TypedCase& c = GetParam();
    attach();
    set("BookletCenterMarginUnit", c.unit);
    set("BookletCenterMarginValue", "3000");
    set("BookletOuterMarginValue", "5000");
    booklet([&](XUL::UserAgent& u) {
        u.type(Quil::widen(c.box), c.typed);
        EXPECT_EQ(option(c.feature), c.stored);
    });
    EXPECT_EQ(option(c.feature), c.stored);
}

// The typed text is converted before any rounding to the two decimals on display: 0.165 inch
// stores 4191, where 0.17 would store 4318. Empty text and "wide" hold no number, so the stored
// margin stays.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BookletTyped,
    ::testing::Values(
        TypedCase{"OuterMillimetres", "MM", "edt_BookletOMargin", L"4.2", "BookletOuterMarginValue", "4200"},
        TypedCase{"OuterInches", "INCH", "edt_BookletOMargin", L"0.17", "BookletOuterMarginValue", "4318"},
        TypedCase{"CentreInchesHalfUp", "INCH", "edt_BookletCMargin", L"0.165", "BookletCenterMarginValue", "4191"},
        TypedCase{"CentreMillimetres", "MM", "edt_BookletCMargin", L"2.55", "BookletCenterMarginValue", "2550"},
        TypedCase{"EmptiedBoxKeepsTheMargin", "MM", "edt_BookletOMargin", L"", "BookletOuterMarginValue", "5000"},
        TypedCase{"NoNumberKeepsTheMargin", "INCH", "edt_BookletCMargin", L"wide", "BookletCenterMarginValue", "3000"}),
    caseName<TypedCase>);

struct RegionCase {
    const char* name;
    bool inch;
    const char* unit;
    const wchar_t* centreLabel;
};
CASE_PRINTS_ITS_NAME(RegionCase)
struct BookletRegion : BookletMargins, ::testing::WithParamInterface<RegionCase> {};

TEST_P(BookletRegion, RegionUnitIsResolvedAndShownWhenTheModelReportsIt) {
    const RegionCase& c = GetParam();
    // Set before the dialog opens, because it decides what "RegionUnit" resolves to. The base
    // fixture's TearDown sets it back to false.
    Quil::StandIn::setInchRegion(c.inch);
    attach();
    set("BookletCenterMarginUnit", "MM");
    booklet(
        [&](XUL::UserAgent&) {
            set("BookletCenterMarginUnit", "RegionUnit");
            EXPECT_EQ(option("BookletCenterMarginUnit"), c.unit);  // posted and applied
            EXPECT_EQ(label("txt_BookletCMarginUnit"), c.centreLabel);
            EXPECT_EQ(checked("inch"), c.inch);
            EXPECT_EQ(checked("mm"), !c.inch);
        },
        XUL::DialogScript::Cancel);
    // Cancel brings back the unit from before the dialog opened. The inch case shows this, as the
    // option was INCH while the dialog was open.
    EXPECT_EQ(option("BookletCenterMarginUnit"), "MM");
}

INSTANTIATE_TEST_SUITE_P(Regions, BookletRegion,
                         ::testing::Values(RegionCase{"Inch", true, "INCH", L"$IDS_ST_BKLTCMARGINRANGEINCH;"},
                                           RegionCase{"Metric", false, "MM", L"$IDS_ST_BKLTCMARGINRANGE;"}),
                         caseName<RegionCase>);

TEST_F(BookletMargins, AnUnknownUnitLeavesTheRangesAndShowsInches) {
    attach();
    set("BookletCenterMarginUnit", "MM");
    booklet([&](XUL::UserAgent&) {
        const std::string before = range("edt_BookletOMargin");
        // Stores the unknown unit and then emits the model's change signal by hand, so the dialog
        // hears of a value it has no case for.
        store("BookletCenterMarginUnit", "FEET");
        ModelSelectionChange e{"BookletCenterMarginUnit", "MM", "FEET"};
        model().SelectionChanged("BookletCenterMarginUnit").emit(e);
        EXPECT_EQ(range("edt_BookletOMargin"), before);
        set("BookletOuterMarginValue", "12700");
        // The length is treated as inches, 12700 / 25400, although the range is still the
        // millimetre one; in millimetres the text would be 12.70.
        EXPECT_EQ(text("edt_BookletOMargin"), L"0.50");
    });
}

}  // namespace
}  // namespace finishing_test
