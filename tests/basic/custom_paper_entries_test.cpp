#include "forms/custom_paper_entries.h"

#include <gtest/gtest.h>

#include <chrono>

#include "basic/basic_plugin.h"
#include "entry/plugin_factory.h"
#include "support/plugin_fixture.h"
#include "support/test_cases.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// Counts the selection changes a combo box announces.
struct SelectionProbe : Quil::SignalTarget {
    // Kept in order of arrival, so a test can check how often a selection was announced as well as
    // which index came last.
    std::vector<int> indexes;
    void onSelected(Quil::EventArg<XUL::ComboBox> e) { indexes.push_back(e.index); }
};

// The Basic tab's page with its two size lists bound to a plugin, without
// the rest of the tab's wiring.
struct CustomEntries : PluginFixture {
    SmartPtr<BasicPlugin> plugin;
    SelectionProbe originalProbe, printProbe;

    // The printer name is stored before any load because the forms are looked up under it. The
    // overlays come before findControl, which searches the document they build.
    void SetUp() override {
        PluginFixture::SetUp();
        host->getConfig()["quillnest.printer.name"] = "P1";
        gui->addOverlay(L"chrome://base/content/main.xul");
        gui->addOverlay(L"chrome://base/content/tab_basic.xul");
        plugin = SmartPtr<BasicPlugin>(
            SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr)));
        plugin->originalPaperSize = SmartPtr<XUL::ComboBox>(gui->findControl(L"OriginalPaperSize"));
        plugin->printPaperSize = SmartPtr<XUL::ComboBox>(gui->findControl(L"PrintPaperSize"));
        // Connected here, a probe gathers announcements from the whole test; a test that cares
        // about one step clears it just before.
        plugin->originalPaperSize->selectionChanged.connect(&originalProbe, &SelectionProbe::onSelected);
        plugin->printPaperSize->selectionChanged.connect(&printProbe, &SelectionProbe::onSelected);
    }
    void TearDown() override {
        // The plugin was created with the base fixture's host, so this reference is dropped before
        // the base tears down.
        plugin = nullptr;
        PluginFixture::TearDown();
    }
    // Sizes are in thousandths of a millimetre: 100000 is 100.0 mm. A call replaces P1's forms, so
    // an empty list makes them vanish, but the lists show it only after a reload or an import.
    void printerForms(std::vector<Quil::StandIn::PrinterForm> forms) { Quil::StandIn::setPrinterForms(L"P1", forms); }
    // The smart pointers are temporaries, so the reference relies on the control to keep its data
    // alive. Tests hold it across a rebuild, which therefore has to change this data in place.
    XUL::DefaultListData& list(const wchar_t* id) {
        return *SmartPtr<XUL::DefaultListData>(SmartPtr<XUL::ComboBox>(gui->findControl(id))->getData());
    }
    // The entries of a list that begin with a prefix, as "value|label".
    std::vector<std::wstring> entries(const wchar_t* id, const wchar_t* prefix) {
        std::vector<std::wstring> out;
        auto& l = list(id);
        for (std::size_t i = 0; i < l.getCount(); ++i) {
            const std::wstring v = l.getItem(i).getValue();
            // With a start position of 0, rfind can match only at the beginning, which makes it a
            // prefix test. List order is kept in the result.
            if (v.rfind(prefix, 0) == 0) out.push_back(v + L"|" + l.getItem(i).getText());
        }
        return out;
    }
    // The reload has to come first, so that the append works from the forms just read and not from
    // those of an earlier load.
    void load() {
        plugin->ReloadCustomPapers();
        plugin->AppendCustomPaperEntries();
    }
};

