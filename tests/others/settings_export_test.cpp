// Settings export: the file dialog, the overwrite question, what goes into
// the archive and what stays out, and the settings store before and after,
// also when a step fails.
#include <functional>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/services/coders.h"
#include "quil/services/printer.h"
#include "settings_archive_fixture.h"
#include "support/test_cases.h"

namespace {

using namespace others_test;
namespace fs = std::filesystem;

// Attaches the tab during set-up, so these tests can export at once. ExportDialog and
// FailingExport derive from the base fixture instead and attach it in the test body; ExportDialog
// has to put another model in place first.
struct SettingsExport : SettingsArchiveFixture {
    void SetUp() override {
        SettingsArchiveFixture::SetUp();
        attachTab();
    }
    // Reads the settings file out of the archive itself, so the checks see what was written there
    // and not what the model holds now.
    Quil::Properties settingsIn(const std::string& archive) {
        return Quil::Services::readPropertiesXml(fileOf(archive, "zCconf_export.xml"));
    }
};

TEST_F(SettingsExport, TheArchiveHoldsTheUserFolderLessTheMachinesFiles) {
    // Each of these must be missing from the list below. The two Cache entries lie at different
    // depths, which shows that the whole tree under Cache stays out and not just its top level.
    for (const char* name : {"zCfhsp.xml", "job_tmp.xml", "plugins.txt", "locale.txt", "printCapsDocument.xml",
                             "zctsnmp.ini", "Cache/pages.bin", "Cache/deep/more.bin"})
        put(user / name, "machine");
    put(user / "zCtabpaper.xml", "<properties/>");
    put(user / "notes/readme.txt", "kept");

    exportTo(at("out.cfp"));
    // The comparison is exact, so one entry too many fails as surely as one too few. The papers
    // and the settings file were not put there by the test: the export writes them into the user
    // folder first and packs them from there.
    EXPECT_EQ(entriesOf(at("out.cfp")), (Lines{"notes/", "notes/readme.txt", "papers.hex", "zCconf_export.xml",
                                              "zCtabpaper.xml"}));
    // The files written for the archive are gone again; the others stay.
    EXPECT_FALSE(fs::exists(user / "zCconf_export.xml"));
    EXPECT_FALSE(fs::exists(user / "papers.hex"));
    EXPECT_TRUE(fs::exists(user / "locale.txt"));
    EXPECT_TRUE(fs::exists(user / "Cache/pages.bin"));
    // A successful export tells the user nothing; a message here would mean that a step had
    // failed.
    EXPECT_TRUE(messages().empty());
}

TEST_F(SettingsExport, TheSettingsFileLacksImageQualityAndSecrets) {
    set("Resolution", "_1200dpi");
    set("PrivatePrintPassword", Quil::EncodePassword("1234"));
    set("dKeeperBoxPassword", "box");
    set("DepartmentCode", "4711");
    set("DepartmentCodeEx", Quil::EncodePassword("4711"));
    set("NickName", "Alice");
    model().GetSettings()["Halftone"] = "Detail";
    // Taken after the last change, so the comparison at the end covers every entry set above,
    // secrets included.
    const std::string before = storeText();

    exportTo(at("out.cfp"));
    const Quil::Properties exported = settingsIn(at("out.cfp"));
    for (const char* key : {"Resolution", "Halftone", "ImageQualityType", "PrivatePrintPassword", "dKeeperBoxPassword",
                            "DepartmentCode", "DepartmentCodeEx"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(exported.exists(key));
    }
    // An ASSERT, because the next line dereferences what find returns. The entry also shows that
    // the missing keys above are not due to an empty settings file.
    ASSERT_TRUE(exported.exists("NickName"));
    EXPECT_EQ(exported.find("NickName")->text(), "Alice");
    EXPECT_TRUE(exported.exists("PrintPaperSize"));
    // The model holds all of them again, unchanged.
    EXPECT_EQ(storeText(), before);
    // The entries are taken out of the live model for the export and put back, so both the content
    // and the lock have to be as they were.
    EXPECT_FALSE(model().GetSettings().isLocked());
}

TEST_F(SettingsExport, OtherSettingsFilesOfTheUserGoWithoutTheirSecrets) {
    Quil::Properties profile;
    profile["NickName"] = "Bob";
    profile["PrivatePrintPassword"] = "secret";
    profile["DepartmentCodeEx"] = Quil::EncodePassword("99");
    put(user / "zCmine.xml", Quil::Services::writePropertiesXml(profile));
    // Not a settings file, although its text contains the name of a secret. It has to travel byte
    // for byte: entries are removed from files that hold settings, not wherever the word occurs.
    put(user / "other.xml", "<not-settings>PrivatePrintPassword</not-settings>");

    exportTo(at("out.cfp"));
    const Quil::Properties carried = Quil::Services::readPropertiesXml(fileOf(at("out.cfp"), "zCmine.xml"));
    EXPECT_FALSE(carried.exists("PrivatePrintPassword"));
    EXPECT_FALSE(carried.exists("DepartmentCodeEx"));
    EXPECT_EQ(carried.find("NickName")->text(), "Bob");
    EXPECT_EQ(fileOf(at("out.cfp"), "other.xml"), "<not-settings>PrivatePrintPassword</not-settings>");
    // The user's own file keeps them.
    EXPECT_TRUE(Quil::Services::readPropertiesXml(Quil::File((user / "zCmine.xml").string()).read())
                    .exists("PrivatePrintPassword"));
}

TEST_F(SettingsExport, WithoutAListYetThePapersComeFromThePrinterWithinTheLimits) {
    // Sizes are in thousandths of a millimetre. Label A is 100 x 148 mm and passes; the other is
    // 306 mm wide, beyond the limit, and must not reach the archive.
    Quil::StandIn::setPrinterForms(L"P1", {{L"Label A", 100000, 148000}, {L"Too wide", 306000, 200000}});
    exportTo(at("out.cfp"));
    // With no list yet, the export makes the tab's list itself and leaves it in place.
    // CancellingOrDecliningTouchesNothing relies on the opposite: no list as long as nothing was
    // exported.
    ASSERT_TRUE(plugin->formsList);
    const std::string hex = fileOf(at("out.cfp"), "papers.hex");
    // Starts empty and is filled from the archive's text alone, so a row found here must have been
    // exported.
    FormsListData read(toolkit, {});
    read.FromHex(hex.data(), hex.size());
    // Must stop the test on failure, since the next line takes the first row.
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].name, L"Label A");
}

