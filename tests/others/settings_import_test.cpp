// Settings import: the checks before the question and their message, the
// unpacking, the order of the settings-imported listeners, the printer's
// custom papers afterwards and the settings loaded last.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/xul/list_data.h"
#include "settings_archive_fixture.h"
#include "support/folder_tree.h"
#include "support/test_cases.h"
#include "support/zip_builder.h"

namespace {

using namespace others_test;
namespace fs = std::filesystem;
using Quil::StandIn::PrinterForm;

// Both are written as text, bar, caption. This one belongs to the checks made before the question;
// kUnexpected belongs to failures after the user has accepted it. Which of the two appears
// therefore tells how far an import got.
const std::wstring kImportError = L"$IDS_IMPORT_ERROR_DIALOG; | $IDS_IMPORT_ERROR_CAPTION;";
const std::wstring kUnexpected = L"An unexpected error has occurred. | Unexpected Error";

// papers.hex text of some forms.
std::string papersHex(SmartPtr<XUL::Toolkit> toolkit, std::vector<Form> forms) {
    // Uses the same class that reads the list back, so the text has the format of a real export.
    return FormsListData(std::move(toolkit), std::move(forms)).ToHex();
}

// Does not attach the tab: the tests do it themselves, as some need another model first and one
// builds the Basic tab beside it.
struct SettingsImport : SettingsArchiveFixture {
    // The user picks the file, and accepts or cancels the question.
    void importFrom(const std::string& path, bool accept = true) {
        // Both answers have to be scripted ahead of the click, because the click runs the whole
        // import. When the file is refused before the question, the second answer is left unused.
        toolkit->scriptLoadDialog(Quil::widen(path));
        toolkit->scriptDialog(kConfirmImportPage, accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel);
        XUL::UserAgent(gui).click(L"Import");
    }
    // An archive as another machine exported it.
    void writeArchive(const std::string& path, const std::string& nickName, std::vector<Form> papers) {
        // NickName is the single entry, so a test can tell from it whether the archive's settings
        // were loaded.
        Quil::Properties settings;
        settings["NickName"] = nickName;
        std::vector<zip_test::ZipEntry> entries = {
            {"zCconf_export.xml", Quil::Services::writePropertiesXml(settings)},
            {"zCtabpaper.xml", "<properties/>"}};
        // The entry is written for an empty list too; its text then holds a count of zero.
        // ImportedPapers builds its archives itself, since it also needs one without the entry.
        entries.push_back({"papers.hex", papersHex(toolkit, std::move(papers))});
        zip_test::writeZip(path, entries);
    }
    bool confirmationShown() const {
        // Goes through all records, because the load dialog is recorded as well. Kind and address
        // must both match, so another dialog is not taken for the question.
        for (const auto& r : toolkit->getShown())
            if (r.kind == XUL::ShownRecord::Dialog && r.address == kConfirmImportPage) return true;
        return false;
    }
};

TEST_F(SettingsImport, ExportChangeImportGivesTheSettingsBack) {
    attachTab();
    Quil::StandIn::setPrinterForms(L"P1", {{L"Label A", 100000, 148000}});
    set("NickName", "Before");
    exportTo(at("saved.cfp"));
    set("NickName", "Changed");
    // Another session of the preferences, on a printer that lost its papers.
    Quil::StandIn::setPrinterForms(L"P1", {});
    // Drops the list that the export made, so the import cannot find Label A in the tab and has to
    // get it from the archive.
    plugin->formsList = nullptr;

    importFrom(at("saved.cfp"));
    EXPECT_EQ(option("NickName"), "Before");
    EXPECT_TRUE(messages().empty());
    // The settings file stays, the paper list has gone to the printer.
    EXPECT_TRUE(fs::exists(user / "zCconf_export.xml"));
    EXPECT_FALSE(fs::exists(user / "papers.hex"));
    // The printer was emptied before the import, so this form can only come from papers.hex.
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"), (std::vector<PrinterForm>{{L"Label A", 100000, 148000}}));
    EXPECT_TRUE(plugin->importPath.empty());
    // Nothing but the archive's files is left in the user folder.
    for (const auto& e : fs::directory_iterator(user))
        EXPECT_NE(e.path().filename().string().rfind(".quil-", 0), 0u) << e.path();
}

// As many papers as "papers.hex" holds: 56 of 31-character names make a
// text of 8072 characters, and every one of them comes back.
TEST_F(SettingsImport, AnExportOfTheMostPapersComesBackWhole) {
    attachTab();
    std::vector<PrinterForm> papers;
    for (int i = 0; i < 56; ++i) {
        // The letter repeats after 26 papers, so the first character is changed as well to keep
        // the names apart: paper 0 is "A" and then a's, paper 26 "B" and then a's, paper 55 "C"
        // and then d's. Equal names would come back as fewer papers.
        std::wstring name(31, L'a' + (i % 26));
        name[0] = L'A' + (i / 26);
        // Each height differs, from 148000 up to 203000, so a size that ended up with the wrong
        // name would show.
        papers.push_back({name, 100000, 148000 + i * 1000});
    }
    Quil::StandIn::setPrinterForms(L"P1", papers);
    exportTo(at("saved.cfp"));
    Quil::StandIn::setPrinterForms(L"P1", {});
    plugin->formsList = nullptr;
    importFrom(at("saved.cfp"));
    EXPECT_TRUE(messages().empty());
    auto back = Quil::StandIn::printerForms(L"P1");
    // The printer's order is not part of this test, so both lists are sorted. The names are
    // unique, which makes the order by name definite.
    std::sort(back.begin(), back.end(), [](const PrinterForm& a, const PrinterForm& b) { return a.name < b.name; });
    std::sort(papers.begin(), papers.end(), [](const PrinterForm& a, const PrinterForm& b) { return a.name < b.name; });
    EXPECT_EQ(back, papers);
}

TEST_F(SettingsImport, TheDialogIsTitledAndFilteredLikeTheExport) {
    attachTab();
    // An empty path cancels the dialog. The import ends there, which is why exactly one record is
    // expected below: no question follows.
    toolkit->scriptLoadDialog(L"");
    XUL::UserAgent(gui).click(L"Import");
    ASSERT_EQ(toolkit->getShown().size(), 1u);
    EXPECT_EQ(toolkit->getShown()[0].kind, XUL::ShownRecord::LoadDialog);
    EXPECT_EQ(toolkit->getShown()[0].title, L"Import settings");
    EXPECT_EQ(toolkit->getShown()[0].filter, L"(*.cfp),*.cfp");
}

// What is checked before the question, and what the user then sees.
struct CheckCase {
    const char* name;
    // Put into the model as the output language, which decides the extension the import accepts.
    const char* pdl;
    // A function and not a path, because the list of cases is built before any test runs, while
    // the archive has to be written into the folder of the running test.
    std::function<std::string(SettingsImport&)> archive;  // the file chosen
    bool confirms;                                        // the question is shown
    std::vector<std::wstring> messages;
    // "Imported" where the archive's settings were loaded, "Mine" where the model had to stay
    // untouched.
    const char* nickName;  // after the click
};
CASE_PRINTS_ITS_NAME(CheckCase)

struct ImportChecks : SettingsImport, ::testing::WithParamInterface<CheckCase> {};

TEST_P(ImportChecks, ComeBeforeAnythingIsUnpacked) {
    const CheckCase& c = GetParam();
    // As in the export's dialog test, the model is exchanged before the tab is attached.
    useModel(defaultModelWith(
        {{"name=\"OutputPDL\" value=\"PS\"", std::string("name=\"OutputPDL\" value=\"") + c.pdl + "\""}}));
    attachTab();
    set("NickName", "Mine");
    const std::string chosen = c.archive(*this);
    // An iterator equal to the default one means an empty folder, so this holds whether the user
    // folder is empty, not what is in it.
    const auto before = fs::directory_iterator(user) == fs::directory_iterator();
    importFrom(chosen);
    EXPECT_EQ(confirmationShown(), c.confirms);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(option("NickName"), c.nickName);
    // Compared just for files refused or cancelled before the question; an accepted import does
    // put files into the folder.
    if (!c.confirms) {
        EXPECT_EQ(fs::directory_iterator(user) == fs::directory_iterator(), before);
    }
    EXPECT_TRUE(plugin->importPath.empty());
    // Where no question came up, its scripted answer is still waiting and is dropped here.
    toolkit->clearScripts();
}

std::vector<CheckCase> checkCases() {
    // Returns a function that writes a good archive under the given name. The cases built with it
    // differ in name and language alone, so a refusal there is due to the extension. The pointer
    // is captured by value and refers to a literal, so it outlives this function.
    const auto sound = [](const char* name) {
        return [name](SettingsImport& f) {
            f.writeArchive(f.at(name), "Imported", {});
            return f.at(name);
        };
    };
    // The extension has to match exactly, case included: with PS, a.cfp passes and a.CFP does not.
    // A language without an extension of its own, here PCL5, takes a.zip, but the name must still
    // have a dot, so "archive" is refused.
    return {
        {"Sound", "PS", sound("a.cfp"), true, {}, "Imported"},
        {"SoundForPclXl", "PCLXL", sound("a.cfu"), true, {}, "Imported"},
        {"SoundForXps", "XPS", sound("a.cfv"), true, {}, "Imported"},
        {"AnyExtensionForAnotherLanguage", "PCL5", sound("a.zip"), true, {}, "Imported"},
        {"WrongExtensionForXps", "XPS", sound("a.cfp"), false, {kImportError}, "Mine"},
        {"UpperCaseExtension", "PS", sound("a.CFP"), false, {kImportError}, "Mine"},
        {"NoDotAtAll", "PCL5", sound("archive"), false, {kImportError}, "Mine"},
        {"WithoutTheSettingsFile", "PS",
         [](SettingsImport& f) {
             // A readable archive with the right extension, whose settings entry has a slightly
             // different name. It is refused because the exact name is looked for.
             zip_test::writeZip(f.at("a.cfp"), {{"conf_export.xml", "<properties/>"}, {"papers.hex", "00000000"}});
             return f.at("a.cfp");
         },
         false, {kImportError}, "Mine"},
        {"NotAnArchive", "PS",
         [](SettingsImport& f) {
             // The extension is right, so the refusal must come from looking into the file.
             f.put(f.scratch / "a.cfp", "just text");
             return f.at("a.cfp");
         },
         false, {kImportError}, "Mine"},
        {"Missing", "PS", [](SettingsImport& f) { return f.at("gone.cfp"); }, false, {kImportError}, "Mine"},
        {"Hostile", "PS",
         [](SettingsImport& f) {
             // The settings entry is there, so what gets the archive refused is the entry whose
             // path leads out of the folder. The whole archive is turned down, not that one entry,
             // and the question is never shown.
             zip_test::writeZip(f.at("a.cfp"), {{"zCconf_export.xml", "<properties/>"}, {"../evil.txt", "evil"}});
             return f.at("a.cfp");
         },
         false, {kImportError}, "Mine"},
        {"Cancelled", "PS", [](SettingsImport&) { return std::string(); }, false, {}, "Mine"},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, ImportChecks, ::testing::ValuesIn(checkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsImport, DecliningTheQuestionUnpacksNothing) {
    attachTab();
    // A sound archive with a paper in it, so anything done too early would show in the user folder
    // or on the printer.
    writeArchive(at("a.cfp"), "Imported", {{L"New", 120000, 180000}});
    importFrom(at("a.cfp"), false);
    EXPECT_TRUE(fs::is_empty(user));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(Quil::StandIn::printerForms(L"P1").empty());
}

TEST_F(SettingsImport, AFailureAfterTheQuestionIsReportedAndLeavesTheFolderWhole) {
    attachTab();
    set("NickName", "Mine");
    put(user / "zCtabpaper.xml", "mine");
    // A folder with something in it under the name of the archive's paper list, which the file
    // from the archive cannot replace. The checks before the question look at the archive and do
    // not notice it, so the failure comes during unpacking.
    fs::create_directories(user / "papers.hex" / "a folder in the way");
    writeArchive(at("a.cfp"), "Imported", {});
    importFrom(at("a.cfp"));
    EXPECT_EQ(messages(), (std::vector<std::wstring>{kUnexpected}));
    // The archive carries a file of this name with other content, so "mine" shows that it was left
    // alone or put back.
    EXPECT_EQ(Quil::File((user / "zCtabpaper.xml").string()).read(), "mine");
    EXPECT_FALSE(fs::exists(user / "zCconf_export.xml"));
    EXPECT_EQ(option("NickName"), "Mine");
}

struct Thrower : Quil::SignalTarget {
    void fail(ImportExportEventArg) { throw Quil::Exception("listener failed"); }
};

TEST_F(SettingsImport, AFailingListenerIsReportedAndNoSettingsAreLoaded) {
    attachTab();
    Thrower thrower;
    // Connected after the tab, so the tab's own listener has had its turn when this one throws.
    // The settings are loaded after all listeners, and so not at all here.
    host->settingsImported.connect(&thrower, &Thrower::fail);
    writeArchive(at("a.cfp"), "Imported", {});
    importFrom(at("a.cfp"));
    EXPECT_EQ(messages(), (std::vector<std::wstring>{kUnexpected}));
    // No nickname was set in this test, so it rules out the imported value and does not name
    // another.
    EXPECT_NE(option("NickName"), "Imported");
}

// A failure at any step after the question leaves the user where the import
// began: the user folder, the printer's papers and the settings as they were,
// and no "papers.hex" left to spoil the next import.
struct HalfCase {
    const char* name;
    std::string settingsFile;  // the archive's "zCconf_export.xml"
    std::string papers;        // the archive's "papers.hex"
    bool listenerFails;        // a listener after this tab's fails
};
CASE_PRINTS_ITS_NAME(HalfCase)

struct ImportHalfway : SettingsImport, ::testing::WithParamInterface<HalfCase> {};

TEST_P(ImportHalfway, LeavesEverythingAsItWas) {
    const HalfCase& c = GetParam();
    attachTab();
    set("NickName", "Mine");
    // In the case of the later listener, this tab has already handled the archive's papers when
    // the failure comes. Finding Kept alone afterwards means that the printer's forms were put
    // back too.
    Quil::StandIn::setPrinterForms(L"P1", {{L"Kept", 100000, 150000}});
    put(user / "zCtabpaper.xml", "mine");
    // Held by pointer so that it can be destroyed halfway: the second import below has to run
    // without a failing listener.
    auto thrower = std::make_unique<Thrower>();
    if (c.listenerFails) host->settingsImported.connect(thrower.get(), &Thrower::fail);
    // The entries cover both ways of undoing: zCtabpaper.xml replaces a file that must get its old
    // content back, while sub/new.txt brings a new file in a new folder, and both must go.
    zip_test::writeZip(at("a.cfp"), {{"zCconf_export.xml", c.settingsFile},
                                     {"zCtabpaper.xml", "<properties/>"},
                                     {"sub/new.txt", "new"},
                                     {"papers.hex", c.papers}});
    importFrom(at("a.cfp"));
    EXPECT_EQ(messages(), (std::vector<std::wstring>{kUnexpected}));
    EXPECT_EQ(option("NickName"), "Mine");
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"), (std::vector<PrinterForm>{{L"Kept", 100000, 150000}}));
    // Compares the whole tree, so a folder left empty, a remaining settings file or a forgotten
    // papers.hex would each fail.
    EXPECT_EQ(folderTree(user), (std::vector<std::string>{"zCtabpaper.xml"}));
    EXPECT_EQ(Quil::File((user / "zCtabpaper.xml").string()).read(), "mine");

    // A sound archive then imports at the first try.
    thrower.reset();
    // Forgets the first import's message, which the check for no messages below would otherwise
    // find again.
    toolkit->clearShown();
    writeArchive(at("b.cfp"), "Imported", {{L"New", 120000, 180000}});
    importFrom(at("b.cfp"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(option("NickName"), "Imported");
    EXPECT_FALSE(fs::exists(user / "papers.hex"));
}

std::vector<HalfCase> halfCases() {
    Quil::Properties settings;
    settings["NickName"] = "Imported";
    // Each case spoils one piece and keeps the other sound, so it is clear which step fails. The
    // listener case has both pieces sound and fails through the listener alone.
    const std::string sound = Quil::Services::writePropertiesXml(settings);
    // One form, New 120 x 180 mm.
    const std::string onePaper = "00000001" "4E006500770000000001D4C00002BF20";
    // The first text ends inside the count itself. The next two give a complete count with no
    // records behind it: FFFFFFFF is -1 and 80000000 the lowest value when read as signed 32 bits,
    // and both are huge when read as unsigned. None of them may be taken for an empty list.
    return {
        {"PapersCutShort", sound, "0000", false},
        {"PapersCountAllOnes", sound, "FFFFFFFF", false},
        {"PapersCountHighBitOnly", sound, "80000000", false},
        {"SettingsFileDamaged", "<properties><entry", onePaper, false},
        {"SettingsFileNotSettings", "just text", onePaper, false},
        {"ALaterListenerFails", sound, onePaper, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Steps, ImportHalfway, ::testing::ValuesIn(halfCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// "papers.hex" names the paper list, a file: an archive that makes it a
// folder (entries under it) is damaged and refused before anything moves in,
// for a folder of that name would stay and spoil every later import.
struct PapersFolderCase {
    const char* name;
    // Added behind the settings entry, so the archive passes the checks before the question. The
    // refusal therefore comes with the message for unexpected errors, not with the import error.
    std::vector<zip_test::ZipEntry> entries;  // besides a sound settings file
};
CASE_PRINTS_ITS_NAME(PapersFolderCase)

struct PapersAsAFolder : SettingsImport, ::testing::WithParamInterface<PapersFolderCase> {};

TEST_P(PapersAsAFolder, IsRefusedAndLeavesTheFolderAsItWas) {
    attachTab();
    set("NickName", "Mine");
    put(user / "zCtabpaper.xml", "mine");
    Quil::Properties settings;
    settings["NickName"] = "Imported";
    std::vector<zip_test::ZipEntry> entries = {{"zCconf_export.xml", Quil::Services::writePropertiesXml(settings)}};
    entries.insert(entries.end(), GetParam().entries.begin(), GetParam().entries.end());
    zip_test::writeZip(at("a.cfp"), entries);
    importFrom(at("a.cfp"));
    EXPECT_EQ(messages(), (std::vector<std::wstring>{kUnexpected}));
    EXPECT_EQ(option("NickName"), "Mine");
    // Neither the settings file, which comes first in the archive, nor a folder named papers.hex
    // may be left. The import of b.cfp below then proves that the name is free again.
    EXPECT_EQ(folderTree(user), (std::vector<std::string>{"zCtabpaper.xml"}));

    toolkit->clearShown();
    writeArchive(at("b.cfp"), "Imported", {{L"New", 120000, 180000}});
    importFrom(at("b.cfp"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(option("NickName"), "Imported");
}

// A folder can appear in an archive in two ways: through its own entry, whose name ends in a
// slash, or merely through the path of something below it. The first case has no entry for any
// folder, so looking for such entries alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Entries, PapersAsAFolder,
    ::testing::Values(PapersFolderCase{"AFileUnderIt", {{"papers.hex/inside.txt", "x"}}},
                      PapersFolderCase{"AFolderUnderIt", {{"papers.hex/rpt/", "", 040755}}},
                      PapersFolderCase{"ItselfAFolder", {{"papers.hex/", "", 040755}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsImport, ImportedPapersMeetTheModelsLimits) {
    attachTab();
    // One paper is usable. The others have negative or zero sizes, no name, or a name made of the
    // single character FFFF.
    writeArchive(at("a.cfp"), "Imported",
                 {{L"Neg", -1, std::numeric_limits<std::int32_t>::min()},
                  {L"Zero", 0, 0},
                  {L"", 120000, 180000},
                  {L"\xFFFF", 120000, 180000},
                  {L"Good", 120000, 180000}});
    importFrom(at("a.cfp"));
    // Papers outside the limits are skipped without a message and do not stop the import, unlike a
    // list that is cut short or miscounted.
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"), (std::vector<PrinterForm>{{L"Good", 120000, 180000}}));
}

// The listeners run in order: this tab's first, so that the Basic tab's
// rebuild sees the imported papers; the settings load after all of them.
TEST_F(SettingsImport, TheBasicTabRebuildsFromThePapersAlreadyImported) {
    host->getConfig()["UIMode"] = "DocProp";
    // The two tabs are attached by hand and not through attachTab, because both must be in the
    // window before it is reported as loaded. The Basic tab goes in first, and its list must still
    // show the imported paper at the end.
    SmartPtr<UIPlugin> basic(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr));
    basic->AttachGUI(gui);
    plugin = make();
    plugin->AttachGUI(gui);
    gui->notifyLoaded();
    gui->show();

    // Notes what can be seen at the moment of the signal. Checks made after the click could not
    // tell whether the papers or the settings came first.
    struct Recorder : Quil::SignalTarget {
        SettingsImport* f;
        std::vector<std::string> seen;
        void record(ImportExportEventArg) {
            seen.push_back(std::to_string(Quil::StandIn::printerForms(L"P1").size()) + " forms, NickName " +
                           f->option("NickName"));
        }
    } last;
    // A local struct has no access to the test's own object, so it is handed over; it must be set
    // before the signal is raised.
    last.f = this;
    // Connected after both tabs, so it sees the state they leave behind.
    host->settingsImported.connect(&last, &Recorder::record);

    writeArchive(at("a.cfp"), "Imported", {{L"Imported A", 120000, 180000}});
    importFrom(at("a.cfp"));
    // One form is on the printer already, while the nickname is not yet the imported one. The
    // single line also shows that the signal was raised once.
    EXPECT_EQ(last.seen, (Lines{"1 forms, NickName ????"}));
    SmartPtr<XUL::ComboBox> original(gui->findControl(L"OriginalPaperSize"));
    ASSERT_TRUE(original);
    SmartPtr<XUL::DefaultListData> items(original->getData());
    ASSERT_TRUE(items);
    // indexOf gives the largest size_t value for a key that is not in the list. The key is "OPS_"
    // followed by the paper's name.
    EXPECT_NE(items->indexOf(L"OPS_Imported A"), static_cast<std::size_t>(-1));
    EXPECT_EQ(option("NickName"), "Imported");
}

// The printer's custom papers after an import.
struct FormsCase {
    const char* name;
    bool listBefore;  // the tab already has a list (from the custom paper button)
    // Compared in this order, not as a set.
    std::vector<PrinterForm> after;
};
CASE_PRINTS_ITS_NAME(FormsCase)

struct ImportedForms : SettingsImport, ::testing::WithParamInterface<FormsCase> {};

TEST_P(ImportedForms, AreAddedOrUpdated) {
    attachTab();
    Quil::StandIn::setPrinterForms(L"P1", {{L"Kept", 100000, 150000}, {L"Same", 100000, 150000}});
    if (GetParam().listBefore) {
        // The answer has to be scripted before the click that opens the dialog. Cancelling is
        // enough: the tab has its list from then on, without any change to the papers.
        toolkit->scriptDialog(L"chrome://base/content/dlg_custompapersize.xul", XUL::DialogScript::Cancel);
        XUL::UserAgent(gui).click(L"but_CusPapSiz");
    }
    writeArchive(at("a.cfp"), "Imported", {{L"Same", 110000, 160000}, {L"New", 120000, 180000}});
    importFrom(at("a.cfp"));
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"), GetParam().after);
    // The number of removals is four in both cases, so it does not depend on whether the tab had a
    // list.
    EXPECT_EQ(Quil::StandIn::callLines("PrinterValue.remove").size(), 4u);
}

// Same takes the imported size of 110000 x 160000 in both cases, and New is added. They differ in
// Kept, which the archive lacks: with no list in the tab it stays on the printer, but once the
// button has made a list, the import removes it.
INSTANTIATE_TEST_SUITE_P(
    Lists, ImportedForms,
    ::testing::Values(FormsCase{"NoListYet", false,
                                {{L"Kept", 100000, 150000}, {L"Same", 110000, 160000}, {L"New", 120000, 180000}}},
                      FormsCase{"ListOfTheButton", true, {{L"Same", 110000, 160000}, {L"New", 120000, 180000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// papers.hex as it may come: missing, short, damaged or long.
struct PapersCase {
    const char* name;
    // A function, because making the text needs the toolkit of the running test.
    std::function<std::string(SmartPtr<XUL::Toolkit>)> text;  // absent when empty
    std::vector<std::wstring> messages;
    // The number of forms on the printer afterwards: 1 means Kept alone, 2 means Kept and the
    // imported New.
    std::size_t forms;
};
CASE_PRINTS_ITS_NAME(PapersCase)

struct ImportedPapers : SettingsImport, ::testing::WithParamInterface<PapersCase> {};

TEST_P(ImportedPapers, AreReadNoFurtherThanTheFile) {
    attachTab();
    Quil::StandIn::setPrinterForms(L"P1", {{L"Kept", 100000, 150000}});
    Quil::Properties settings;
    settings["NickName"] = "Imported";
    std::vector<zip_test::ZipEntry> entries = {{"zCconf_export.xml", Quil::Services::writePropertiesXml(settings)}};
    const std::string text = GetParam().text(toolkit);
    // Without text the entry is left out of the archive altogether, which is a different thing
    // from an empty papers.hex.
    if (!text.empty()) entries.push_back({"papers.hex", text});
    zip_test::writeZip(at("a.cfp"), entries);
    importFrom(at("a.cfp"));
    EXPECT_EQ(messages(), GetParam().messages);
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1").size(), GetParam().forms);
}

// A missing list is no error and leaves the printer alone, while a damaged one fails the import.
// In CountBeyondTheRecords the count says 255, but just eight digits follow. In the last case, the
// digits after the counted record are ignored, however many there are.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportedPapers,
    ::testing::Values(
        PapersCase{"Missing", [](SmartPtr<XUL::Toolkit>) { return std::string(); }, {}, 1},
        PapersCase{"Sound", [](SmartPtr<XUL::Toolkit> t) { return papersHex(t, {{L"New", 120000, 180000}}); }, {}, 2},
        PapersCase{"EndsInsideARecord",
                   [](SmartPtr<XUL::Toolkit> t) {
                       const std::string whole = papersHex(t, {{L"A", 120000, 180000}, {L"B", 120000, 180000}});
                       // Two records of 24 digits after the 8 of the count make 56, and 50 are
                       // left, so the cut falls in the last size of B. A is complete, yet it must
                       // not reach the printer: the list is taken as a whole or not at all.
                       return whole.substr(0, whole.size() - 6);
                   },
                   {kUnexpected}, 1},
        PapersCase{"CountBeyondTheRecords", [](SmartPtr<XUL::Toolkit>) { return std::string("000000FF41000000"); },
                   {kUnexpected}, 1},
        PapersCase{"LongerThanAnyExport",
                   [](SmartPtr<XUL::Toolkit> t) {
                       // The reader stops at 8192 bytes; the one record is whole.
                       return papersHex(t, {{L"New", 120000, 180000}}) + std::string(10000, '0');
                   },
                   {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
