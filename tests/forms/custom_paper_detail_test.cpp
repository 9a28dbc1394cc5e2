// The custom paper size detail dialog: sizes kept within the model's limits
// and stored with the shorter side as the width, the name rules, the unit
// switches and the large-size notice.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/units.h"
#include "custom_paper_dialog_fixture.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "support/test_cases.h"

namespace {

using namespace custompaper_test;
namespace fs = std::filesystem;

// Fixture that plays one scripted user through a fresh detail dialog per run(). Between two runs
// of a test, the host's options and logs carry over.
struct Detail : CustomPaperDialogs {
    SmartPtr<XUL::GUI> listPage;

    void SetUp() override {
        CustomPaperDialogs::SetUp();
        listPage = gui->openDialog(kListPage);
    }
    // Runs the dialog once with the scripted user's steps; its form.
    Form run(Steps steps, bool accept = true) {
        // The script has to be set first: DoModal returns only when the dialog has been closed, so
        // the steps and check callbacks run inside it. The form is read afterwards; a cancelled
        // run gives one with an empty name.
        script(kDetailPage, std::move(steps), accept);
        DlgCustomPaperSizeDetail detail(host.get(), listPage);
        detail.DoModal();
        return detail.GetForm();
    }
};

// --- Sizes: limits per unit, swapping, whole micrometres ---

struct SizeCase {
    const char* name;
    const char* modelSelection;
    const char* unit;
    const wchar_t* width;
    const wchar_t* height;
    // Micrometres after limiting and swapping, so the width is the smaller of the two in every
    // row, whichever way round the size was typed.
    std::int32_t storedWidth;
    std::int32_t storedHeight;
    bool notice;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

struct DetailSizes : Detail, ::testing::WithParamInterface<SizeCase> {};

TEST_P(DetailSizes, AreClampedSwappedAndStoredInWholeMicrometres) {
    const SizeCase& c = GetParam();
    host->SetModel(modelSelecting(c.modelSelection));
    set("CusPapSizUnit", c.unit);
    const Form form = run({XUL::ScriptStep::type(L"name", L"Mine"), XUL::ScriptStep::type(L"width", c.width),
                           XUL::ScriptStep::type(L"height", c.height)});
    EXPECT_EQ(form.name, L"Mine");
    EXPECT_EQ(form.width, c.storedWidth);
    EXPECT_EQ(form.height, c.storedHeight);
    EXPECT_EQ(option("CusPapSizUnit"), c.unit);
    // The notice is left unscripted here and is logged as cancelled; the size is stored all the
    // same. Comparing with the flag also catches a notice that should not appear.
    const std::wstring notice = std::wstring(kNoticePage) + L" cancelled";
    const auto shown = dialogsShown();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), notice) != shown.end(), c.notice);
}

// Some limits are hundredths of an inch: 1 x 1 for "Tarvu" becomes 2.52 x 5.00 in, which is 64008
// x 127000 micrometres, and a height of 50 for "EX-QD" becomes 47.24 in, 1199896. The notice goes
// by the stored size, not the typed one: 310 x 500 mm on "Universal" is cut to 431.8 mm high and
// stays quiet, while "EX-QD" keeps 500 mm and shows it.
const SizeCase kSizeCases[] = {
    // The shorter side becomes the width.
    {"MillimetresSwapped", "EX-PERO", "MM", L"300", L"200", 200000, 300000, false},
    {"MillimetresBelowTheMinimumAndAboveTheNoticeHeight", "EX-PERO", "MM", L"50", L"2000", 100000, 1200000, true},
    {"MillimetresAtTheLargestSize", "Universal", "MM", L"310", L"500", 297000, 431800, false},
    {"MillimetresAboveA3ShowTheNotice", "EX-QD", "MM", L"310", L"500", 310000, 500000, true},
    // The notice is for papers beyond the Ledger height, not at it.
    {"MillimetresAtTheNoticeHeight", "EX-QD", "MM", L"200", L"431.8", 200000, 431800, false},
    {"MillimetresJustAboveTheNoticeHeight", "EX-QD", "MM", L"200", L"431.9", 200000, 431900, true},
    // A typed Letter is Letter, and 17 inches are the 431.8 mm limit, not a
    // micrometre short of it.
    {"InchesLetter", "Brammeer", "INCH", L"8.5", L"11", 215900, 279400, false},
    {"InchesClampedToTheHeightLimit", "Universal", "INCH", L"5", L"20", 127000, 431800, false},
    {"InchesBeyondTheMillimetreMaximum", "EX-QD", "INCH", L"13", L"50", 313400, 1199896, true},
    {"InchesBelowTheMinimum", "Tarvu", "INCH", L"1", L"1", 64008, 127000, false},
};

