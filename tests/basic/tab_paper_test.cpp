// Tab paper: the store and its two files, the dialog's presets, ranges and
// unit switches, accept and cancel, the requests that open it and the number
// texts it reads and writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/list_choice.h"
#include "basic/tab_paper_dialog.h"
#include "basic_tab_fixture.h"
#include "quil/peer.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/services/stand_in.h"
#include "support/test_cases.h"

namespace {

using basictest::BasicTab;
using basictest::Pairs;
using Quil::SmartPtr;
namespace XUL = Quil::XUL;
namespace fs = std::filesystem;

// Both script() and dialogsShown() go by this address. A showing is scripted and counted under it,
// so it has to equal the address the dialog opens.
const wchar_t kPage[] = L"chrome://base/content/dlg_tabpaper.xul";

// Each table's case names itself, in test names and failure messages.
template <class Case>
concept NamedCase = requires(const Case& c) { std::string(c.name); };

// GoogleTest finds this by argument-dependent lookup, because the case types live in the same
// unnamed namespace. Without it a failing parameter would be printed as raw bytes. The constraint
// keeps it away from types that have no name member.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within a suite, so a new row's name has to keep to that.
struct CaseName {
    // The call operator is the template, not the struct, so the same CaseName() serves every suite
    // whatever its case type.
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& i) const {
        return i.param.name;
    }
};

// One section of a store as (entry, value) pairs, in the entries' order.
using Section = std::vector<std::pair<std::string, std::string>>;

// The lookup uses find on a const store, so comparing a section never adds it. A missing section
// and one without entries both come back empty; tests that care about the difference ask exists().
Section sectionOf(const Quil::Properties& store, const std::string& name) {
    Section out;
    const Quil::Property* s = store.find(name);
    if (!s) return out;
    for (const auto& entry : *s) out.emplace_back(entry.key, entry.value.text());
    return out;
}

// Sections are compared as vectors, so the order here is part of the expectation and an extra
// entry in the store fails too. The lengths are micrometres as text: "12000" is 12 mm.
Section entries(const char* stock, const char* extension, const char* shift, const char* units) {
    return {{"TabPaperManufacturer", stock}, {"TabPaperExtension", extension}, {"TabPaperShift", shift},
            {"Units", units}};
}

struct TabPaper : BasicTab {
    fs::path mainFile() const { return userDir / "zCtabpaper.xml"; }
    fs::path applicationFile() const { return userDir / "app.zCtabpaper.quilhost.xml"; }

    // Binary mode keeps the bytes exact, which the damaged files need. The temporary stream closes
    // at the end of the statement, so the content is on disk before the next line runs.
    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // that must tell them apart check fs::exists first.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A store file holding one section.
    static void writeStore(const fs::path& file, const std::string& name, const Section& section) {
        // The section comes into being with its first entry, so an empty Section writes a store
        // with no section at all.
        Quil::Properties tree;
        for (const auto& [key, value] : section) tree[name][key] = value;
        write(file, Quil::Services::writePropertiesXml(tree));
    }
    // Reads what is on disk, not the dialog's memory, so a test can tell an edit that was saved
    // from one that was not.
    static Quil::Properties readStore(const fs::path& file) {
        return Quil::Services::readPropertiesXml(read(file), file.string());
    }

    // The constructor already fills the store, so files, region and printer data that should
    // affect the load must be set up first. Nothing is shown until Show is called, and the plugin
    // does not know this object unless a test assigns it to tabPaperDialog.
    SmartPtr<TabPaperDialog> make(bool reset = false) {
        return Quil::makeObject<TabPaperDialog>(host.get(), gui, reset, 1);
    }
    // The next showing of the dialog: the steps run, then it is closed.
    void script(std::vector<XUL::ScriptStep> steps, bool accept) {
        // The script has to be registered before the call that opens the dialog, be it Show or a
        // choice on the tab. Accept or Cancel is applied after the last step and decides whether
        // the section keeps the changes.
        XUL::DialogScript s;
        s.steps = std::move(steps);
        s.closing = accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel;
        toolkit->scriptDialog(kPage, std::move(s));
    }
    // The check is copied into the step, but what it captures by reference is not. The tests'
    // locals live long enough because the showing happens within the same test body.
    static XUL::ScriptStep look(std::function<void(XUL::GUI&)> check) {
        return XUL::ScriptStep::run([check](XUL::UserAgent& agent) { check(*agent.getGUI()); });
    }
    // T selects the interface through which the control is viewed. The extension box, for example,
    // is a Visible for isEnabled, a TextBox for its text and a FloatTextBox for its range and
    // decimals.
    template <class T>
    static SmartPtr<T> in(XUL::GUI& dialog, const wchar_t* id) {
        SmartPtr<T> c(dialog.findControl(id));
        EXPECT_TRUE(c) << Quil::narrow(id);
        return c;
    }
    // Returns the text as displayed, not a number, so the tests can tell "12" from "12.0".
    static std::wstring text(XUL::GUI& dialog, const wchar_t* id) { return in<XUL::TextBox>(dialog, id)->getValue(); }
    // The count runs from the start of the test and is not reset, so a second showing is expected
    // as 2, not as another 1.
    int dialogsShown() const {
        int n = 0;
        for (const auto& r : toolkit->getShown())
            if (r.kind == XUL::ShownRecord::Dialog && r.address == kPage) ++n;
        return n;
    }
};

// --- Number texts ---

TEST(TabPaperNumbers, TextToNumberReadsTheLeadingNumberAndGivesZeroForNone) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    // Leading blanks and trailing words are tolerated and exponents are read, so "0.5 inch" gives
    // 0.5 and "1e3" gives 1000. Text without digits gives 0, and so does a number too large for a
    // double, such as "1e999", instead of infinity.
    const Case cases[] = {
        {L"12000", 12000},      {L"11988.8", 11988.8}, {L"  12.5", 12.5}, {L"0.5 inch", 0.5},
        {L"-3", -3},            {L"1e3", 1000},        {L"", 0},          {L"abc", 0},
        {L"1e999", 0},          {L".", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quil::narrow(c.text));
        EXPECT_DOUBLE_EQ(WideStringToDouble(c.text), c.value);
    }
}