// A folder beside the user folder whose name begins with the user folder's
// is not inside it: the user's file of the same relative name stays in.
TEST_F(SettingsExport, AnArchiveBesideTheUserFolderTakesEveryUserFile) {
    // The names are chosen to collide. Cutting the text "user" off the front of
    // "user-copies/out.cfp" leaves "-copies/out.cfp", the relative name of this very file. An
    // export that compared paths as plain text would take it for the archive being written and
    // leave it out.
    put(user / "-copies/out.cfp", "kept");
    fs::create_directories(at("user-copies"));
    exportTo(at("user-copies/out.cfp"));
    EXPECT_EQ(entriesOf(at("user-copies/out.cfp")),
              (Lines{"-copies/", "-copies/out.cfp", "papers.hex", "zCconf_export.xml"}));
}

TEST_F(SettingsExport, AnArchiveChosenInsideTheUserFolderDoesNotHoldItself) {
    exportTo((user / "mine.cfp").string());
    exportTo((user / "mine.cfp").string());  // overwriting: no question scripted means declined
    // The third export is the telling one: mine.cfp now exists inside the folder being packed, and
    // the accepted question lets the export go through to replace it.
    toolkit->scriptDialog(kOverwritePage, XUL::DialogScript::Accept);
    exportTo((user / "mine.cfp").string());
    EXPECT_EQ(entriesOf((user / "mine.cfp").string()), (Lines{"papers.hex", "zCconf_export.xml"}));
}