INSTANTIATE_TEST_SUITE_P(Limits, DetailSizes, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

TEST_F(Detail, OpensOnTheDefaultSizeInTheUnitOfTheOption) {
    struct Seen {
        std::wstring width, height, widthLabel, heightLabel;
        // The flags inch and ok start as the opposite of what the inch run expects, so a check
        // that never ran would fail the test.
        bool inch = false, mm = false, ok = true;
        float widthMax = 0;
        double step = 0;
    };
    const auto seen = [](XUL::UserAgent& a) {
        Seen s;
        s.width = in<XUL::FloatTextBox>(a, L"width")->getValue();
        s.height = in<XUL::FloatTextBox>(a, L"height")->getValue();
        s.widthMax = in<XUL::FloatTextBox>(a, L"width")->getMaximum();
        s.step = in<XUL::FloatTextBox>(a, L"width")->getIncrement();
        s.widthLabel = in<XUL::Label>(a, L"widthLbl")->getLabel();
        s.heightLabel = in<XUL::Label>(a, L"heightLbl")->getLabel();
        s.inch = in<XUL::Toggle>(a, L"inch")->isChecked();
        s.mm = in<XUL::Toggle>(a, L"mm")->isChecked();
        s.ok = SmartPtr<XUL::SubDialog>(a.getGUI()->getRootElement())->getOkButton()->isEnabled();
        return s;
    };
    Seen inches, millimetres;
    host->SetModel(modelSelecting("Tarvu"));
    set("CusPapSizUnit", "INCH");
    run({check([&](XUL::UserAgent& a) { inches = seen(a); })}, false);
    // The default of 100 x 148 mm in inches at two decimals: 100 / 25.4 = 3.937 and 148 / 25.4 =
    // 5.827.
    EXPECT_EQ(inches.width, L"3.94");
    EXPECT_EQ(inches.height, L"5.83");
    EXPECT_FLOAT_EQ(inches.widthMax, 8.5f);
    EXPECT_DOUBLE_EQ(inches.step, 0.01);
    // Label ids depend on the model too: "Tarvu" gives the _BRM ones, while the unit switch test
    // below, which selects no model itself, sees them without that ending.
    EXPECT_EQ(inches.widthLabel, L"$IDS_STT_HIINCH_BRM;");
    EXPECT_EQ(inches.heightLabel, L"$IDS_STT_WIINCH_BRM;");
    EXPECT_TRUE(inches.inch);
    EXPECT_FALSE(inches.mm);
    EXPECT_FALSE(inches.ok);

    // In millimetres the page's own values and step stay.
    set("CusPapSizUnit", "MM");
    run({check([&](XUL::UserAgent& a) { millimetres = seen(a); })}, false);
    EXPECT_EQ(millimetres.width, L"100.0");
    EXPECT_EQ(millimetres.height, L"148.0");
    EXPECT_FLOAT_EQ(millimetres.widthMax, 215.9f);
    EXPECT_EQ(millimetres.widthLabel, L"$IDS_STT_HIMM_BRM;");
    EXPECT_TRUE(millimetres.mm);
    EXPECT_FALSE(millimetres.inch);
}

struct DetailRegionUnit : Detail, ::testing::WithParamInterface<bool> {};

TEST_P(DetailRegionUnit, IsResolvedByTheRegionAndWrittenBack) {
    set("CusPapSizUnit", "RegionUnit");
    Quil::StandIn::setInchRegion(GetParam());
    // Starts as the wrong answer, so the test fails if the check is never run.
    bool inchChecked = !GetParam();
    run({check([&](XUL::UserAgent& a) { inchChecked = in<XUL::Toggle>(a, L"inch")->isChecked(); })}, false);
    // The run was cancelled, yet the option has changed: "RegionUnit" is replaced by a real unit
    // without waiting for OK. An option that already names a unit is left alone, as the next test
    // shows.
    EXPECT_EQ(option("CusPapSizUnit"), GetParam() ? "INCH" : "MM");
    EXPECT_EQ(inchChecked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Regions, DetailRegionUnit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Inch" : "Metric"; });

TEST_F(Detail, CancelledLeavesTheNameEmptyAndWritesNoUnit) {
    set("CusPapSizUnit", "MM");
    // Setting the unit above may be logged as a transition of its own; clearing lets the empty log
    // speak for the dialog alone.
    host->clearTransitionLog();
    const Form form = run({XUL::ScriptStep::type(L"name", L"Mine")}, false);
    EXPECT_TRUE(form.name.empty());
    EXPECT_TRUE(host->transitionLog().empty());
}

// --- Unit switches ---

TEST_F(Detail, UnitSwitchesConvertTheTypedSizeAndLayTheDialogOutAgain) {
    set("CusPapSizUnit", "MM");
    std::vector<std::wstring> texts;
    std::vector<int> resizes;
    const auto note = [&](XUL::UserAgent& a) {
        texts.push_back(in<XUL::TextBox>(a, L"width")->getValue() + L" " + in<XUL::TextBox>(a, L"height")->getValue() +
                        L" " + in<XUL::Label>(a, L"widthLbl")->getLabel());
        resizes.push_back(SmartPtr<XUL::Dialog>(a.getGUI()->getRootElement())->resizeCount());
    };
    // 215.9 x 279.4 mm is exactly 8.50 x 11.00 in, so switching back and forth loses nothing to
    // the two decimals shown. The last switch comes from the model, not a click: the option is set
    // while the dialog is open, and the dialog has to follow it.
    const Form form = run({XUL::ScriptStep::type(L"name", L"Mine"), XUL::ScriptStep::type(L"width", L"215.9"),
                           XUL::ScriptStep::type(L"height", L"279.4"), XUL::ScriptStep::click(L"inch"), check(note),
                           XUL::ScriptStep::click(L"mm"), check(note), check([&](XUL::UserAgent&) {
                               set("CusPapSizUnit", "INCH");  // reported by the model
                           }),
                           check(note)});
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"8.50 11.00 $IDS_STT_HIINCH;", L"215.9 279.4 $IDS_STT_HIMM;",
                                                L"8.50 11.00 $IDS_STT_HIINCH;"}));
    // The count is cumulative: one new layout for each switch, also for the one the model
    // reported.
    EXPECT_EQ(resizes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(form.width, 215900);
    EXPECT_EQ(form.height, 279400);
    EXPECT_EQ(option("CusPapSizUnit"), "INCH");
}

TEST_F(Detail, ATextThatIsNoNumberKeepsTheLastValidSize) {
    set("CusPapSizUnit", "MM");
    // The height stays at the default 148 mm, as the empty text is no number. After the switch 120
    // mm is shown as 4.72 in (120 / 25.4 = 4.724), and from there on the rounded figure counts:
    // 4.72 x 25400 = 119888, 112 micrometres less than was typed.
    const Form form = run({XUL::ScriptStep::type(L"name", L"Mine"), XUL::ScriptStep::type(L"width", L"120"),
                           XUL::ScriptStep::type(L"width", L"abc"), XUL::ScriptStep::type(L"height", L""),
                           XUL::ScriptStep::click(L"inch"), check([](XUL::UserAgent& a) {
                               // The size shown after the switch is the last one typed.
                               EXPECT_EQ(in<XUL::TextBox>(a, L"width")->getValue(), L"4.72");
                               EXPECT_EQ(in<XUL::TextBox>(a, L"height")->getValue(), L"5.83");
                           }),
                           XUL::ScriptStep::type(L"height", L"x7")});
    EXPECT_EQ(form.width, 119888);  // 4.72 inches, as the box shows it
    // The form's own height (the box held no number), pulled up to the
    // 5.83 inch minimum.
    EXPECT_EQ(form.height, 148082);
}

// --- Names ---

struct NameCase {
    const char* name;
    const wchar_t* typed;
    bool allowed;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

struct DetailNames : Detail, ::testing::WithParamInterface<NameCase> {};

TEST_P(DetailNames, EnableOkOnlyForANewNonEmptyName) {
    const NameCase& c = GetParam();
    // The two numbered forms differ by one micrometre in height. The name of the 210 x 297 mm one
    // may be used again, the name of the other may not, so the size matters as well as the name
    // when a form counts as a placeholder.
    Quil::StandIn::setSpoolerForms(L"P1", {{L"Label B", 100000, 150000},
                                           {L"custom paper size 05", 210000, 297000},
                                           {L"Custom Paper Size 06", 210000, 297001}});
    bool ok = !c.allowed;
    // Typing "x" first makes the "Empty" case a change from some text to none, instead of the
    // state the dialog opens in.
    run({XUL::ScriptStep::type(L"name", L"x"), XUL::ScriptStep::type(L"name", c.typed), check([&](XUL::UserAgent& a) {
             ok = SmartPtr<XUL::SubDialog>(a.getGUI()->getRootElement())->getOkButton()->isEnabled();
         })},
        false);
    EXPECT_EQ(ok, c.allowed);
}

// A name is taken if it matches a listed paper size or a form of the printer, without regard to
// case: "LABEL b" collides with the form "Label B" set above.
const NameCase kNameCases[] = {
    {"New", L"Postcard", true},
    {"Empty", L"", false},
    {"BasicTabSizeInAnotherCase", L"envelope dl", false},
    {"BasicTabSizeAsLabelled", L"A4 (210 x 297 mm)", false},
    {"OnlyThePrintSizeList", L"same as original size", false},
    {"PrinterFormInAnotherCase", L"LABEL b", false},
    {"SpoolerPlaceholderForm", L"Custom Paper Size 05", true},
    {"SpoolerFormOfAnotherSize", L"custom paper size 06", false},
    {"CaseOutsideAToZ", L"\u00e9nvelope dl", true},
};

INSTANTIATE_TEST_SUITE_P(Rules, DetailNames, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// The dialog sets the name's limit itself; the case: whether the package's
// page also carries one.
using DetailNameLimit = WithCases<Detail, bool>;

TEST_P(DetailNameLimit, ANameTakesThirtyOneCharacters) {
    const fs::path copy = fs::temp_directory_path() / ("custom_paper_pages_" + std::to_string(::getpid()));
    if (!GetParam()) {
        fs::remove_all(copy);
        fs::create_directories(copy / "base/content");
        const fs::path pages = fs::path(QUIL_PACKAGE_DIR) / "base/content";
        fs::copy_file(pages / "dlg_custompapersize.xul", copy / "base/content/dlg_custompapersize.xul");
        std::ifstream in(pages / "dlg_custompapersizedetail.xul", std::ios::binary);
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string limit = " maxlength=\"31\"";
        ASSERT_NE(page.find(limit), std::string::npos);
        page.erase(page.find(limit), limit.size());
        // The stream is a temporary, closed at the end of the statement, so the page is completely
        // written before the new toolkit is created.
        std::ofstream(copy / "base/content/dlg_custompapersizedetail.xul", std::ios::binary) << page;
        toolkit = XUL::Toolkit::create(copy.string());
        host->setToolkit(toolkit);
        listPage = XUL::GUI::create(toolkit)->openDialog(kListPage);
        ASSERT_TRUE(listPage);
    }
    const std::wstring longest(31, L'n');
    const Form form = run({XUL::ScriptStep::type(L"name", longest)});
    EXPECT_EQ(form.name, longest);
    // One character more is not cut off: the run ends with an exception.
    EXPECT_THROW(run({XUL::ScriptStep::type(L"name", longest + L"n")}), Quil::Exception);
    fs::remove_all(copy);
}

INSTANTIATE_TEST_SUITE_P(Pages, DetailNameLimit, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "page_with_its_own_limit" : "page_without_one");
});

// --- The large-size notice ---

TEST_F(Detail, LargePaperNoticeUntilToldNotToShowIt) {
    host->SetModel(modelSelecting("EX-QD"));
    set("CusPapSizUnit", "MM");
    const Steps large = {XUL::ScriptStep::type(L"name", L"Banner"), XUL::ScriptStep::type(L"width", L"310"),
                         XUL::ScriptStep::type(L"height", L"500")};
    // Scripted before the run, because the notice opens within it, after the detail dialog has
    // been accepted.
    script(kNoticePage, {XUL::ScriptStep::click(L"DoNotShowAgain")}, true);
    EXPECT_EQ(run(large).width, 310000);
    EXPECT_EQ(option("CusDoNotShowDialog"), "True");
    // Adds one entry to the log, the detail dialog's: with the option at "True" the notice is left
    // out although the size is as large as before.
    run(large);
    EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kDetailPage) + L" accepted",
                                                          std::wstring(kNoticePage) + L" accepted",
                                                          std::wstring(kDetailPage) + L" accepted"}));
    // Unticking it again brings the notice back; cancelling it still accepts.
    set("CusDoNotShowDialog", "False");
    script(kNoticePage, {}, false);
    EXPECT_EQ(run(large).name, L"Banner");
    EXPECT_EQ(dialogsShown()[3], std::wstring(kDetailPage) + L" accepted");
    EXPECT_EQ(dialogsShown()[4], std::wstring(kNoticePage) + L" cancelled");
}

// The second argument is micrometres per unit, 1000 for millimetres and 25400 for inches. Rounding
// keeps 17 in at 431800 even if 17 x 25.4 comes out slightly low in binary. The huge values reach
// about 2.5e16, far outside 32 bits, and have to stop at the ends of the range, as converting such
// a double to an integer is undefined.
TEST(CustomPaperMicrometres, RoundToTheNearestAndStayInRange) {
    EXPECT_EQ(ToMicrometres(8.5 * 25.4, 1000.0), 215900);
    EXPECT_EQ(ToMicrometres(17.0 * 25.4, 1000.0), 431800);
    EXPECT_EQ(ToMicrometres(0.0004, 1000.0), 0);
    EXPECT_EQ(ToMicrometres(1e12, 25400.0), INT32_MAX);
    EXPECT_EQ(ToMicrometres(-1e12, 25400.0), INT32_MIN);
}

}  // namespace