TEST(TabPaperNumbers, NumberToTextUsesSixSignificantDigits) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // An inch is 25400 micrometres, so 12000 becomes 0.47244094..., cut to "0.472441". Six digits
    // also hide the binary rounding in 0.3 * 25400, which must read "7620". From seven digits
    // before the point the text turns to exponent form and loses digits: 1234567 gives
    // "1.23457e+06".
    const Case cases[] = {
        {12700, L"12700"},          {12.5, L"12.5"},   {12000.0 / 25400, L"0.472441"},
        {0.3 * 25400, L"7620"},     {0, L"0"},         {11988.8, L"11988.8"},
        {1234567, L"1.23457e+06"},  {-1.5, L"-1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quil::narrow(c.text));
        EXPECT_EQ(DoubleToWideString(c.value), c.text);
    }
}

// --- The store: which file is read and written when ---

struct RegionCase {
    // One region setting and the unit both default sections must then carry.
    const char* name;
    bool inches;
    const char* unit;
};
CASE_PRINTS_ITS_NAME(RegionCase)

struct TabPaperFirstUse : TabPaper, ::testing::WithParamInterface<RegionCase> {};

TEST_P(TabPaperFirstUse, HoldsBothDefaultSectionsInTheRegionsUnitAndWritesNothing) {
    const RegionCase& c = GetParam();
    // The region has to be set before make(), because the default sections get their unit while
    // the dialog is created.
    Quil::StandIn::setInchRegion(c.inches);
    auto dialog = make();
    EXPECT_EQ(sectionOf(dialog->store, "A4Tab"), entries("KOKUYO-A4-S", "12000", "12000", c.unit));
    EXPECT_EQ(sectionOf(dialog->store, "LetterTab"), entries("Blanks-USA-Copy-5", "12700", "12700", c.unit));
    // Rules out a third section. With printer data available, creation can add one named after the
    // current paper size, as TabPaperPrinterData shows.
    EXPECT_EQ(dialog->store.size(), 2u);
    EXPECT_TRUE(fs::is_empty(userDir));
}

INSTANTIATE_TEST_SUITE_P(Regions, TabPaperFirstUse,
                         ::testing::Values(RegionCase{"metric", false, "MilliMeter"},
                                           RegionCase{"inch", true, "Inch"}),
                         CaseName());

struct LoadCase {
    const char* name;
    bool mainFile;          // the main file holds A4Tab with stock "KING-JIM-A4-S"
    bool applicationFile;   // the application file holds A4Tab with stock "Custom"
    const char* damaged;    // "main", "application" or "" : that file is no store
    bool reset;
    const char* a4Stock;    // A4Tab's stock after the load
    const char* a4Shift;
};
CASE_PRINTS_ITS_NAME(LoadCase)

struct TabPaperLoad : TabPaper, ::testing::WithParamInterface<LoadCase> {};

TEST_P(TabPaperLoad, TheMainFileOrTheDefaultsThenTheApplicationFileWins) {
    const LoadCase& c = GetParam();
    // Both elements stay open, so this is not well-formed XML and cannot be parsed as a store.
    const std::string damage = "<properties><property key=\"A4Tab\">";
    if (c.mainFile) writeStore(mainFile(), "A4Tab", entries("KING-JIM-A4-S", "12000", "5000", "Inch"));
    // Comes after the good file is written, so damage would replace it if a row asked for both.
    if (std::string(c.damaged) == "main") write(mainFile(), damage);
    // Holds the stock alone, on purpose: this shows that the application file is merged entry by
    // entry. Over a main file with shift "5000" the result is stock "Custom" with the shift still
    // "5000"; replacing the whole section would lose the shift.
    if (c.applicationFile) writeStore(applicationFile(), "A4Tab", {{"TabPaperManufacturer", "Custom"}});
    if (std::string(c.damaged) == "application") write(applicationFile(), damage);
    // Taken before the dialog exists, with an empty string standing for no file, so the last check
    // also notices a file that loading created.
    const std::string mainBefore = fs::exists(mainFile()) ? read(mainFile()) : "";

    auto dialog = make(c.reset);
    Quil::Property& a4 = dialog->store["A4Tab"];
    EXPECT_EQ(a4["TabPaperManufacturer"].text(), c.a4Stock);
    EXPECT_EQ(a4["TabPaperShift"].text(), c.a4Shift);
    // The letter section is there whatever was read: from the defaults, or
    // kept from the main file's absence of it.
    EXPECT_EQ(dialog->store.exists("LetterTab"), !c.mainFile || c.reset || std::string(c.damaged) == "main");
    // Loading writes nothing.
    EXPECT_EQ(fs::exists(mainFile()) ? read(mainFile()) : "", mainBefore);
}

// Compare the two rows with "Custom": the shift is "5000" over a main file and "12000" over the
// defaults, which tells what lay underneath. The reset row has both files present, so the default
// values there prove that neither was merged.
INSTANTIATE_TEST_SUITE_P(
    Files, TabPaperLoad,
    ::testing::Values(LoadCase{"no_file", false, false, "", false, "KOKUYO-A4-S", "12000"},
                      LoadCase{"main_file", true, false, "", false, "KING-JIM-A4-S", "5000"},
                      LoadCase{"application_file_wins", true, true, "", false, "Custom", "5000"},
                      LoadCase{"application_file_over_defaults", false, true, "", false, "Custom", "12000"},
                      LoadCase{"reset_reads_no_file", true, true, "", true, "KOKUYO-A4-S", "12000"},
                      LoadCase{"damaged_main_file_gives_defaults", false, true, "main", false, "Custom", "12000"},
                      LoadCase{"damaged_application_file_is_passed_over", true, false, "application", false,
                               "KING-JIM-A4-S", "5000"}),
    CaseName());

TEST_F(TabPaper, ADefaultsRestoreResetsBothSectionsEvenOverAMainFile) {
    writeStore(mainFile(), "A4Tab", entries("KING-JIM-A4-S", "12000", "5000", "Inch"));
    writeStore(applicationFile(), "LetterTab", entries("Custom", "13000", "13000", "Inch"));
    auto dialog = make();
    // Makes sure the main file was really loaded. Otherwise the store could have held the defaults
    // from the start and the reset below would prove nothing.
    ASSERT_EQ(dialog->store["A4Tab"]["TabPaperShift"].text(), "5000");
    // The reset has to undo both sources: A4Tab came from the main file and LetterTab's 13000 from
    // the application file.
    dialog->LoadStore(true);
    EXPECT_EQ(sectionOf(dialog->store, "A4Tab"), entries("KOKUYO-A4-S", "12000", "12000", "MilliMeter"));
    EXPECT_EQ(sectionOf(dialog->store, "LetterTab"), entries("Blanks-USA-Copy-5", "12700", "12700", "MilliMeter"));
}