// The form 400 mm wide sits between two acceptable ones, so the test shows both that it is dropped
// and that the others keep the printer's order.
TEST_F(CustomEntries, LoadAppendsPlainEntriesOfTheFormsWithinTheLimits) {
    printerForms({{L"Label A", 100000, 148000}, {L"Too wide", 400000, 148000}, {L"Label B", 120000, 200000}});
    // Entries are appended, so this count is also the index of the first new one, as used below.
    const std::size_t before = list(L"OriginalPaperSize").getCount();
    load();
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"),
              (std::vector<std::wstring>{L"OPS_Label A|Label A", L"OPS_Label B|Label B"}));
    EXPECT_EQ(entries(L"PrintPaperSize", L"PPS_"),
              (std::vector<std::wstring>{L"PPS_Label A|Label A", L"PPS_Label B|Label B"}));
    auto& original = list(L"OriginalPaperSize");
    EXPECT_EQ(original.getCount(), before + 2);
    EXPECT_EQ(original.getItem(before).getValue(), L"OPS_Label A");  // after the page's own sizes
    // Two and not three: the form outside the limits is already left out of customPapers, not just
    // of the lists.
    EXPECT_EQ(plugin->customPapers.size(), 2u);
}

// The explicit units are paired with the opposite region, so a label that wrongly followed the
// region would fail. For the inch labels, 100000 / 25400 = 3.937 gives 3.94, and 148000 / 25400 =
// 5.827 gives 5.83.
struct RelabelCase {
    const char* name;
    const char* unit;
    bool inchRegion;
    const wchar_t* label;
};

CASE_PRINTS_ITS_NAME(RelabelCase)

const RelabelCase kRelabelCases[] = {
    {"millimetres", "MM", true, L"Label A (100.0 x 148.0mm)"},
    {"inches", "INCH", false, L"Label A (3.94 x 5.83inch)"},
    {"region unit in an inch region", "RegionUnit", true, L"Label A (3.94 x 5.83inch)"},
    {"region unit in a metric region", "RegionUnit", false, L"Label A (100.0 x 148.0mm)"},
};

using Relabel = WithCases<CustomEntries, RelabelCase>;

TEST_P(Relabel, RelabelUsesTheUnitInForce) {
    const RelabelCase& c = GetParam();
    printerForms({{L"Label A", 100000, 148000}});
    load();
    // Region and unit change after the load, when the labels are still plain, so the sizes checked
    // below can come only from the relabelling.
    Quil::StandIn::setInchRegion(c.inchRegion);
    set("CusPapSizUnit", c.unit);
    plugin->RelabelCustomPaperEntries();
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"), (std::vector<std::wstring>{std::wstring(L"OPS_Label A|") + c.label}))
        << c.unit;
    EXPECT_EQ(entries(L"PrintPaperSize", L"PPS_"), (std::vector<std::wstring>{std::wstring(L"PPS_Label A|") + c.label}));
    EXPECT_EQ(model().GetOption("CusPapSizUnit").text(), c.unit);  // never written back here
}

INSTANTIATE_TEST_SUITE_P(Table, Relabel, ::testing::ValuesIn(kRelabelCases), CaseName<RelabelCase>);

// Searching a list afresh for each of 10001 forms would take on the order of 100 million
// comparisons, and there are two lists. The test guards against such a lookup.
TEST_F(CustomEntries, ThousandsOfFormsAreRelabelledInLinearTime) {
    constexpr int kForms = 10000;
    std::vector<Quil::StandIn::PrinterForm> forms;
    // Each width differs by a thousandth of a millimetre, so the last form is 109.999 mm wide and
    // its label rounds to 110.0.
    for (int i = 0; i < kForms; ++i) forms.push_back({L"Form " + std::to_wstring(i), 100000 + i, 148000});
    forms.push_back({L"Form 0", 120000, 148000});  // a later form of the same name gives the label
    printerForms(forms);
    load();
    set("CusPapSizUnit", "MM");
    // Filling the lists is left out of the measurement. A steady clock is not moved by changes of
    // the system time.
    const auto start = std::chrono::steady_clock::now();
    plugin->RelabelCustomPaperEntries();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    auto& original = list(L"OriginalPaperSize");
    EXPECT_EQ(original.getItem(original.indexOf(L"OPS_Form 0")).getText(), L"Form 0 (120.0 x 148.0mm)");
    auto& print = list(L"PrintPaperSize");
    EXPECT_EQ(print.getItem(print.indexOf(L"PPS_Form 9999")).getText(), L"Form 9999 (110.0 x 148.0mm)");
    // The bound is generous on purpose: it should catch quadratic growth, not small differences
    // between machines.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000);
}

