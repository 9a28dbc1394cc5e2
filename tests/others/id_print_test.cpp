// The ID print settings dialog: what it shows for the job's output language
// and colour, what OK writes and the tab's summary boxes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "others_fixture.h"

namespace others_test {
namespace {

const wchar_t kIdPrintPage[] = L"chrome://base/content/dlg_idprintsettings.xul";

struct IdPrint : OthersFixture {
    // What the dialog showed: per list the selected value and the values of
    // the items in state 2; the size box's text.
    std::vector<std::string> seen;

    void attachWithIdPrint() {
        host->getConfig()["quillnest.supportss.enable"] = "2";
        attachTab();
        // The button follows "IDPrintEnable"; here it is simply usable.
        control<XUL::Button>("but_IDPrint")->enable();
    }
    // The text is the selected value, then the hidden ones in list order: with TOPLEFT selected
    // and both right positions hidden it reads "TOPLEFT hidden: BOTTOMRIGHT TOPRIGHT". With none
    // hidden it ends at the colon. The list must have a selected item.
    static std::string listState(XUL::GUI& dialog, const wchar_t* id) {
        SmartPtr<XUL::ComboBox> box(dialog.findControl(id));
        auto& list = *SmartPtr<XUL::DefaultListData>(box->getData());
        std::string out = Quil::narrow(list.getItem(list.getSelectedIndex()).getValue()) + " hidden:";
        for (std::size_t i = 0; i < list.getCount(); ++i)
            if (list.getItem(i).getState() == XUL::ItemHidden) out += " " + Quil::narrow(list.getItem(i).getValue());
        return out;
    }
    // The step runs while the dialog is open and replaces the whole of the record, so the values
    // can still be compared after the dialog has closed.
    XUL::ScriptStep look() {
        return XUL::ScriptStep::run([this](XUL::UserAgent& user) {
            XUL::GUI& d = *user.getGUI();
            seen = {listState(d, L"cmb_IDPrintPosition"), listState(d, L"cmb_IDPrintFont"),
                    listState(d, L"cmb_IDPrintFontColor"),
                    Quil::narrow(SmartPtr<XUL::TextBox>(d.findControl(L"txt_FontSize"))->getValue())};
        });
    }
    void run(std::vector<XUL::ScriptStep> steps, bool accept) {
        script(kIdPrintPage, std::move(steps), accept);
        XUL::UserAgent(gui).click(L"but_IDPrint");
    }
    std::wstring summary(const char* id) { return control<XUL::TextBox>(id)->getValue(); }
};

struct ShownCase {
    const char* name;
    const char* pdl;
    const char* colour;
    const char* position;
    const char* font;
    const char* fontColour;
    std::vector<std::string> seen;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

struct IdPrintShown : IdPrint, ::testing::WithParamInterface<ShownCase> {};

TEST_P(IdPrintShown, TheDialogShowsTheOptionsTheJobCanUse) {
    const ShownCase& c = GetParam();
    attachWithIdPrint();
    // The output language is put straight into the settings, and before the dialog opens, since
    // the dialog picks the positions to hide by it.
    model().GetSettings()["OutputPDL"] = c.pdl;
    set("Color", c.colour);
    set("IDPrintPosition", c.position);
    set("IDPrintFont", c.font);
    set("IDPrintFontColour", c.fontColour);
    set("IDPrintFontSize", "14");
    run({look()}, false);
    EXPECT_EQ(seen, c.seen);
}

// A stored value that is hidden or unknown gives way to the first item: TOPRIGHT under PCLXL shows
// BOTTOMLEFT, and Red in monochrome shows Black. One that is still offered stays, as TOPLEFT and
// Grey do.
INSTANTIATE_TEST_SUITE_P(
    Jobs, IdPrintShown,
    ::testing::Values(
        ShownCase{"postscript_colour", "PS", "Auto", "TOPRIGHT", "Monaco", "LightBlue",
                  {"TOPRIGHT hidden:", "Monaco hidden:", "LightBlue hidden:", "14"}},
        ShownCase{"pclxl_keeps_the_left_positions", "PCLXL", "Auto", "TOPRIGHT", "Helvetica", "Red",
                  {"BOTTOMLEFT hidden: BOTTOMRIGHT TOPRIGHT", "Helvetica hidden:", "Red hidden:", "14"}},
        ShownCase{"pclxl_left_position_stays", "PCLXL", "Auto", "TOPLEFT", "Helvetica", "Black",
                  {"TOPLEFT hidden: BOTTOMRIGHT TOPRIGHT", "Helvetica hidden:", "Black hidden:", "14"}},
        ShownCase{"monochrome_keeps_black_and_grey", "PS", "Black-White", "BOTTOMLEFT", "Taffy", "Red",
                  {"BOTTOMLEFT hidden:", "Taffy hidden:",
                   "Black hidden: Red Green Blue LightRed LightGreen LightBlue", "14"}},
        ShownCase{"monochrome_grey_stays", "PS", "Black-White", "BOTTOMLEFT", "Taffy", "Grey",
                  {"BOTTOMLEFT hidden:", "Taffy hidden:",
                   "Grey hidden: Red Green Blue LightRed LightGreen LightBlue", "14"}},
        ShownCase{"unknown_names_show_the_first_items", "PS", "Auto", "MIDDLE", "Comic", "Purple",
                  {"BOTTOMLEFT hidden:", "Helvetica hidden:", "Black hidden:", "14"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    const wchar_t* typed;
    const char* written;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

struct IdPrintSize : IdPrint, ::testing::WithParamInterface<SizeCase> {};

// The box's text is read as a number with a floor of six: 5, 0 and -9 become 6, and so do an empty
// box and "big", which give no number. The summary box repeats the size written, not the text
// typed.
TEST_P(IdPrintSize, OkWritesTheSizeNoSmallerThanSix) {
    const SizeCase& c = GetParam();
    attachWithIdPrint();
    run({XUL::ScriptStep::type(L"txt_FontSize", c.typed)}, true);
    EXPECT_EQ(option("IDPrintFontSize"), c.written);
    EXPECT_EQ(summary("txt_IDPrintFontSize"), Quil::widen(c.written));
}

INSTANTIATE_TEST_SUITE_P(Sizes, IdPrintSize,
                         ::testing::Values(SizeCase{"six", L"6", "6"}, SizeCase{"as_typed", L"12", "12"},
                                           SizeCase{"large", L"144", "144"}, SizeCase{"below_six", L"5", "6"},
                                           SizeCase{"zero", L"0", "6"}, SizeCase{"empty", L"", "6"},
                                           SizeCase{"not_a_number", L"big", "6"}, SizeCase{"negative", L"-9", "6"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdPrint, OkWritesTheChoicesInOneTransitionAndRefreshesTheSummaries) {
    attachWithIdPrint();
    set("IDPrintFont", "Comic");
    // Attaching the tab and choosing "Comic" may log transitions of their own; clearing here
    // leaves only what OK writes.
    host->clearTransitionLog();
    run({XUL::ScriptStep::choose(L"cmb_IDPrintPosition", L"TOPLEFT"),
         XUL::ScriptStep::choose(L"cmb_IDPrintFontColor", L"Green"), XUL::ScriptStep::type(L"txt_FontSize", L"9")},
        true);
    ASSERT_EQ(host->transitionLog().size(), 1u);
    // The pairs are compared in the order they are written: position, font, colour, size. The font
    // is among them though no step chose it, so OK writes all four and not just those changed in
    // the dialog.
    std::vector<std::string> pairs;
    for (const auto& [f, v] : host->transitionLog()[0].pairs) pairs.push_back(f + "=" + v.text());
    // The unknown font is written back as the first one.
    EXPECT_EQ(pairs, (std::vector<std::string>{"IDPrintPosition=TOPLEFT", "IDPrintFont=Helvetica",
                                               "IDPrintFontColour=Green", "IDPrintFontSize=9"}));
    EXPECT_EQ(summary("txt_IDPrintPosition"), L"TOPLEFT");
    EXPECT_EQ(summary("txt_IDPrintFont"), L"Helvetica");
    EXPECT_EQ(summary("txt_IDPrintFontColor"), L"Green");
}

TEST_F(IdPrint, CancelChangesNothing) {
    attachWithIdPrint();
    // A marker that is no font's name: had Cancel refreshed the summaries, it would be gone
    // afterwards.
    control<XUL::TextBox>("txt_IDPrintFont")->setText(L"before");
    host->clearTransitionLog();
    run({XUL::ScriptStep::choose(L"cmb_IDPrintPosition", L"TOPLEFT"), XUL::ScriptStep::type(L"txt_FontSize", L"30")},
        false);
    EXPECT_TRUE(host->transitionLog().empty());
    EXPECT_EQ(option("IDPrintPosition"), "BOTTOMLEFT");
    EXPECT_EQ(summary("txt_IDPrintFont"), L"before");
}

TEST_F(IdPrint, AMissingSummaryBoxLeavesTheOthersRefreshed) {
    // A package whose Others page lacks the position summary.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path package = fs::temp_directory_path() / ("id_print_" + std::to_string(::getpid()));
    // Files left by an earlier run would make the copy below fail, as it is not told to overwrite.
    fs::remove_all(package);
    fs::create_directories(package / "base");
    fs::copy(fs::path(QUIL_PACKAGE_DIR) / "base", package / "base", fs::copy_options::recursive);
    std::ifstream in(package / "base/content/tab_others.xul");
    std::string page, line;
    // Leaves out the line with the box's id, which takes the control off the page as long as its
    // element sits on that one line.
    while (std::getline(in, line))
        if (line.find("id=\"txt_IDPrintPosition\"") == std::string::npos) page += line + "\n";
    in.close();
    // The whole page is in memory by now and the input is closed, so the same path can be
    // truncated. The temporary stream is flushed and closed at the end of this statement, before
    // the toolkit reads the package.
    std::ofstream(package / "base/content/tab_others.xul") << page;
    toolkit = XUL::Toolkit::create(package.string());
    // The host and the fixture must both change to the new toolkit and GUI before the tab
    // attaches, or it would be attached to the untouched page.
    host->setToolkit(toolkit);
    gui = XUL::GUI::create(toolkit);
    host->setGUI(gui);

    attachWithIdPrint();
    // Shows that the box is really gone; otherwise the test could pass on the full page.
    ASSERT_FALSE(gui->findControl(L"txt_IDPrintPosition"));
    run({XUL::ScriptStep::choose(L"cmb_IDPrintFont", L"Geneva")}, true);
    EXPECT_EQ(summary("txt_IDPrintFont"), L"Geneva");
    EXPECT_EQ(summary("txt_IDPrintFontColor"), L"Black");
    fs::remove_all(package);
}

}  // namespace
}  // namespace others_test