struct PrinterDataCase {
    const char* name;
    const char* printer;  // "quillnest.printer.name"; only "P1" has driver data
    bool copied;
};
CASE_PRINTS_ITS_NAME(PrinterDataCase)

struct TabPaperPrinterData : TabPaper, ::testing::WithParamInterface<PrinterDataCase> {};

TEST_P(TabPaperPrinterData, FirstUseCopiesTheHostDefaultsIntoTheModelAndASectionWhenTheDataIsRead) {
    const PrinterDataCase& c = GetParam();
    // Registered for "P1" alone, so the row with "P2" asks for data and gets none.
    Quil::StandIn::setPrinterData(L"P1", {1, 2, 3});
    host->getConfig()["quillnest.printer.name"] = c.printer;
    set("PrintPaperSize", "A4");
    auto& settings = model().GetSettings();
    // These differ from the model's defaults on purpose: "Custom" and "15000" surviving means no
    // copy took place, "KOKUYO-A4-S" and "12000" means it did.
    settings["TabPaperManufacturer"] = "Custom";
    settings["TabPaperExtension"] = "15000";
    // With the inch region set, the copy shows two forms of one unit: the model keeps the word
    // "RegionUnits", while the store section gets it resolved to "Inch".
    Quil::StandIn::setInchRegion(true);
    // Drops calls recorded during the set-up, so the count at the end covers the creation of the
    // dialog alone.
    Quil::StandIn::clearCalls();
    auto dialog = make();
    if (c.copied) {
        // The model's defaults: "KOKUYO-A4-S", 12000, 12000, "RegionUnits".
        EXPECT_EQ(option("TabPaperManufacturer"), "KOKUYO-A4-S");
        EXPECT_EQ(option("TabPaperExtension"), "12000");
        EXPECT_EQ(option("TabPaperUnits"), "RegionUnits");
        // The section is named after the model's current paper size, here "A4", even though that
        // is not a tab size.
        EXPECT_EQ(sectionOf(dialog->store, "A4"), entries("KOKUYO-A4-S", "12000", "12000", "Inch"));
    } else {
        EXPECT_EQ(option("TabPaperManufacturer"), "Custom");
        EXPECT_EQ(option("TabPaperExtension"), "15000");
        EXPECT_FALSE(dialog->store.exists("A4"));
    }
    // An empty name is not looked up at all. A named printer is asked once, whether or not it has
    // data.
    EXPECT_EQ(Quil::StandIn::callLines("PrinterKey.getData").size(), std::string(c.printer).empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Printers, TabPaperPrinterData,
                         ::testing::Values(PrinterDataCase{"printer_with_data", "P1", true},
                                           PrinterDataCase{"printer_without_data", "P2", false},
                                           PrinterDataCase{"no_printer_name", "", false}),
                         CaseName());

struct CopyCase {
    const char* name;
    const char* units;  // the model's "TabPaperUnits"
    bool inches;
    const char* stored;
};
CASE_PRINTS_ITS_NAME(CopyCase)

struct TabPaperCopy : TabPaper, ::testing::WithParamInterface<CopyCase> {};

TEST_P(TabPaperCopy, TheModelsSettingsGoIntoTheSectionWithRegionUnitsResolved) {
    const CopyCase& c = GetParam();
    auto dialog = make();
    // Set after the dialog was created, so the expected unit shows that "RegionUnits" is resolved
    // at the time of the copy, with the region then in force.
    Quil::StandIn::setInchRegion(c.inches);
    auto& settings = model().GetSettings();
    settings["TabPaperManufacturer"] = "Blanks-USA-Copy-8";
    settings["TabPaperExtension"] = "12700";
    settings["TabPaperShift"] = "3000";
    settings["TabPaperUnits"] = c.units;
    dialog->CopyModelToStore("LetterTab");
    EXPECT_EQ(sectionOf(dialog->store, "LetterTab"), entries("Blanks-USA-Copy-8", "12700", "3000", c.stored));
}

// The last two rows pair a fixed unit with the opposite region, which shows that the region
// matters for "RegionUnits" and leaves an explicit unit alone.
INSTANTIATE_TEST_SUITE_P(Units, TabPaperCopy,
                         ::testing::Values(CopyCase{"region_inch", "RegionUnits", true, "Inch"},
                                           CopyCase{"region_metric", "RegionUnits", false, "MilliMeter"},
                                           CopyCase{"inch_kept", "Inch", false, "Inch"},
                                           CopyCase{"millimetre_kept", "MilliMeter", true, "MilliMeter"}),
                         CaseName());

TEST_F(TabPaper, TheNextTabChangeWritesTheMainFileWithTheBasicTabElseTheApplicationFile) {
    attach();
    // A tab change saves the dialog the plugin holds, so an object that was merely made would not
    // be written.
    plugin->tabPaperDialog = make();
    plugin->tabPaperDialog->store["A4Tab"]["TabPaperShift"] = "7000";
    // The edit lives in memory so far; the file appears with the tab change that follows.
    EXPECT_TRUE(fs::is_empty(userDir));
    user().selectTab(L"tab_others");
    ASSERT_TRUE(fs::exists(mainFile()));
    EXPECT_EQ(readStore(mainFile())["A4Tab"]["TabPaperShift"].text(), "7000");
    EXPECT_FALSE(fs::exists(applicationFile()));

    // A host whose own document has no Basic tab keeps the store in the
    // application's file; the main file stays as it was.
    fs::remove(mainFile());
    // Takes the document away from the host but not from the test, so user() can still switch tabs
    // while the save finds no Basic tab in the host and picks the other file.
    host->setGUI(nullptr);
    plugin->tabPaperDialog->store["A4Tab"]["TabPaperShift"] = "8000";
    user().selectTab(L"tab_basic");
    EXPECT_FALSE(fs::exists(mainFile()));
    ASSERT_TRUE(fs::exists(applicationFile()));
    EXPECT_EQ(readStore(applicationFile())["A4Tab"]["TabPaperShift"].text(), "8000");
    // Puts the document back before the fixture is torn down.
    host->setGUI(gui);
}

struct NameCase {
    const char* name;
    const wchar_t* application;
    const wchar_t* file;
};
CASE_PRINTS_ITS_NAME(NameCase)

struct TabPaperApplicationFile : TabPaper, ::testing::WithParamInterface<NameCase> {};

TEST_P(TabPaperApplicationFile, StaysInTheDriverFolderWhateverTheApplicationsName) {
    const NameCase& c = GetParam();
    // Checks the name by itself first; the rest of the test checks that saving and loading go
    // through the same name.
    EXPECT_EQ(TabPaperDialog::ApplicationFileName(c.application), c.file);
    host->setGUI(nullptr);
    Quil::StandIn::setApplicationName(c.application);
    auto dialog = make();
    dialog->store["A4Tab"]["TabPaperShift"] = "4000";
    dialog->SaveStore();
    std::vector<fs::path> files;
    // The walk lists folders as well as files, so exactly one path proves that no subfolder was
    // made, and a file written outside userDir would leave the list empty.
    for (const auto& e : fs::recursive_directory_iterator(userDir)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], userDir / Quil::narrow(c.file));
    // The next creation reads it back.
    EXPECT_EQ(make()->store["A4Tab"]["TabPaperShift"].text(), "4000");
    host->setGUI(gui);
}