// One output language and the file filter the save dialog must offer for it.
struct DialogCase {
    const char* name;
    const char* pdl;
    const wchar_t* filter;
};
CASE_PRINTS_ITS_NAME(DialogCase)

struct ExportDialog : SettingsArchiveFixture, ::testing::WithParamInterface<DialogCase> {};

TEST_P(ExportDialog, FilterFollowsTheOutputLanguage) {
    // Swaps the value inside the default model's text; for the PS case the new text equals the
    // old. This comes before attachTab, so the tab is attached to the changed model.
    useModel(defaultModelWith({{"name=\"OutputPDL\" value=\"PS\"", std::string("name=\"OutputPDL\" value=\"") +
                                                                        GetParam().pdl + "\""}}));
    attachTab();
    exportTo(at("out.any"));
    // Stops here when no dialog was shown, because front() on an empty list is undefined.
    ASSERT_FALSE(toolkit->getShown().empty());
    const XUL::ShownRecord& r = toolkit->getShown().front();
    EXPECT_EQ(r.kind, XUL::ShownRecord::SaveDialog);
    EXPECT_EQ(r.title, L"Export settings");
    EXPECT_EQ(r.filter, GetParam().filter);
    // The name out.any matches none of the filters, yet the archive is found under exactly that
    // name: the filter guides the dialog and does not change the path chosen.
    EXPECT_EQ(entriesOf(at("out.any")), (Lines{"papers.hex", "zCconf_export.xml"}));
}

INSTANTIATE_TEST_SUITE_P(OutputLanguages, ExportDialog,
                         ::testing::Values(DialogCase{"PS", "PS", L"(*.cfp),*.cfp"},
                                           DialogCase{"PCLXL", "PCLXL", L"(*.cfu),*.cfu"},
                                           DialogCase{"XPS", "XPS", L"(*.cfv),*.cfv"},
                                           DialogCase{"Other", "PCL5", L""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blocks share one fixture and depend on their order. The first two expect no paper list,
// which the accepted export at the end would create, and the last one overwrites the old.cfp that
// the second put there.
TEST_F(SettingsExport, CancellingOrDecliningTouchesNothing) {
    {
        SCOPED_TRACE("the save dialog cancelled");
        // An empty path stands for a cancelled dialog.
        exportTo("");
        EXPECT_FALSE(plugin->formsList);
        EXPECT_TRUE(fs::is_empty(user));
    }
    {
        SCOPED_TRACE("the overwrite question declined");
        put(scratch / "old.cfp", "old");
        toolkit->scriptDialog(kOverwritePage, XUL::DialogScript::Cancel);
        exportTo(at("old.cfp"));
        EXPECT_EQ(Quil::File(at("old.cfp")).read(), "old");
        EXPECT_FALSE(plugin->formsList);
        EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kOverwritePage) + L" cancelled"}));
    }
    {
        SCOPED_TRACE("the overwrite question accepted");
        toolkit->scriptDialog(kOverwritePage, XUL::DialogScript::Accept);
        exportTo(at("old.cfp"));
        EXPECT_EQ(entriesOf(at("old.cfp")), (Lines{"papers.hex", "zCconf_export.xml"}));
    }
    EXPECT_TRUE(messages().empty());
}

// A step that fails between taking the entries out and putting them back.
struct FailingStep {
    const char* name;
    // Called when old.cfp and the answer to the question are already in place, so a step can also
    // replace the chosen file, as AnEmptyFolderChosen does.
    std::function<void(SettingsArchiveFixture&)> arrange;
};
CASE_PRINTS_ITS_NAME(FailingStep)

struct FailingExport : SettingsArchiveFixture, ::testing::WithParamInterface<FailingStep> {};

// A listener that throws while the export is under way, when the entries are already out of the
// model.
struct Thrower : Quil::SignalTarget {
    void fail(ImportExportEventArg) { throw Quil::Exception("listener failed"); }
};

