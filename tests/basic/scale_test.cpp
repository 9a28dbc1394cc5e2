// The fit-to-page percentages the Basic tab keeps in step with the paper
// sizes, N-up, booklet and margins while manual scaling is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic_tab_fixture.h"
#include "quil/xul/controls.h"
#include "support/test_cases.h"

namespace {

using basictest::BasicTab;
using basictest::Pairs;
namespace XUL = Quil::XUL;

// Settings reach the plugin in two ways. given() applies a transition, to which the plugin reacts
// by recalculating while it is fitting; store() changes values without an announcement, so a test
// that uses it calls RecalculateScale() itself.
struct Scale : BasicTab {
    // One transition, as the host or a ticket would apply it.
    void given(const Pairs& pairs) {
        Quil::State::Transition t;
        for (const auto& [feature, value] : pairs) t.assign(feature, value);
        host->ApplyTransition(t, false, true);
    }
    void noCustomMargins() {
        given({{"CustomMarginLeft", "0"}, {"CustomMarginRight", "0"}, {"CustomMarginTop", "0"}, {"CustomMarginBottom", "0"}});
    }
    // Writes the store directly: the model announces nothing.
    void store(const Pairs& pairs) {
        for (const auto& [feature, value] : pairs) model().GetSettings()[feature] = value;
    }
    // The size name begins each key, for example A3_DriverMargin_left, and the values are
    // micrometres. Tests set them after attach(), and they count from the next recalculation.
    void driverMargins(const std::string& size, const char* left, const char* right, const char* top, const char* bottom) {
        Quil::Property& section = host->getConfig()["DriverMargin"];
        section[size + "_DriverMargin_left"] = left;
        section[size + "_DriverMargin_right"] = right;
        section[size + "_DriverMargin_top"] = top;
        section[size + "_DriverMargin_bottom"] = bottom;
    }
    // Picks the scale transitions out of the log of applied ones. Tests that ask whether a
    // recalculation happened clear the log first, so that what is left belongs to the step under
    // test.
    std::vector<Pairs> scaleTransitions() const {
        std::vector<Pairs> out;
        for (const auto& pairs : applied())
            if (isScaleTransition(pairs)) out.push_back(pairs);
        return out;
    }
    Quil::SmartPtr<XUL::TextBox> scaleBox() { return Quil::SmartPtr<XUL::TextBox>(gui->findControl(L"ManualScalingValue")); }
};

const char kFit[] = "ContentSizeToPageImageableSize";

// --- The percentages per size, grid and booklet ---

struct SizeCase {
    // Both percentages divide the sheet inside its driver margins by the document and take the
    // smaller of the width and height ratios. squareScale takes the custom margins off the
    // document, manualScale the driver margins. For A4 on A3 with driver margins of 4.2 mm these
    // are 288.6 / 210 = 137 and 411.6 / 288.6 = 143 percent. Custom margins of 10 mm change the
    // first to 411.6 / 277 = 149 and leave the second alone.
    const char* name;
    const char* original;
    const char* print;
    const char* nin1;
    const char* twoSided;
    const char* customMargin;  // every side, micrometres
    const char* squareScale;
    const char* manualScale;
    const char* scaleType;
};
CASE_PRINTS_ITS_NAME(SizeCase)

const SizeCase kSizeCases[] = {
    {"A4 on A3", "A4", "A3", "None", "None", "0", "137", "143", kFit},
    {"A3 on A4", "A3", "A4", "None", "None", "0", "68", "70", kFit},
    {"two pages a sheet", "A4", "A4", "_2in1", "None", "0", "68", "70", kFit},
    {"four pages a sheet", "A4", "A4", "_4in1", "None", "0", "48", "50", kFit},
    {"six pages a sheet, turned", "A4", "A4", "_6in1", "None", "0", "34", "35", kFit},
    {"eight pages a sheet, turned", "A4", "A4", "_8in1", "None", "0", "34", "35", kFit},
    {"nine pages a sheet", "A4", "A4", "_9in1", "None", "0", "32", "33", kFit},
    {"sixteen pages a sheet", "A4", "A4", "_16in1", "None", "0", "24", "25", kFit},
    {"booklet", "A4", "A4", "None", "Booklet", "0", "68", "70", kFit},
    {"booklet, two pages a side", "A4", "A4", "_2in1", "Booklet", "0", "48", "50", kFit},
    {"booklet, four pages a side keeps the grid", "A4", "A3", "_4in1", "Booklet", "0", "69", "71", kFit},
    {"custom margins of 10 mm", "A4", "A3", "None", "None", "10000", "149", "143", kFit},
    {"the model's own custom margins", "A4", "A3", "None", "None", "4200", "143", "143", kFit},
    {"inch sizes", "Letter", "A4", "None", "None", "0", "93", "97", kFit},
    {"an envelope and its wider margins", "EnvelopeDL", "A4", "None", "None", "0", "131", "139", kFit},
    {"the output size is the document's", "A4", "Original", "None", "None", "0", "100", "100", "None"},
    {"the same size named twice", "A4", "A4", "None", "None", "0", "100", "100", kFit},
    {"the document's size, two pages a sheet", "A4", "Original", "_2in1", "None", "0", "68", "70", "None"},
};

using ScaleSize = WithCases<Scale, SizeCase>;

// With several pages a sheet the printable area is first divided into cells. Four on A4 make a
// cell 100.8 mm wide, and 100.8 / 201.6 is 50 percent. Six and eight lie on the turned sheet in
// two rows, so 100.8 / 288.6 gives 35 for both. A booklet counts as two pages, or as four with two
// pages a side; with four a side the grid is not divided further.
TEST_P(ScaleSize, ThePercentagesFollowTheSizesTheGridAndTheBooklet) {
    const auto& c = GetParam();
    attach();
    // "Original" names no size, so PaperSize gets the document's own. With equal sizes and one
    // page a sheet both percentages are 100, where the plain ratio for the square scale would be
    // 201.6 / 210 = 96.
    const std::string page = std::string(c.print) == "Original" ? c.original : c.print;
    given({{"CustomMarginLeft", c.customMargin},
           {"CustomMarginRight", c.customMargin},
           {"CustomMarginTop", c.customMargin},
           {"CustomMarginBottom", c.customMargin},
           {"OriginalPaperSize", c.original},
           {"PrintPaperSize", c.print},
           {"PaperSize", page},
           {"Nin1", c.nin1},
           {"_2SidePrinting", c.twoSided}});
    EXPECT_EQ(option("CustomSquareScale"), c.squareScale);
    EXPECT_EQ(option("ManualScaleValue"), c.manualScale);
    EXPECT_EQ(option("ScaleType"), c.scaleType);
    EXPECT_EQ(scaleBox()->getValue(), Quil::widen(c.manualScale));
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleSize, ::testing::ValuesIn(kSizeCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(Scale, EachChangeOfASizeTheGridOrTheBookletRecalculates) {
    attach();
    noCustomMargins();
    given({{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "A3"}, {"PaperSize", "A3"}});
    // Each step starts from the settings the one before it left. In the last, half an A4 sheet is
    // 144.3 x 201.6 mm and an A5 page inside its margins 139.6 x 201.6 mm, so the height decides
    // and gives 100.
    const std::pair<Pairs, const char*> steps[] = {
        {{{"Nin1", "_4in1"}}, "71"},
        {{{"_2SidePrinting", "Booklet"}}, "71"},  // the grid stays for four pages a side
        {{{"Nin1", "None"}}, "100"},              // a booklet of A4 pages on A3
        {{{"OriginalPaperSize", "A5"}}, "143"},                        // A5 pages on A3 halves
        {{{"PrintPaperSize", "A4"}, {"PaperSize", "A4"}}, "100"},      // A5 pages on A4 halves
    };
    for (const auto& [pairs, manualScale] : steps) {
        SCOPED_TRACE(pairs.front().first + " := " + pairs.front().second);
        // The booklet step leaves the percentage at 71, so the value alone would not show that
        // anything ran. With the log emptied before each step, the transition does.
        host->clearTransitionLog();
        given(pairs);
        EXPECT_EQ(option("ManualScaleValue"), manualScale);
        EXPECT_FALSE(scaleTransitions().empty());
    }
}

// The model selection and the percentage its margins give.
const std::pair<const char*, const char*> kModelMarginCases[] = {{"EX-PERO", "66"}, {"EX-CORVINA", "67"}};

using ScaleModelMargins = WithCases<Scale, std::pair<const char*, const char*>>;

// With margins of 4.2 mm, A4 on A5 gives (148 - 8.4) / 210 = 66.48 percent, shown as 66; slightly
// narrower margins tip it to 67. The manual scale is 69 for both models, so the square scale is
// the one that tells them apart.
TEST_P(ScaleModelMargins, TheMarginsAreTheSelectedModels) {
    const auto& [modelSelection, squareScale] = GetParam();
    set("ModelSelection", modelSelection);
    attach();
    noCustomMargins();
    given({{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "A5"}, {"PaperSize", "A5"}});
    EXPECT_EQ(option("CustomSquareScale"), squareScale);
    EXPECT_EQ(option("ManualScaleValue"), "69");
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleModelMargins, ::testing::ValuesIn(kModelMarginCases),
                         [](const auto& info) { return TestNameOf(info.param.first); });

// An unlisted model ends with the same two percentages as A4 on A3 in the size table, since both
// rest on a printable width of 297 - 2 x 4.2 = 288.6 mm.
TEST_F(Scale, AModelTheTableDoesNotNameFitsToMarginsOf42mm) {
    set("ModelSelection", "Universal");
    attach();
    noCustomMargins();
    given({{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "A3"}, {"PaperSize", "A3"}});
    EXPECT_EQ(option("CustomSquareScale"), "137");
    EXPECT_EQ(option("ManualScaleValue"), "143");
}

// --- The rounding at one half ---

struct RoundingCase {
    // One percentage is expected for both scales. In most rows the height decides: 300 / 200 is
    // 1.5, but 705 / 1000 is 0.705. In "137.5" it is the width, 275 / 200. On the grid of sixteen
    // a cell is 500 / 4 = 125 mm high, and 125 / 1000 is 12.5 percent.
    const char* name;
    Quil::StandIn::PrinterForm document;
    Quil::StandIn::PrinterForm page;
    const char* nin1;
    const char* percentage;
};
CASE_PRINTS_ITS_NAME(RoundingCase)

// Custom papers without any margin, so that the ratio is the sizes' own.
const RoundingCase kRoundingCases[] = {
    {"70.5", {L"Doc", 200000, 1000000}, {L"Page", 300000, 705000}, "None", "70"},
    {"70.6", {L"Doc", 200000, 1000000}, {L"Page", 300000, 706000}, "None", "71"},
    {"70.4", {L"Doc", 200000, 1000000}, {L"Page", 300000, 704000}, "None", "70"},
    {"70 exactly", {L"Doc", 200000, 1000000}, {L"Page", 300000, 700000}, "None", "70"},
    {"137.5", {L"Doc", 200000, 200000}, {L"Page", 275000, 1000000}, "None", "137"},
    {"12.5 on a grid", {L"Doc", 200000, 1000000}, {L"Page", 300000, 500000}, "_16in1", "12"},
    {"sizes in whole millimetres", {L"Doc", 200000, 1000000}, {L"Page", 300000, 705999}, "None", "70"},
};

using ScaleRounding = WithCases<Scale, RoundingCase>;

// A ratio of 70.5 goes down to 70 while 70.6 goes up to 71. The page of 705.999 mm counts as 705
// whole millimetres, hence 70.5 and 70; with its fraction it would come to 71.
TEST_P(ScaleRounding, AFractionOfOneHalfRoundsDown) {
    const auto& c = GetParam();
    printerForms({c.document, c.page});
    attach();
    noCustomMargins();
    // Document and sheet are both called "Custom" here, so this one entry clears the driver
    // margins of both. With the custom margins at 0 as well, the two percentages have to agree.
    driverMargins("Custom", "0", "0", "0", "0");
    given({{"OriginalPaperSize", "Custom"},
           {"CustomOriginalPaperSize", "Doc"},
           {"PrintPaperSize", "Custom"},
           {"CustomPrintPaperSize", "Page"},
           {"PaperSize", "Custom"},
           {"Nin1", c.nin1}});
    EXPECT_EQ(option("CustomSquareScale"), c.percentage);
    EXPECT_EQ(option("ManualScaleValue"), c.percentage);
}

// GoogleTest accepts letters, digits and underscores in the name of a parameterised test, and no
// name twice. Case names such as "70.5" do not fit, so the label is made from the index and the
// name.
INSTANTIATE_TEST_SUITE_P(Table, ScaleRounding, ::testing::ValuesIn(kRoundingCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// --- The standard sizes ---

// Each standard size as the output page for a custom document of 5 x 5 mm:
// custom margins of 2 mm leave it 1 x 1 mm, driver margins of 2 mm at the
// sides and 1 mm above and below leave it 1 x 3 mm, and the page has no
// margins. The custom-margin percentage is then 100 x the published width,
// the driver-margin one 100 x the published height / 3 (a half rounding
// down): every entry is checked to a few hundredths of a millimetre.
struct StandardSizeCase {
    const char* name;
    double width;   // published, millimetres
    double height;
    const char* squareScale;
    const char* manualScale;
};

// EnvelopeMonarch gives 98.425 / 10 = 984.25 percent, shown as 984, and 190.5 / 12 = 1587.5, which
// as an exact half becomes 1587. The 1048 of EnvelopeCom10 comes from 104.775 mm: a standard size
// keeps its fraction of a millimetre, while a printer's custom paper is taken in whole ones.
const StandardSizeCase kStandardSizeCases[] = {
    {"A3", 297, 420, "2970", "3500"},
    {"A4", 210, 297, "2100", "2475"},
    {"A5", 148, 210, "1480", "1750"},
    {"A6", 105, 148, "1050", "1233"},
    {"EnvelopeDL", 110, 220, "1100", "1833"},
    {"SRA3", 320, 450, "3200", "3750"},
    {"B4", 257, 364, "2570", "3033"},
    {"B5", 182, 257, "1820", "2142"},
    {"EnvelopeCHO3", 120, 235, "1200", "1958"},
    {"EnvelopeCHO4", 90, 205, "900", "1708"},
    {"Postcard", 100, 148, "1000", "1233"},
    {"PostcardDR", 148, 200, "1480", "1667"},
    {"EnvelopeYOU4", 105, 235, "1050", "1958"},
    {"A3Wide", 304.8, 457.2, "3048", "3810"},
    {"Legal13", 215.9, 330.2, "2159", "2752"},
    {"Legal", 215.9, 355.6, "2159", "2963"},
    {"Letter", 215.9, 279.4, "2159", "2328"},
    {"EnvelopeCom10", 104.775, 241.3, "1048", "2011"},
    {"EnvelopeMonarch", 98.425, 190.5, "984", "1587"},
    {"Statement", 139.7, 215.9, "1397", "1799"},
    {"Ledger", 279.4, 431.8, "2794", "3598"},
    {"Folio", 210, 330, "2100", "2750"},
    {"_13x19inch", 330.2, 482.6, "3302", "4022"},
    {"_320x460mm", 320, 460, "3200", "3833"},
    {"Square85", 215.9, 215.9, "2159", "1799"},
    {"A4Tab", 210, 297, "2100", "2475"},
    {"Computer", 257.1, 355.6, "2571", "2963"},
    {"LetterTab", 215.9, 279.4, "2159", "2328"},
    {"ROC16K", 195, 270, "1950", "2250"},
    {"ROC8K", 270, 390, "2700", "3250"},
    {"Legal135", 215.9, 342.9, "2159", "2857"},
    {"Executive", 184.1, 266.7, "1841", "2222"},
    {"IndexCard", 76.2, 127, "762", "1058"},
    {"EnvelopeCom9", 98.4, 225.4, "984", "1878"},
    {"EnvelopeC5", 162, 229, "1620", "1908"},
    {"A0", 841, 1189, "8410", "9908"},
    {"A1", 594, 841, "5940", "7008"},
    {"A2", 420, 594, "4200", "4950"},
};

// GoogleTest finds this function by argument lookup when it prints a parameter. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const StandardSizeCase& c, std::ostream* os) { *os << c.name; }

using ScaleStandardSize = WithCases<Scale, StandardSizeCase>;

// The uneven driver margins let one run check both dimensions. For A4 the square scale is the
// width's, 210 / 10 against 297 / 10, giving 2100. The manual scale is the height's, 297 / 12 =
// 24.75 against 210 / 5 = 42, giving 2475.
TEST_P(ScaleStandardSize, EachStandardSizeIsItsPublishedSize) {
    const auto& c = GetParam();
    // A document of 14 x 14 mm: 10 x 10 mm inside the custom margins, so the
    // square scale is ten times the width in millimetres; 5 x 12 mm inside
    // the driver margins, so the manual scale is the height over 0.12 mm
    // (every size is at most 2.4 times as tall as wide). Both stay within
    // what a ticket carries, up to A0.
    printerForms({{L"Dot14", 14000, 14000}});
    attach();
    // The values go straight to the store because the driver margins are still to be written. The
    // single RecalculateScale() below then works from the complete set.
    store({{"CustomMarginLeft", "2000"}, {"CustomMarginRight", "2000"}, {"CustomMarginTop", "2000"},
           {"CustomMarginBottom", "2000"}, {"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Dot14"},
           {"PrintPaperSize", c.name}, {"PaperSize", c.name}, {"Nin1", "None"}, {"_2SidePrinting", "None"}});
    driverMargins("Custom", "4500", "4500", "1000", "1000");
    driverMargins(c.name, "0", "0", "0", "0");
    plugin->RecalculateScale();
    EXPECT_EQ(option("CustomSquareScale"), c.squareScale) << c.width << " x " << c.height << " mm";
    EXPECT_EQ(option("ManualScaleValue"), c.manualScale) << c.width << " x " << c.height << " mm";
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleStandardSize, ::testing::ValuesIn(kStandardSizeCases), CaseName<StandardSizeCase>);

// A printer's custom paper named like a standard size is that paper only
// where it is chosen as a custom paper: the standard size stays, for this
// printer and for every other one of the process.
TEST_F(Scale, ACustomPaperNamedLikeAStandardSizeChangesNeitherItNorAnotherPrintersScale) {
    // If papers were kept in one table by name, this one would replace the real A3, and the first
    // expectation below would come to 207 instead of 70.
    printerForms({{L"A3", 100000, 148000}});
    attach();
    noCustomMargins();
    const Pairs a3OnA4 = {{"OriginalPaperSize", "A3"}, {"CustomOriginalPaperSize", ""}, {"PrintPaperSize", "A4"},
                          {"PaperSize", "A4"}};
    store(a3OnA4);
    plugin->RecalculateScale();
    EXPECT_EQ(option("ManualScaleValue"), "70");
    // The same name chosen the other way: OriginalPaperSize says "Custom" and the name stands in
    // CustomOriginalPaperSize. The height decides, 288.6 / (148 - 8.4) = 206.7 percent.
    store({{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "A3"}});
    plugin->RecalculateScale();
    EXPECT_EQ(option("ManualScaleValue"), "207");  // the printer's 100 x 148 mm

    // Another printer, without custom papers, in the same process.
    Quil::SmartPtr<UIHost> other = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
    other->setToolkit(toolkit);
    Quil::SmartPtr<XUL::GUI> otherGui = XUL::GUI::create(toolkit);
    other->setGUI(otherGui);
    other->getConfig()["UIMode"] = "DocProp";
    other->getConfig()["quillnest.printer.name"] = "P2";
    other->getConfig()["quillnest.user.path"] = userDir.string();
    Quil::SmartPtr<BasicPlugin> second(
        Quil::SmartPtr<UIPlugin>(createPlugin(other.get(), Quil::Properties(), "basic", nullptr, nullptr)));
    second->AttachGUI(otherGui);
    otherGui->notifyLoaded();
    otherGui->show();
    for (const auto& [feature, value] : a3OnA4) other->GetModel()->GetSettings()[feature] = value;
    second->RecalculateScale();
    EXPECT_EQ(other->GetModel()->GetOption("ManualScaleValue").text(), "70");
    second = nullptr;
    other->setGUI(nullptr);
}

// --- Custom papers handed to the model ---

struct CustomPaperCase {
    // manualScaling is set before the tab is attached, and choice is applied afterwards as one
    // transition. scaled is kept apart from handed because the two can differ: with manual scaling
    // the dimensions are still handed over, but no percentage is calculated.
    const char* name;
    Pairs choice;
    const char* manualScaling;
    Pairs handed;  // the pairs of the custom paper transition, none when empty
    bool scaled;
};
CASE_PRINTS_ITS_NAME(CustomPaperCase)

const Pairs kOutputHanded = {{"CustomPrintPaperSizeWidth", "250500"},
                             {"CustomPrintPaperSizeHeight", "350700"},
                             {"CustomPaperSizeWidth", "250500"},
                             {"CustomPaperSizeHeight", "350700"}};
// The dimensions are handed over twice, as those of the document and as CustomPaperSize. They stay
// in micrometres, so 180.2 mm is not cut to whole millimetres as it is for the percentages.
const Pairs kDocumentHanded = {{"CustomOriginalPaperSizeWidth", "180200"},
                               {"CustomOriginalPaperSizeHeight", "260900"},
                               {"CustomPaperSizeWidth", "180200"},
                               {"CustomPaperSizeHeight", "260900"}};

// A custom document hands over its dimensions when it is printed as it is, since its paper is then
// the sheet too. Printed on A4 it hands over nothing.
const CustomPaperCase kCustomPaperCases[] = {
    {"an output size",
     {{"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "Wide"}},
     "None",
     kOutputHanded,
     true},
    {"a document size printed as it is",
     {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Narrow"}},
     "None",
     kDocumentHanded,
     true},
    {"a document size printed on A4",
     {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Narrow"}, {"PrintPaperSize", "A4"}},
     "None",
     {},
     true},
    {"an output size with manual scaling",
     {{"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "Wide"}},
     "ManualScaling",
     kOutputHanded,
     false},
};

using ScaleCustomPaper = WithCases<Scale, CustomPaperCase>;

TEST_P(ScaleCustomPaper, AChosenCustomPaperHandsItsDimensionsToTheModel) {
    const auto& c = GetParam();
    printerForms({{L"Narrow", 180200, 260900}, {L"Wide", 250500, 350700}});
    set("ManualScaling", c.manualScaling);
    attach();
    host->clearTransitionLog();
    given(c.choice);
    std::vector<Pairs> handed;
    // A custom paper transition is recognised by its last pair, CustomPaperSizeHeight. The order
    // of the pairs therefore matters, both here and in the comparison with c.handed.
    for (const auto& pairs : applied())
        if (pairs.back().first == "CustomPaperSizeHeight") handed.push_back(pairs);
    if (c.handed.empty()) {
        EXPECT_TRUE(handed.empty());
    } else {
        ASSERT_FALSE(handed.empty());
        EXPECT_EQ(handed.front(), c.handed);
        for (const auto& [feature, value] : c.handed) EXPECT_EQ(option(feature), value) << feature;
    }
    EXPECT_EQ(!scaleTransitions().empty(), c.scaled);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleCustomPaper, ::testing::ValuesIn(kCustomPaperCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(Scale, EveryCustomPaperOfThePrinterCountsWhateverTheModelsLimits) {
    // 90 mm is narrower than the model lets a person enter: the paper has no
    // entry in the lists, but the printer has it and the sizes are known.
    printerForms({{L"Slim", 90000, 200000}});
    attach();
    noCustomMargins();
    // PaperSize is "Custom" in this test though the output is A3, and these zero margins are the
    // ones that count for the sheet. With 4.2 mm the height would give 411.6 / 200 = 206.
    driverMargins("Custom", "0", "0", "0", "0");
    store({{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Slim"}, {"PrintPaperSize", "A3"},
           {"PaperSize", "Custom"}});
    host->clearTransitionLog();
    plugin->RecalculateScale();
    EXPECT_EQ(plugin->customPapers.size(), 1u);
    // A3 against 90 x 200 mm: the height decides, 420 / 200.
    EXPECT_EQ(option("CustomSquareScale"), "210");
}

// --- Areas with nothing to fit ---

struct EmptyAreaCase {
    // The two percentages fall back to 100 independently. Driver margins of 150 mm at each side
    // leave nothing of an A4 document, so the manual scale becomes 100, while the square scale
    // does not take them off the document and stays 137.
    const char* name;
    Pairs settings;                         // written to the store, then recalculated
    std::vector<const char*> driverMargins;  // size, left, right, top, bottom; none when empty
    const char* squareScale;
    const char* manualScale;
};
CASE_PRINTS_ITS_NAME(EmptyAreaCase)

const Pairs kNoCustomMargin = {
    {"CustomMarginLeft", "0"}, {"CustomMarginRight", "0"}, {"CustomMarginTop", "0"}, {"CustomMarginBottom", "0"}};
// With the model's own driver margins this pair has a manual scale of 143. Custom margins do not
// enter into it, hence the 143 in the rows that change nothing else.
const Pairs kA4OnA3 = {{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "A3"}, {"PaperSize", "A3"}};

// The first list is taken by value, so the shared constants stay as they are. The additions go to
// the end, and as store() writes in order, they win over an earlier pair for the same feature.
Pairs with(Pairs pairs, const Pairs& more) {
    pairs.insert(pairs.end(), more.begin(), more.end());
    return pairs;
}

const EmptyAreaCase kEmptyAreaCases[] = {
    {"a document size no paper has (0 x 0 mm)",
     with(kNoCustomMargin, {{"OriginalPaperSize", "Custom"}, {"CustomOriginalPaperSize", "Gone"},
                           {"PrintPaperSize", "A3"}, {"PaperSize", "A3"}}),
     {}, "100", "100"},
    {"an output size no paper has (0 x 0 mm)",
     with(kNoCustomMargin, {{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "Custom"},
                           {"CustomPrintPaperSize", "Gone"}, {"PaperSize", "Custom"}}),
     {"Custom", "0", "0", "0", "0"}, "100", "100"},
    {"custom margins as wide as the document",
     with(kA4OnA3, {{"CustomMarginLeft", "105000"}, {"CustomMarginRight", "105000"}}), {}, "100", "143"},
    {"custom margins wider than the document",
     with(kA4OnA3, {{"CustomMarginTop", "200000"}, {"CustomMarginBottom", "200000"}}), {}, "100", "143"},
    {"driver margins as tall as the output", with(kNoCustomMargin, kA4OnA3), {"A3", "0", "0", "210000", "210000"},
     "100", "100"},
    {"driver margins wider than the document", with(kNoCustomMargin, kA4OnA3), {"A4", "150000", "150000", "0", "0"},
     "137", "100"},
    {"custom margins leaving a sliver: a percentage past any whole number",
     with(kA4OnA3, {{"CustomMarginLeft", "104999.9999"}, {"CustomMarginRight", "104999.9999"},
                   {"CustomMarginTop", "148499.9999"}, {"CustomMarginBottom", "148499.9999"}}),
     {}, "100", "143"},
    {"custom margins leaving a sliver: a percentage past what a ticket can carry",
     with(kA4OnA3, {{"CustomMarginLeft", "104000"}, {"CustomMarginRight", "105990"},
                   {"CustomMarginTop", "148000"}, {"CustomMarginBottom", "148990"}}),
     {}, "100", "143"},
    {"custom margins leaving 2.886 mm across: 10000, the most a ticket carries",
     with(kA4OnA3, {{"CustomMarginLeft", "103557"}, {"CustomMarginRight", "103557"},
                   {"CustomMarginTop", "148000"}, {"CustomMarginBottom", "148990"}}),
     {}, "10000", "143"},
    {"custom margins leaving a little less: 10001, past it",
     with(kA4OnA3, {{"CustomMarginLeft", "103557.145"}, {"CustomMarginRight", "103557.145"},
                   {"CustomMarginTop", "148000"}, {"CustomMarginBottom", "148990"}}),
     {}, "100", "143"},
    {"negative custom margins: a document far larger than the sheet, 1 percent",
     with(kA4OnA3, {{"CustomMarginLeft", "-50000000"}, {"CustomMarginRight", "0"},
                   {"CustomMarginTop", "0"}, {"CustomMarginBottom", "0"}}),
     {}, "1", "143"},
    {"negative custom margins: a percentage that rounds to 0",
     with(kA4OnA3, {{"CustomMarginLeft", "-100000000"}, {"CustomMarginRight", "0"},
                   {"CustomMarginTop", "0"}, {"CustomMarginBottom", "0"}}),
     {}, "100", "143"},
    {"a document of a few micrometres", with(kNoCustomMargin, {{"OriginalPaperSize", "Custom"},
                                                              {"CustomOriginalPaperSize", "Dot"},
                                                              {"PrintPaperSize", "A3"}, {"PaperSize", "A3"}}),
     {"A3", "0", "0", "0", "0"}, "100", "100"},
};

using ScaleEmptyArea = WithCases<Scale, EmptyAreaCase>;

TEST_P(ScaleEmptyArea, WhereTheMarginsLeaveNoAreaThePercentageIs100) {
    const auto& c = GetParam();
    printerForms({{L"Dot", 999, 999}});  // 0 x 0 in whole millimetres
    attach();
    store(c.settings);
    if (!c.driverMargins.empty()) {
        // A list that is not empty must hold all five entries, in the order of the parameters of
        // driverMargins().
        const auto& m = c.driverMargins;
        driverMargins(m[0], m[1], m[2], m[3], m[4]);
    }
    host->clearTransitionLog();
    plugin->RecalculateScale();
    // Falling back to 100 is still a result that gets applied. Without this check a recalculation
    // that gave up early could pass wherever the option already stood at 100.
    EXPECT_FALSE(scaleTransitions().empty());
    EXPECT_EQ(option("CustomSquareScale"), c.squareScale);
    EXPECT_EQ(option("ManualScaleValue"), c.manualScale);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleEmptyArea, ::testing::ValuesIn(kEmptyAreaCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// --- Manual scaling ---

TEST_F(Scale, WithManualScalingTheSizesLeaveThePercentagesAlone) {
    set("ManualScaling", "ManualScaling");
    set("CustomSquareScale", "150");
    set("ManualScaleValue", "150");
    attach();
    host->clearTransitionLog();
    // Fitted, this change would put four A4 pages on an A3 sheet at about 71 percent, so the 150
    // found below cannot be a recalculated value.
    given({{"OriginalPaperSize", "A4"}, {"PrintPaperSize", "A3"}, {"Nin1", "_2in1"}, {"_2SidePrinting", "Booklet"}});
    EXPECT_TRUE(scaleTransitions().empty());
    EXPECT_EQ(option("CustomSquareScale"), "150");
    EXPECT_EQ(option("ManualScaleValue"), "150");
}

// announceAll makes the host pass on a value equal to the stored one. While fitting, a new 80 is
// overruled: the recalculation puts 100 back into the option and the box. The same value announced
// again refreshes the box but recalculates nothing.
struct ScaleValueCase {
    const char* name;
    const char* manualScaling;
    const char* value;  // "ManualScaleValue" is 100 before
    bool announceAll;
    const wchar_t* box;
    const char* after;
    bool recalculated;
};
CASE_PRINTS_ITS_NAME(ScaleValueCase)

const ScaleValueCase kScaleValueCases[] = {
    // While fitting, the fit-to-page percentage (100 for A4 as it is) comes back.
    {"a new value while fitting", "None", "80", false, L"100", "100", true},
    {"the same value announced again while fitting", "None", "100", true, L"100", "100", false},
    {"a new value with manual scaling", "ManualScaling", "80", false, L"80", "80", false},
    {"the same value announced again with manual scaling", "ManualScaling", "100", true, L"100", "100", false},
};

using ScaleScaleValue = WithCases<Scale, ScaleValueCase>;

TEST_P(ScaleScaleValue, ANewManualScaleValueShowsInTheBoxAndRecalculatesWhileFitting) {
    const auto& c = GetParam();
    set("ManualScaling", c.manualScaling);
    set("ManualScaleValue", "100");
    attach();
    // 55 is neither the old value nor a new one in any case, so the text expected below must have
    // been written to the box by the transition, even where the value itself did not change.
    scaleBox()->setText(L"55");
    host->clearTransitionLog();
    host->ApplyTransition(Quil::State::Transition("ManualScaleValue", c.value), c.announceAll, true);
    EXPECT_EQ(scaleBox()->getValue(), c.box);
    EXPECT_EQ(option("ManualScaleValue"), c.after);
    EXPECT_EQ(!scaleTransitions().empty(), c.recalculated);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleScaleValue, ::testing::ValuesIn(kScaleValueCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

}  // namespace