// Separators, colons, reserved characters and control characters each turn into one underscore,
// while dots and blanks stay. "../../evil" becomes ".._.._evil", which after the prefix
// "app.zCtabpaper." gives three dots in a row. With no separator left, the dots cannot lead to
// another folder.
INSTANTIATE_TEST_SUITE_P(
    Names, TabPaperApplicationFile,
    ::testing::Values(NameCase{"plain", L"quilhost", L"app.zCtabpaper.quilhost.xml"},
                      NameCase{"blanks", L"Word Processor 2", L"app.zCtabpaper.Word Processor 2.xml"},
                      NameCase{"empty", L"", L"app.zCtabpaper..xml"},
                      NameCase{"parent_folders", L"../../evil", L"app.zCtabpaper..._.._evil.xml"},
                      NameCase{"windows_path", L"C:\\Apps\\x.exe", L"app.zCtabpaper.C__Apps_x.exe.xml"},
                      NameCase{"slash", L"a/b", L"app.zCtabpaper.a_b.xml"},
                      NameCase{"control_character", L"tab\tname", L"app.zCtabpaper.tab_name.xml"},
                      NameCase{"reserved_characters", L"what?*|<>\"", L"app.zCtabpaper.what______.xml"}),
    CaseName());

TEST_F(TabPaper, ADamagedMainFileKeepsTheDialogAvailableAndIsReplacedOnTheNextTabChange) {
    write(mainFile(), "not a store");
    attach();
    // The shift box shows 12, the default 12000 micrometres in millimetres, so the damaged file
    // was replaced by the defaults in memory.
    script({look([&](XUL::GUI& d) { EXPECT_EQ(text(d, L"TabPaperShift"), L"12"); })}, false);
    choose(L"PrintPaperSize", L"A4Tab");
    EXPECT_EQ(dialogsShown(), 1);
    ASSERT_TRUE(plugin->tabPaperDialog);
    // The showing was cancelled, yet the store is written all the same: the save belongs to the
    // tab change, not to accepting the dialog.
    user().selectTab(L"tab_finishing");
    EXPECT_EQ(readStore(mainFile())["A4Tab"]["TabPaperManufacturer"].text(), "KOKUYO-A4-S");
}

// --- The dialog ---

struct PresetCase {
    const char* name;
    const char* section;
    const wchar_t* stock;
    const char* extension;  // the section's entries once the stock is chosen
    const char* shift;
    bool extensionEnabled;
};
CASE_PRINTS_ITS_NAME(PresetCase)

struct TabPaperPreset : TabPaper, ::testing::WithParamInterface<PresetCase> {};

TEST_P(TabPaperPreset, AStockSetsExtensionAndShiftAndOnlyCustomFreesTheExtension) {
    const PresetCase& c = GetParam();
    auto dialog = make();
    // A shift of the user's that a stock without a preset keeps.
    dialog->store[c.section]["TabPaperShift"] = "5000";
    // Neither 11000 nor the 5000 above equals a preset in the table, so a value that was kept
    // cannot be mistaken for one that was set.
    dialog->store[c.section]["TabPaperExtension"] = "11000";
    // The expected texts are micrometres divided by 1000, so the unit must be millimetres. The
    // "A4" section has no default entries, and without a unit it would be shown in inches.
    dialog->store[c.section]["Units"] = "MilliMeter";
    // The expectations sit inside a callback. Without this flag a dialog that never opened would
    // pass the test.
    bool ran = false;
    script({XUL::ScriptStep::choose(L"TabPaperManufacturer", c.stock), look([&](XUL::GUI& d) {
                ran = true;
                const bool custom = std::wstring(c.stock) == L"Custom";
                EXPECT_EQ(in<XUL::Visible>(d, L"TabPaperExtension")->isEnabled(), c.extensionEnabled);
                EXPECT_EQ(in<XUL::Visible>(d, L"TabExtensionLabel1")->isEnabled(), custom);
                EXPECT_EQ(in<XUL::Visible>(d, L"TabExtensionLabel2")->isEnabled(), custom);
                EXPECT_TRUE(in<XUL::Visible>(d, L"TabPaperShift")->isEnabled());
                // Worked for "12700": 12700 / 1000 is 12.7 and the box must read "12.7".
                EXPECT_EQ(text(d, L"TabPaperExtension"), DoubleToWideString(std::stod(c.extension) / 1000));
                EXPECT_EQ(text(d, L"TabPaperShift"), DoubleToWideString(std::stod(c.shift) / 1000));
            })},
           false);
    dialog->Show(c.section);
    EXPECT_TRUE(ran);
}

// The last row is the exception: "Custom" in the "A4" section frees the extension box but has no
// preset, so the 11000 and 5000 stored beforehand stay.
INSTANTIATE_TEST_SUITE_P(
    Stocks, TabPaperPreset,
    ::testing::Values(PresetCase{"a4_custom", "A4Tab", L"Custom", "13000", "13000", true},
                      PresetCase{"a4_kokuyo", "A4Tab", L"KOKUYO-A4-S", "12000", "12000", false},
                      PresetCase{"a4_king_jim", "A4Tab", L"KING-JIM-A4-S", "12000", "12000", false},
                      PresetCase{"letter_custom", "LetterTab", L"Custom", "13000", "13000", true},
                      PresetCase{"letter_copy_5", "LetterTab", L"Blanks-USA-Copy-5", "12700", "12700", false},
                      PresetCase{"letter_copy_8", "LetterTab", L"Blanks-USA-Copy-8", "12700", "12700", false},
                      PresetCase{"other_size_custom_has_no_preset", "A4", L"Custom", "11000", "5000", true}),
    CaseName());