// The new form comes first and pushes "Label A" down by one. The selection has to follow the
// entry's value, since the old index would now point at "First".
TEST_F(CustomEntries, ImportRebuildsInMillimetresAndReselectsAMovedEntryOnce) {
    printerForms({{L"Label A", 100000, 148000}});
    load();
    auto& original = list(L"OriginalPaperSize");
    // Selecting through the list data must not reach the probe: the check below expects a single
    // index, the one announced by the import.
    original.select(original.indexOf(L"OPS_Label A"));
    // An inch region is set to show that the labels built by an import stay in millimetres
    // regardless of it.
    Quil::StandIn::setInchRegion(true);
    printerForms({{L"First", 110000, 150000}, {L"Label A", 100000, 148000}});
    plugin->OnSettingsImported(ImportExportEventArg(L"archive.cfp"));
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"),
              (std::vector<std::wstring>{L"OPS_First|First (110.0 x 150.0mm)", L"OPS_Label A|Label A (100.0 x 148.0mm)"}));
    const int moved = static_cast<int>(original.indexOf(L"OPS_Label A"));
    EXPECT_EQ(original.getSelectedIndex(), static_cast<std::size_t>(moved));
    EXPECT_EQ(originalProbe.indexes, (std::vector<int>{moved}));
    EXPECT_TRUE(printProbe.indexes.empty());  // a standard size stays selected, nothing announced
    // The whole rebuild of both lists sits inside one pair of updating on and updating off.
    EXPECT_EQ(host->updatingLog(), (std::vector<bool>{true, false}));
}

// When the selected print entry is gone, booklet printing falls back to A4 or Letter by region.
// Without booklet printing the first item is taken.
struct VanishedCase {
    const char* name;
    const char* twoSided;
    bool inchRegion;
    const wchar_t* expectedValue;  // null: the first item
};

CASE_PRINTS_ITS_NAME(VanishedCase)

const VanishedCase kVanishedCases[] = {
    {"booklet in a metric region", "Booklet", false, L"A4"},
    {"booklet in an inch region", "Booklet", true, L"Letter"},
    {"one-sided", "None", false, nullptr},
};

using VanishedEntry = WithCases<CustomEntries, VanishedCase>;

TEST_P(VanishedEntry, ImportWhenTheSelectedPrintEntryVanished) {
    const VanishedCase& c = GetParam();
    printerForms({{L"Label A", 100000, 148000}});
    plugin->customPapers.clear();
    load();
    auto& print = list(L"PrintPaperSize");
    print.select(print.indexOf(L"PPS_Label A"));
    set("_2SidePrinting", c.twoSided);
    Quil::StandIn::setInchRegion(c.inchRegion);
    // With no forms left, the import removes the selected entry and has nothing of the same value
    // to select again.
    printerForms({});
    // Drops whatever the preparation announced, so the check below counts the import alone.
    printProbe.indexes.clear();
    plugin->OnSettingsImported(ImportExportEventArg());
    // Looked up after the import, because removing entries can shift indexes. A null value in the
    // row means index 0.
    const std::size_t expected = c.expectedValue ? print.indexOf(c.expectedValue) : 0;
    EXPECT_EQ(print.getSelectedIndex(), expected);
    EXPECT_EQ(printProbe.indexes, (std::vector<int>{static_cast<int>(expected)}));
    EXPECT_TRUE(entries(L"PrintPaperSize", L"PPS_").empty());
}