// What the chosen place holds: a file's bytes, or that it is a folder.
std::string placeOf(const fs::path& p) {
    // Folders are tested for first, as they cannot be read like a file. The count makes a change
    // inside visible: an empty folder gives "a folder of 0", and anything left in it gives another
    // text.
    if (fs::is_directory(p)) return "a folder of " + std::to_string(std::distance(fs::directory_iterator(p), {}));
    return fs::exists(p) ? "file " + Quil::File(p.string()).read() : "nothing";
}

TEST_P(FailingExport, IsReportedWithTheStoreAndThePlaceAsTheyWere) {
    attachTab();
    set("Resolution", "_1200dpi");
    set("PrivatePrintPassword", "1234");
    const std::string before = storeText();
    put(scratch / "old.cfp", "old");
    toolkit->scriptDialog(kOverwritePage, XUL::DialogScript::Accept);
    GetParam().arrange(*this);
    // Taken after the step was arranged, since that may have changed the place. It is "file old"
    // in five cases and "a folder of 0" in the last.
    const std::string place = placeOf(scratch / "old.cfp");

    exportTo(at("old.cfp"));
    EXPECT_EQ(messages(), (std::vector<std::wstring>{L"An unexpected error has occurred. | Unexpected Error"}));
    // The archive it was to replace, or the folder chosen, is still there.
    EXPECT_EQ(placeOf(scratch / "old.cfp"), place);
    EXPECT_EQ(storeText(), before);
    EXPECT_FALSE(model().GetSettings().isLocked());
    // Asks for a regular file and not for mere existence, because two of the steps put a folder
    // under one of these names, and that folder may remain.
    EXPECT_FALSE(fs::is_regular_file(user / "zCconf_export.xml"));
    EXPECT_FALSE(fs::is_regular_file(user / "papers.hex"));
    // Nothing half written is left beside the place.
    for (const auto& e : fs::directory_iterator(scratch))
        EXPECT_NE(e.path().filename().string().rfind(".old.cfp", 0), 0u) << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingExport,
    ::testing::Values(FailingStep{"Listener",
                                  [](SettingsArchiveFixture& f) {
                                      // Static, because the lambda returns before the export
                                      // starts; a local object would be gone by the time the
                                      // signal is raised.
                                      static Thrower thrower;
                                      f.host->settingsExporting.connect(&thrower, &Thrower::fail);
                                  }},
                      FailingStep{"PapersFileIsAFolder",
                                  [](SettingsArchiveFixture& f) { f.put(f.user / "papers.hex" / "in-the-way", ""); }},
                      FailingStep{"SettingsFileIsAFolder",
                                  [](SettingsArchiveFixture& f) { fs::create_directories(f.user / "zCconf_export.xml"); }},
                      FailingStep{"PapersDoNotFitTheirFile",
                                  [](SettingsArchiveFixture&) {
                                      // 59 names of 30 characters make more than 8191.
                                      std::vector<Quil::StandIn::PrinterForm> forms;
                                      // Counting from 10 keeps every number at two digits, so each
                                      // name has 28 + 2 = 30 characters and all differ. The text
                                      // takes 8 digits for the count and 140 per form: 8 + 59 x
                                      // 140 = 8268. With 58 forms it would be 8128 and still fit.
                                      for (int i = 0; i < 59; ++i)
                                          forms.push_back({std::wstring(28, L'n') + std::to_wstring(10 + i), 100000,
                                                           150000});
                                      Quil::StandIn::setPrinterForms(L"P1", forms);
                                  }},
                      FailingStep{"AFileTooLargeToRead",
                                  [](SettingsArchiveFixture& f) {
                                      std::ofstream big(f.user / "big.bin", std::ios::binary);
                                      // Moves to the limit without writing, so the single byte
                                      // after it makes the file one byte larger than the limit at
                                      // little cost.
                                      big.seekp(static_cast<std::streamoff>(Quil::File::kReadLimit));
                                      big << 'x';
                                  }},
                      FailingStep{"AnEmptyFolderChosen",
                                  [](SettingsArchiveFixture& f) {
                                      // The test has already put a file there, and a folder cannot
                                      // be created under a name that a file holds.
                                      fs::remove(f.scratch / "old.cfp");
                                      fs::create_directories(f.scratch / "old.cfp");
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