TEST_F(TabPaper, CustomThenAnA4StockInTheA4Section) {
    auto dialog = make();
    // Two choices in one showing: the second has to replace the 13 that "Custom" put in and lock
    // the extension box again, so neither value nor state may linger from the first.
    script({XUL::ScriptStep::choose(L"TabPaperManufacturer", L"Custom"),
            look([&](XUL::GUI& d) {
                EXPECT_EQ(text(d, L"TabPaperExtension"), L"13");
                EXPECT_TRUE(in<XUL::Visible>(d, L"TabPaperExtension")->isEnabled());
            }),
            XUL::ScriptStep::choose(L"TabPaperManufacturer", L"KOKUYO-A4-S"), look([&](XUL::GUI& d) {
                EXPECT_EQ(text(d, L"TabPaperExtension"), L"12");
                EXPECT_EQ(text(d, L"TabPaperShift"), L"12");
                EXPECT_FALSE(in<XUL::Visible>(d, L"TabPaperExtension")->isEnabled());
            })},
           true);
    dialog->Show("A4Tab");
    // Accepting turns the shown 12 back into "12000", so the stored form is the same as before the
    // showing.
    EXPECT_EQ(sectionOf(dialog->store, "A4Tab"), entries("KOKUYO-A4-S", "12000", "12000", "MilliMeter"));
}

struct GreyCase {
    const char* name;
    const char* section;
    // The flags show the page's order: two letter stocks, two A4 stocks, then "Custom", which is
    // not greyed in any of the rows.
    std::vector<bool> greyed;  // per item, in the page's order
    const wchar_t* selected;   // the section's default stock, or none
};
CASE_PRINTS_ITS_NAME(GreyCase)

struct TabPaperGrey : TabPaper, ::testing::WithParamInterface<GreyCase> {};