INSTANTIATE_TEST_SUITE_P(Table, VanishedEntry, ::testing::ValuesIn(kVanishedCases), CaseName<VanishedCase>);

// A print list entry carrying the other list's prefix has to survive, so the cleaning must match
// PPS_ here and not both prefixes.
TEST_F(CustomEntries, EachListIsCleanedOnlyOfItsOwnPrefix) {
    list(L"PrintPaperSize").pushBack(L"odd", L"OPS_odd");
    printerForms({{L"Label A", 100000, 148000}});
    plugin->OnSettingsImported(ImportExportEventArg());
    EXPECT_EQ(entries(L"PrintPaperSize", L"OPS_"), (std::vector<std::wstring>{L"OPS_odd|odd"}));
}

// The entries come from the forms handed over by the dialog, not from the printer: "Label A"
// disappears although P1 still has it. In inches, 215900 / 25400 is 8.50 and 279400 / 25400 is
// 11.00.
TEST_F(CustomEntries, ListDialogAcceptRebuildsAndReappliesAChosenCustomSize) {
    printerForms({{L"Label A", 100000, 148000}});
    load();
    auto dialog = gui->openDialog(L"chrome://base/content/dlg_overwrite.xul");
    ASSERT_TRUE(dialog);
    set("OriginalPaperSize", "Custom");
    set("CustomOriginalPaperSize", "Label B");
    // Setting the options above may have logged transitions too; clearing leaves those of the
    // accept.
    host->clearTransitionLog();
    const std::vector<Form> applied = {{L"Label B", 215900, 279400}};
    RebuildCustomPaperEntriesOnListAccept(*host, dialog, applied, L"INCH");
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"), (std::vector<std::wstring>{L"OPS_Label B|Label B (8.50 x 11.00inch)"}));
    EXPECT_EQ(entries(L"PrintPaperSize", L"PPS_"), (std::vector<std::wstring>{L"PPS_Label B|Label B (8.50 x 11.00inch)"}));
    const auto& log = host->transitionLog();
    ASSERT_EQ(log.size(), 2u);  // the print size is not "Custom": nothing for it
    // The name of the custom size is applied before the size option itself, and the log has to
    // keep that order.
    EXPECT_EQ(log[0].pairs.front().first, "CustomOriginalPaperSize");
    EXPECT_EQ(log[0].pairs.front().second.text(), "Label B");
    EXPECT_EQ(log[1].pairs.front().first, "OriginalPaperSize");
    EXPECT_TRUE(log[0].announceAll && log[0].applyRules && log[1].announceAll);
    // A second accept replaces the inch entry with one in millimetres and does not add another
    // beside it.
    RebuildCustomPaperEntriesOnListAccept(*host, dialog, applied, L"MM");
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"), (std::vector<std::wstring>{L"OPS_Label B|Label B (215.9 x 279.4mm)"}));
}

// Indexing the configuration with [] creates a missing key, as the assignment further down does,
// so the plugin has to look the name up in another way.
TEST_F(CustomEntries, ThePrinterNameIsReadWithoutBeingWritten) {
    printerForms({{L"Label A", 100000, 148000}});
    host->getConfig().remove("quillnest.printer.name");
    load();
    EXPECT_FALSE(host->getConfig().exists("quillnest.printer.name"));
    EXPECT_TRUE(plugin->printerKey.getPrinterName().empty());
    EXPECT_TRUE(plugin->customPapers.empty());  // P1's forms are not the unnamed printer's
    host->getConfig()["quillnest.printer.name"] = "P1";
    // The name is read again on each reload, so a printer chosen later takes effect without a new
    // plugin.
    load();
    EXPECT_EQ(plugin->printerKey.getPrinterName(), L"P1");
    EXPECT_EQ(plugin->customPapers.size(), 1u);
}