TEST_P(TabPaperGrey, TheOtherSizesStocksAreGreyed) {
    const GreyCase& c = GetParam();
    auto dialog = make();
    std::vector<bool> greyed;
    std::wstring selected;
    script({look([&](XUL::GUI& d) {
               auto list = ListOf(in<XUL::ComboBox>(d, L"TabPaperManufacturer"));
               // The state is collected during the showing and compared afterwards, since the list
               // belongs to the open dialog.
               for (std::size_t i = 0; i < list->getCount(); ++i) greyed.push_back(list->getItem(i).isGreyed());
               selected = list->selectedItem() ? list->selectedItem()->getValue() : L"";
           })},
           false);
    dialog->Show(c.section);
    EXPECT_EQ(greyed, c.greyed);
    EXPECT_EQ(selected, c.selected);
    // A greyed stock cannot be chosen.
    const std::size_t greyedItem = std::string(c.section) == "A4Tab" ? 1 : 3;
    script({XUL::ScriptStep::chooseIndex(L"TabPaperManufacturer", greyedItem)}, true);
    // The failing step throws out of Show, even though the script asked for an accept, and the
    // stored stock must be the one from before.
    EXPECT_THROW(dialog->Show(c.section), Quil::Exception);
    EXPECT_EQ(dialog->store[c.section]["TabPaperManufacturer"].wtext(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, TabPaperGrey,
    ::testing::Values(GreyCase{"a4_tab", "A4Tab", {true, true, false, false, false}, L"KOKUYO-A4-S"},
                      GreyCase{"letter_tab", "LetterTab", {false, false, true, true, false}, L"Blanks-USA-Copy-5"},
                      GreyCase{"other_size", "A4", {false, false, true, true, false}, L""}),
    CaseName());

struct UnitCase {
    const char* name;
    const char* units;  // the section's "Units" as shown
    std::wstring extension, shift;
    int decimals;
    float extensionMin, extensionMax, shiftMin, shiftMax;
    double step;
    const wchar_t* extensionRange;
    const wchar_t* shiftRange;
    const wchar_t* checked;
};
CASE_PRINTS_ITS_NAME(UnitCase)

struct TabPaperUnits : TabPaper, ::testing::WithParamInterface<UnitCase> {};

TEST_P(TabPaperUnits, TheUnitShownSetsValuesRangesAndLabels) {
    const UnitCase& c = GetParam();
    auto dialog = make();
    Quil::Property& s = dialog->store["A4Tab"];
    s["TabPaperExtension"] = "12000";
    s["TabPaperShift"] = "5000";
    // Must be in the section before Show, which takes the unit from there when it fills the boxes.
    s["Units"] = c.units;
    bool ran = false;
    script({look([&](XUL::GUI& d) {
               ran = true;
               auto e = in<XUL::FloatTextBox>(d, L"TabPaperExtension");
               auto h = in<XUL::FloatTextBox>(d, L"TabPaperShift");
               // On opening, the text has up to six significant digits and not the box's decimals:
               // 12000 / 25400 reads "0.472441" although the box has three decimals.
               EXPECT_EQ(e->getValue(), c.extension);
               EXPECT_EQ(h->getValue(), c.shift);
               for (const auto& box : {e, h}) {
                   EXPECT_EQ(box->getDecimals(), c.decimals);
                   EXPECT_DOUBLE_EQ(box->getIncrement(), c.step);
               }
               // The inch limits are the millimetre ones cut to three decimals: 10 mm is 0.3937
               // inch and gives 0.393, 20 mm gives 0.787, and the shift's 30 mm gives 1.181.
               EXPECT_FLOAT_EQ(e->getMinimum(), c.extensionMin);
               EXPECT_FLOAT_EQ(e->getMaximum(), c.extensionMax);
               EXPECT_FLOAT_EQ(h->getMinimum(), c.shiftMin);
               EXPECT_FLOAT_EQ(h->getMaximum(), c.shiftMax);
               EXPECT_EQ(in<XUL::Label>(d, L"TabExtensionLabel2")->getLabel(), c.extensionRange);
               EXPECT_EQ(in<XUL::Label>(d, L"TabShiftLabel")->getLabel(), c.shiftRange);
               EXPECT_TRUE(in<XUL::Toggle>(d, c.checked)->isChecked());
           })},
           false);
    dialog->Show("A4Tab");
    EXPECT_TRUE(ran);
}

// The last row leaves the unit empty and expects the same as for "Inch", so a section without a
// usable unit still opens with a consistent set of values, ranges and labels.
INSTANTIATE_TEST_SUITE_P(
    Units, TabPaperUnits,
    ::testing::Values(UnitCase{"millimetres", "MilliMeter", L"12", L"5", 1, 10, 20, 0, 30, 0.1, L"$IDS_STINSP_MM1;",
                               L"$IDS_STINSP_MM3;", L"MilliMeter"},
                      UnitCase{"inches", "Inch", L"0.472441", L"0.19685", 3, 0.393f, 0.787f, 0, 1.181f, 0.001,
                               L"$IDS_STINSP_INCH1;", L"$IDS_STINSP_INCH3;", L"Inch"},
                      UnitCase{"anything_else_is_inches", "", L"0.472441", L"0.19685", 3, 0.393f, 0.787f, 0, 1.181f,
                               0.001, L"$IDS_STINSP_INCH1;", L"$IDS_STINSP_INCH3;", L"Inch"}),
    CaseName());

TEST_F(TabPaper, SwitchingTheUnitConvertsTheShownValuesAndKeepsTheStoredLengths) {
    auto dialog = make();
    Quil::Property& s = dialog->store["A4Tab"];
    s["TabPaperManufacturer"] = "Custom";
    s["TabPaperExtension"] = "12000";
    s["TabPaperShift"] = "5000";
    s["Units"] = "MilliMeter";
    // Has to be captured while the dialog is open: the showing ends in a cancel, which puts the
    // section back, so reading the unit afterwards would not show the switch.
    std::string unitsAfterInch;
    script({XUL::ScriptStep::click(L"Inch"), look([&](XUL::GUI& d) {
                // After a switch the text follows the box's decimals: 12000 / 25400 is 0.47244 and
                // reads "0.472", and 5000 / 25400 is 0.19685 and reads "0.197".
                EXPECT_EQ(text(d, L"TabPaperExtension"), L"0.472");
                EXPECT_EQ(text(d, L"TabPaperShift"), L"0.197");
                EXPECT_EQ(in<XUL::FloatTextBox>(d, L"TabPaperShift")->getDecimals(), 3);
                EXPECT_EQ(in<XUL::Label>(d, L"TabShiftLabel")->getLabel(), L"$IDS_STINSP_INCH3;");
                unitsAfterInch = dialog->store["A4Tab"]["Units"].text();
                // The click writes the unit to the section at once, but the lengths stay in
                // micrometres as they were, so rounding in the display does not reach the store.
                EXPECT_EQ(dialog->store["A4Tab"]["TabPaperShift"].text(), "5000");
            }),
            XUL::ScriptStep::click(L"MilliMeter"), look([&](XUL::GUI& d) {
                // Back in millimetres the box has one decimal, hence "12.0" and not the plain "12"
                // seen when the dialog opens.
                EXPECT_EQ(text(d, L"TabPaperExtension"), L"12.0");
                EXPECT_EQ(text(d, L"TabPaperShift"), L"5.0");
                EXPECT_EQ(in<XUL::Label>(d, L"TabExtensionLabel2")->getLabel(), L"$IDS_STINSP_MM1;");
            })},
           false);
    dialog->Show("A4Tab");
    EXPECT_EQ(unitsAfterInch, "Inch");
}

TEST_F(TabPaper, AcceptInInchesStoresMicrometresAndAppliesOneTransition) {
    attach();
    auto dialog = make();
    // "Custom" is the stock that enables the extension box, and this test types into it.
    dialog->store["A4Tab"]["TabPaperManufacturer"] = "Custom";
    // Cleared after attaching and creating, so the log and the calls checked below come from the
    // showing itself.
    host->clearTransitionLog();
    Quil::StandIn::clearCalls();
    // The unit is switched first, so the typed numbers count as inches: 0.5 * 25400 is 12700 and
    // 0.3 * 25400 is 7620.
    script({XUL::ScriptStep::click(L"Inch"), XUL::ScriptStep::type(L"TabPaperExtension", L"0.5"),
            XUL::ScriptStep::type(L"TabPaperShift", L"0.3")},
           true);
    dialog->Show("A4Tab");
    EXPECT_EQ(sectionOf(dialog->store, "A4Tab"), entries("Custom", "12700", "7620", "Inch"));
    // The four settings travel together in a single transition, so the model never holds a new
    // stock next to an old length or unit. The store's "Units" is called "TabPaperUnits" on the
    // model's side.
    ASSERT_EQ(host->transitionLog().size(), 1u);
    const auto& applied = host->transitionLog()[0];
    EXPECT_EQ(pairsOf(applied), (Pairs{{"TabPaperManufacturer", "Custom"},
                                       {"TabPaperExtension", "12700"},
                                       {"TabPaperShift", "7620"},
                                       {"TabPaperUnits", "Inch"}}));
    EXPECT_TRUE(applied.announceAll);
    EXPECT_TRUE(applied.applyRules);
    EXPECT_EQ(option("TabPaperShift"), "7620");
    EXPECT_EQ(Quil::StandIn::callLines("SetFocus"), (std::vector<std::string>{"SetFocus: none"}));
    // Nothing is written until the tab changes.
    EXPECT_TRUE(fs::is_empty(userDir));
}

TEST_F(TabPaper, CancelPutsTheSectionBackAndLeavesTheModel) {
    attach();
    auto dialog = make();
    // A copy of the texts, not a view of the store, so it still holds the old values after the
    // dialog has changed the section.
    const Section before = sectionOf(dialog->store, "LetterTab");
    host->clearTransitionLog();
    // Stock, unit and shift are all changed before the cancel, so the section must be restored as
    // a whole and not just in the entry touched last.
    script({XUL::ScriptStep::choose(L"TabPaperManufacturer", L"Custom"), XUL::ScriptStep::click(L"Inch"),
            XUL::ScriptStep::type(L"TabPaperShift", L"0.9")},
           false);
    dialog->Show("LetterTab");
    EXPECT_EQ(sectionOf(dialog->store, "LetterTab"), before);
    EXPECT_TRUE(host->transitionLog().empty());
    // This is the model's own default stock. It differs from LetterTab's "Blanks-USA-Copy-5", so
    // neither the old section nor the choice was carried over.
    EXPECT_EQ(option("TabPaperManufacturer"), "KOKUYO-A4-S");
}

struct DamagedEntryCase {
    const char* name;
    const char* section;
    const char* stock;
    const char* extension;  // stored
    const char* shift;
    const wchar_t* shownExtension;
    const wchar_t* shownShift;
};
CASE_PRINTS_ITS_NAME(DamagedEntryCase)

struct TabPaperDamagedEntry : TabPaper, ::testing::WithParamInterface<DamagedEntryCase> {};

// Each entry is judged by itself: with "junk" as extension and "4000" as shift, the A4 stock's
// preset gives 12 while the shift stays 4. An empty text and the overflowing "1e999" count as no
// number too. Where the section has no preset for its stock, the box shows 0.
TEST_P(TabPaperDamagedEntry, AnEntryThatIsNoNumberShowsTheStocksPreset) {
    const DamagedEntryCase& c = GetParam();
    auto dialog = make();
    // This reference is used again after the showing, so accepting has to change the section in
    // place rather than put a new one there.
    Quil::Property& s = dialog->store[c.section];
    s["TabPaperManufacturer"] = c.stock;
    s["TabPaperExtension"] = c.extension;
    s["TabPaperShift"] = c.shift;
    s["Units"] = "MilliMeter";
    std::wstring e, h;
    script({look([&](XUL::GUI& d) {
               e = text(d, L"TabPaperExtension");
               h = text(d, L"TabPaperShift");
           })},
           true);
    dialog->Show(c.section);
    EXPECT_EQ(e, c.shownExtension);
    EXPECT_EQ(h, c.shownShift);
    // Accepting stores what was shown, in micrometres.
    EXPECT_EQ(s["TabPaperExtension"].wtext(), DoubleToWideString(WideStringToDouble(c.shownExtension) * 1000));
    // For the shown "12.7" this gives 12700, so accepting also mends the damaged entry in the
    // store.
    EXPECT_EQ(s["TabPaperShift"].wtext(), DoubleToWideString(WideStringToDouble(c.shownShift) * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TabPaperDamagedEntry,
    ::testing::Values(DamagedEntryCase{"a4_extension_junk", "A4Tab", "KOKUYO-A4-S", "junk", "4000", L"12", L"4"},
                      DamagedEntryCase{"letter_shift_empty", "LetterTab", "Blanks-USA-Copy-8", "12700", "", L"12.7",
                                       L"12.7"},
                      DamagedEntryCase{"custom_overflow", "A4Tab", "Custom", "1e999", "x", L"13", L"13"},
                      DamagedEntryCase{"no_preset_gives_zero", "A4", "Custom", "junk", "3000", L"0", L"3"}),
    CaseName());

TEST_F(TabPaper, AShowingWhosePageIsMissingShowsNothing) {
    // The process id keeps test runs that go on side by side from sharing, and removing, the same
    // folder.
    const auto empty = fs::temp_directory_path() / ("quil_basic_no_tab_paper_page_" + std::to_string(getpid()));
    fs::create_directories(empty / "base" / "content");
    // A toolkit rooted in a folder tree without the page file, so the fixture's own gui and its
    // pages are not involved.
    auto bare = XUL::GUI::create(XUL::Toolkit::create(empty.string()));
    auto dialog = Quil::makeObject<TabPaperDialog>(host.get(), bare, false, 1);
    dialog->Show("A4Tab");
    EXPECT_FALSE(dialog->dialog);
    // A showing that failed must leave no event handlers connected, or they would pile up with
    // further attempts on the kept object.
    EXPECT_EQ(dialog->connectionCount(), 0u);
    fs::remove_all(empty);
}

// --- Requests ---

TEST_F(TabPaper, ChoosingATabSizeOpensTheDialogOnceTheSizeIsApplied) {
    attach();
    // The size is read from inside the showing, because after the choice has run to its end it
    // would be "LetterTab" in either order.
    std::string sizeWhenShown;
    script({look([&](XUL::GUI&) { sizeWhenShown = option("PrintPaperSize"); })}, false);
    choose(L"PrintPaperSize", L"LetterTab");
    EXPECT_EQ(sizeWhenShown, "LetterTab");
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(plugin->tabPaperDialog->section, "LetterTab");
    // The request to open is a posted event. Nothing may be left in the queue, or the dialog would
    // come up a second time later.
    EXPECT_EQ(Quil::XUL::Peer::pendingEvents(), 0u);
    // Another size asks nothing; the dialog object is kept and shown again.
    choose(L"PrintPaperSize", L"A4");
    EXPECT_EQ(dialogsShown(), 1);
    // Holds the pointer itself, so the last check proves the same object was shown again and its
    // unsaved store was not lost.
    auto kept = plugin->tabPaperDialog;
    choose(L"PrintPaperSize", L"A4Tab");
    EXPECT_EQ(dialogsShown(), 2);
    EXPECT_EQ(plugin->tabPaperDialog, kept);
}

struct DrawerCase {
    const char* name;
    const char* modelSelection;
    const char* drawerPaper;
    int shown;
};
CASE_PRINTS_ITS_NAME(DrawerCase)

struct TabPaperDrawer : TabPaper, ::testing::WithParamInterface<DrawerCase> {};

TEST_P(TabPaperDrawer, ADrawerHoldingTabPaperOpensTheDialogOnlyOnTheModelsThatAskForIt) {
    const DrawerCase& c = GetParam();
    attach();
    set("ModelSelection", c.modelSelection);
    set("Drawer2_PaperSize", c.drawerPaper);
    choose(L"PaperSource", L"Drawer2");
    EXPECT_EQ(dialogsShown(), c.shown);
    // The drawer's paper becomes the paper size in every row, so a missing dialog is not due to
    // the size change having failed.
    EXPECT_EQ(option("PrintPaperSize"), c.drawerPaper);
}

// The third row has tab paper in the drawer but a model that does not ask, the fourth a model that
// asks but plain A4. Both conditions are needed for a showing.
INSTANTIATE_TEST_SUITE_P(Models, TabPaperDrawer,
                         ::testing::Values(DrawerCase{"universal", "Universal", "A4Tab", 1},
                                           DrawerCase{"corvina_letter", "EX-CORVINA", "LetterTab", 1},
                                           DrawerCase{"other_model", "EX-PERO", "A4Tab", 0},
                                           DrawerCase{"no_tab_paper", "Universal", "A4", 0}),
                         CaseName());

// A drawer chosen by the model (a profile, defaults, a ticket) while the
// output size is no tab size: the dialog opens for the drawer's tab size,
// and accepting writes that size's stock, never a section of the output
// size.
TEST_F(TabPaper, ADrawerOfTabPaperUnderAnotherOutputSizeOpensTheDialogForTheDrawersSize) {
    attach();
    set("ModelSelection", "Universal");
    set("Drawer2_PaperSize", "A4Tab");
    choose(L"PrintPaperSize", L"A3");
    std::wstring stockShown;
    script({look([&](XUL::GUI& d) {
               auto item = ListOf(in<XUL::ComboBox>(d, L"TabPaperManufacturer"))->selectedItem();
               stockShown = item ? item->getValue() : L"(none)";
           })},
           true);
    set("PaperSource", "Drawer2");
    Quil::XUL::Peer::processEvents();
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(stockShown, L"KOKUYO-A4-S");
    ASSERT_TRUE(plugin->tabPaperDialog);
    EXPECT_EQ(plugin->tabPaperDialog->section, "A4Tab");
    EXPECT_FALSE(plugin->tabPaperDialog->store.find("A3"));
    EXPECT_EQ(option("PrintPaperSize"), "A3");
    EXPECT_EQ(option("TabPaperManufacturer"), "KOKUYO-A4-S");
    EXPECT_EQ(option("TabPaperExtension"), "12000");
    EXPECT_EQ(option("TabPaperUnits"), "MilliMeter");
}

// An import unpacks its own store over the file while the tab holds the one
// it read before: the tab takes the imported one, which the next tab change
// keeps and the dialog shows.
TEST_F(TabPaper, AfterAnImportTheTabReadsTheImportedStore) {
    attach();
    script({}, false);
    choose(L"PrintPaperSize", L"A4Tab");
    ASSERT_TRUE(plugin->tabPaperDialog);
    choose(L"PrintPaperSize", L"A4");
    writeStore(mainFile(), "A4Tab", entries("KING-JIM-A4-S", "12000", "5000", "Inch"));
    host->settingsImported.emit(ImportExportEventArg(L"archive.cfp"));
    host->profileLoaded.emit(LoadProfileEventArg(true));
    user().selectTab(L"tab_others");
    user().selectTab(L"tab_basic");
    EXPECT_EQ(sectionOf(readStore(mainFile()), "A4Tab"), entries("KING-JIM-A4-S", "12000", "5000", "Inch"));
    std::wstring stockShown;
    script({look([&](XUL::GUI& d) {
               auto item = ListOf(in<XUL::ComboBox>(d, L"TabPaperManufacturer"))->selectedItem();
               stockShown = item ? item->getValue() : L"(none)";
           })},
           false);
    choose(L"PrintPaperSize", L"A4Tab");
    EXPECT_EQ(stockShown, L"KING-JIM-A4-S");
}

TEST_F(TabPaper, NoRequestWhenThePaperTypeBoxHasNoNativePeer) {
    attach(false);
    // Called directly, so that neither a paper size nor a drawer can be the reason why nothing is
    // posted.
    plugin->PostTabPaperRequest();
    EXPECT_EQ(Quil::XUL::Peer::pendingEvents(), 0u);
    EXPECT_FALSE(plugin->tabPaperDialog);
}

TEST_F(TabPaper, AProfileLoadOnATabSizeMakesTheDialogObjectAndCopiesTheModel) {
    attach();
    // The argument says whether a profile was really loaded. It is true here, so the paper size
    // alone keeps the dialog from being made.
    host->profileLoaded.emit(LoadProfileEventArg(true));
    EXPECT_FALSE(plugin->tabPaperDialog) << "A4 is no tab size";
    set("PrintPaperSize", "A4Tab");
    auto& settings = model().GetSettings();
    settings["TabPaperManufacturer"] = "KING-JIM-A4-S";
    settings["TabPaperShift"] = "2000";
    // Now the size fits but no profile was loaded, the other half of the condition.
    host->profileLoaded.emit(LoadProfileEventArg(false));
    EXPECT_FALSE(plugin->tabPaperDialog) << "no profile was loaded";
    host->profileLoaded.emit(LoadProfileEventArg(true));
    ASSERT_TRUE(plugin->tabPaperDialog);
    // The stock and the shift come from the settings above, while the extension is the model's
    // untouched default. Its unit, "RegionUnits", is resolved to millimetres here.
    EXPECT_EQ(sectionOf(plugin->tabPaperDialog->store, "A4Tab"),
              entries("KING-JIM-A4-S", "12000", "2000", "MilliMeter"));
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(TabPaper, ADefaultsRestoreResetsTheStoreOnlyWhenItResetsThePaperSize) {
    attach();
    // A mark that the restore clears. It proves the plugin did react to the restore of "Color", so
    // the missing dialog object is a decision and not a missed event.
    plugin->colorRenderMode = "TwinColorRed";
    host->RestoreOptionDefaults({"Color"});
    EXPECT_EQ(plugin->colorRenderMode, "");
    EXPECT_FALSE(plugin->tabPaperDialog);

    // Put on disk before the dialog object exists. The restore below creates the object and must
    // end with the defaults, not with this file's values.
    writeStore(mainFile(), "A4Tab", entries("Custom", "13000", "13000", "Inch"));
    host->RestoreOptionDefaults({"PrintPaperSize"});
    ASSERT_TRUE(plugin->tabPaperDialog);
    EXPECT_EQ(sectionOf(plugin->tabPaperDialog->store, "A4Tab"),
              entries("KOKUYO-A4-S", "12000", "12000", "MilliMeter"));

    // An edit in memory serves as a marker: a restore of "Color" must leave it, a restore of the
    // paper size must wipe it.
    plugin->tabPaperDialog->store["LetterTab"]["TabPaperShift"] = "1000";
    host->RestoreOptionDefaults({"Color"});
    EXPECT_EQ(plugin->tabPaperDialog->store["LetterTab"]["TabPaperShift"].text(), "1000");
    host->RestoreOptionDefaults({"PrintPaperSize"});
    EXPECT_EQ(plugin->tabPaperDialog->store["LetterTab"]["TabPaperShift"].text(), "12700");
    // Not saved by the restore.
    EXPECT_EQ(readStore(mainFile())["A4Tab"]["TabPaperManufacturer"].text(), "Custom");
}

TEST_F(TabPaper, ADamagedStoreNoLongerStopsEveryRequest) {
    // The length is passed explicitly because the text starts with a zero byte; taken as a plain C
    // string it would be empty.
    write(mainFile(), std::string("\0\1\2", 3));
    write(applicationFile(), "<properties>");
    attach();
    // The first round starts from the damaged files, the second from what the first tab change
    // wrote, and the dialog must open in both.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        script({}, false);
        // The sizes differ between the rounds so that each choice is a real change and posts a
        // request.
        choose(L"PrintPaperSize", i == 0 ? L"A4Tab" : L"LetterTab");
        EXPECT_EQ(dialogsShown(), i + 1);
        // Leaving the tab saves the store over the damaged main file; coming back makes the paper
        // size box available for the next round.
        user().selectTab(L"tab_others");
        user().selectTab(L"tab_basic");
    }
    EXPECT_NO_THROW(readStore(mainFile()));
}

}  // namespace