TEST_F(CustomEntries, ImportBeforeTheTabIsLoadedTouchesNoList) {
    printerForms({{L"Label A", 100000, 148000}});
    const std::size_t originalCount = list(L"OriginalPaperSize").getCount();
    const std::size_t printCount = list(L"PrintPaperSize").getCount();
    // Null pointers stand for a tab not loaded yet. list() finds the controls through the
    // document, so the counts can still be compared.
    plugin->originalPaperSize = nullptr;
    plugin->printPaperSize = nullptr;
    plugin->OnSettingsImported(ImportExportEventArg(L"archive.cfp"));
    EXPECT_EQ(list(L"OriginalPaperSize").getCount(), originalCount);
    EXPECT_EQ(list(L"PrintPaperSize").getCount(), printCount);
    EXPECT_TRUE(host->updatingLog().empty());
    EXPECT_TRUE(originalProbe.indexes.empty());
    EXPECT_TRUE(printProbe.indexes.empty());
}

// The list dialog's document: a dialog of a document without the Basic tab,
// or none.
using ListAcceptDocument = WithCases<CustomEntries, bool>;

// Both sizes are "Custom", so each gives two transitions, its name and then the size. "Label A" is
// applied again although the accepted forms hold just "Label B": the rebuild does not check the
// name against them.
TEST_P(ListAcceptDocument, ListAcceptFromADocumentWithoutTheSizeListsStillReappliesTheCustomSize) {
    printerForms({{L"Label A", 100000, 148000}});
    load();
    set("OriginalPaperSize", "Custom");
    set("PrintPaperSize", "Custom");
    set("CustomPrintPaperSize", "Label A");
    auto elsewhere = XUL::GUI::create(toolkit);  // a document without the Basic tab
    auto dialog = elsewhere->openDialog(L"chrome://base/content/dlg_overwrite.xul");
    ASSERT_TRUE(dialog);
    // The false case passes no document at all, which must give the same transitions as a document
    // lacking the lists.
    const SmartPtr<XUL::GUI> document = GetParam() ? dialog : nullptr;
    host->clearTransitionLog();
    RebuildCustomPaperEntriesOnListAccept(*host, document, {{L"Label B", 100000, 148000}}, L"MM");
    // The Basic tab's lists keep their entries.
    EXPECT_EQ(entries(L"OriginalPaperSize", L"OPS_"), (std::vector<std::wstring>{L"OPS_Label A|Label A"}));
    const auto& log = host->transitionLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].pairs.front().first, "CustomOriginalPaperSize");
    EXPECT_EQ(log[1].pairs.front().first, "OriginalPaperSize");
    EXPECT_EQ(log[2].pairs.front().first, "CustomPrintPaperSize");
    EXPECT_EQ(log[2].pairs.front().second.text(), "Label A");
    EXPECT_EQ(log[3].pairs.front().first, "PrintPaperSize");
    EXPECT_EQ(log[3].pairs.front().second.text(), "Custom");
}

INSTANTIATE_TEST_SUITE_P(Table, ListAcceptDocument, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "dialog_of_another_document" : "no_document");
});

// Millimetres are printed with one decimal and inches with two. For this form both inch kinds give
// the same text.
TEST(CustomPaperEntryLabel, FormatsWithoutABlankBeforeTheUnit) {
    const Form f(L"Label A", 100000, 148000);
    EXPECT_EQ(CustomPaperEntryLabel(f, CustomPaperLabel::Plain), L"Label A");
    EXPECT_EQ(CustomPaperEntryLabel(f, CustomPaperLabel::Millimetres), L"Label A (100.0 x 148.0mm)");
    EXPECT_EQ(CustomPaperEntryLabel(f, CustomPaperLabel::Inches), L"Label A (3.94 x 5.83inch)");
    EXPECT_EQ(CustomPaperEntryLabel(f, CustomPaperLabel::InchesFromList), L"Label A (3.94 x 5.83inch)");
}

}  // namespace
