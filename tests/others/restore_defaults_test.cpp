// Restoring all defaults from the Others tab, with the Finishing tab in the
// same document: the confirmation, every step's transition in order, the
// customisation and default profile, and the Finishing tab's part after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finishing/finishing_plugin.h"
#include "others_fixture.h"
#include "quil/services/printer.h"

namespace others_test {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const wchar_t kConfirmPage[] = L"chrome://base/content/dlg_confirmRestoreAllDefaults.xul";

struct RestoreAll : OthersFixture {
    SmartPtr<XUL::FinishingPlugin> finishing;
    fs::path driverDir;

    void SetUp() override {
        OthersFixture::SetUp();
        Quil::StandIn::setUserName(L"alice");
        static int serial = 0;
        driverDir = fs::temp_directory_path() /
                    ("restore_defaults_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(driverDir);
        fs::create_directories(driverDir);
        host->getConfig()["quillnest.driver.path"] = driverDir.string();
        host->getConfig()["quillnest.driver.prefix"] = "zC";
    }
    void TearDown() override {
        finishing = nullptr;
        OthersFixture::TearDown();
        fs::remove_all(driverDir);
    }
    // Both tabs in one document: the Finishing tab connects to the Others
    // tab's restore button once it is loaded.
    void attachTabs() {
        host->getConfig()["UIMode"] = "DocProp";
        gui->addOverlay(L"chrome://base/content/main.xul");
        plugin = make();
        finishing = SmartPtr<XUL::FinishingPlugin>(
            SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "finishing", nullptr, nullptr)));
        plugin->AttachGUI(gui);
        finishing->AttachGUI(gui);
        gui->notifyLoaded();
        gui->show();
    }
    void store(const std::string& feature, const std::string& value) { model().GetSettings()[feature] = value; }
    void writeProfile(const fs::path& path, const std::string& entries) {
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<properties>" << entries << "</properties>\n";
    }
    std::string duplexEntry(const char* value) {
        return std::string("<property key=\"_2SidePrinting\" value=\"") + value + "\"/>";
    }
    void answer(bool accept) { script(kConfirmPage, {}, accept); }
    void clickRestore() { XUL::UserAgent(gui).click(L"but_ResAllDef"); }
    // The transitions since the log was cleared: "restore *" for a reset of
    // every feature, "restore F" for one feature's, else the pairs.
    std::vector<std::string> steps() {
        std::vector<std::string> out;
        const std::size_t all = model().features().size();
        for (const auto& r : host->transitionLog()) {
            // The Finishing tab follows every two-sided change with the
            // explicit choice (its own tests cover it); the steps are the
            // restore's.
            if (r.posted && r.pairs.size() == 1 && r.pairs.front().first == "_Explicit2SidePrinting") continue;
            if (r.pairs.size() == all) {
                out.push_back("restore *");
                continue;
            }
            std::string s;
            for (const auto& [feature, value] : r.pairs) s += (s.empty() ? "" : " ") + feature + "=" + value.text();
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(RestoreAll, DeclinedNothingChangesAndTheFinishingTabDoesNotRun) {
    attachTabs();
    set("PaperSize", "A3");
    finishing->posterSize = "_4x4";
    host->clearTransitionLog();
    answer(false);
    clickRestore();
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(option("PaperSize"), "A3");
    EXPECT_EQ(finishing->posterSize, "_4x4");
    EXPECT_FALSE(configFlag("defprofile.modified.duplex"));
    EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kConfirmPage) + L" cancelled"}));
}

TEST_F(RestoreAll, AcceptedEveryStepAppliesOnItsOwnThenTheFinishingTab) {
    attachTabs();
    set("PaperSize", "A3");
    set("NickName", "????");
    finishing->posterSize = "_4x4";
    host->clearTransitionLog();
    answer(true);
    clickRestore();
    // The default model: EUR, "Duplex" mode, customised SNMP, no nickname
    // chosen, no default profile; the Finishing tab's "DefaultDuplexing" 1.
    EXPECT_EQ(steps(), (std::vector<std::string>{
                           "restore *",
                           "DisplayingDriverUI=True",
                           "_2SidePrinting=LongEdge",
                           "SNMPCommunityName=public",
                           "JobSNMPCommunication=SNMPCommunication ExplicitXMLJobSNMPCommunication=",
                           "NickName=alice",
                           "_2SidePrinting=LongEdge",
                       }));
    EXPECT_EQ(option("PaperSize"), "A4");
    EXPECT_EQ(finishing->posterSize, "_2x2");
    EXPECT_FALSE(plugin->restoreConfirmed);
    EXPECT_FALSE(host->GetMessageArea()->isVisible());
}

// Each case: a fresh host, both tabs, the restore accepted.
struct StepCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;  // model values before the restore
    std::vector<std::pair<std::string, std::string>> config;  // host configuration
    bool device;
    std::vector<std::string> expected;  // the steps after "restore *" and before the Finishing tab's
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

struct RestoreSteps : RestoreAll, ::testing::WithParamInterface<StepCase> {};

TEST_P(RestoreSteps, AppliesTheStepsInOrder) {
    const StepCase& c = GetParam();
    attachTabs();
    // Description options are not reset by the restore: set them directly.
    for (const auto& [f, v] : c.stored) store(f, v);
    for (const auto& [k, v] : c.config) host->getConfig()[k] = v;
    if (c.device) addDevice();
    // The Finishing tab's own part stays out of these cases.
    store("DefaultDuplexing", "3");
    host->clearTransitionLog();
    answer(true);
    clickRestore();
    std::vector<std::string> expected{"restore *"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(steps(), expected);
}

const char* const kSnmp = "JobSNMPCommunication=SNMPCommunication ExplicitXMLJobSNMPCommunication=";

INSTANTIATE_TEST_SUITE_P(
    Steps, RestoreSteps,
    ::testing::Values(
        StepCase{"private_restriction_wins_over_hold",
                 {{"PrivatePrintRestriction", "True"}, {"HoldPrintRestriction", "True"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True PrintJob=Private", "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"hold_restriction",
                 {{"HoldPrintRestriction", "True"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True PrintJob=Hold", "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"pdc_modified_skips_papers_and_duplex",
                 {{"ShipmentCulture", "USA"}, {"XMLCustomisation", "false"}},
                 {{"quillnest.pdc.modified", "True"}},
                 false,
                 {"DisplayingDriverUI=True", "SNMPCommunityName=public"}},
        StepCase{"usa_papers",
                 {{"ShipmentCulture", "USA"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True", "OriginalPaperSize=Letter PaperType=Plain InserterUnitPaperSize=Letter",
                  "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"culture_compared_exactly",
                 {{"ShipmentCulture", "usa"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True", "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"simplex_mode",
                 {{"DefaultDuplexMode", "Simplex"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True", "_2SidePrinting=None", "SNMPCommunityName=public"}},
        StepCase{"region_invalid_with_a_device",
                 {{"DefaultDuplexMode", "Region"}, {"MFPRegion", "invalid"}, {"XMLCustomisation", "false"}},
                 {},
                 true,
                 {"DisplayingDriverUI=True", "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"other_region_without_a_device",
                 {{"DefaultDuplexMode", "Region"}, {"MFPRegion", "america"}, {"XMLCustomisation", "false"}},
                 {},
                 false,
                 {"DisplayingDriverUI=True", "_2SidePrinting=LongEdge", "SNMPCommunityName=public"}},
        StepCase{"other_region_with_a_device_is_one_sided",
                 {{"DefaultDuplexMode", "Region"}, {"MFPRegion", "america"}, {"XMLCustomisation", "false"}},
                 {},
                 true,
                 {"DisplayingDriverUI=True", "_2SidePrinting=None", "SNMPCommunityName=public"}},
        // The reset announces "????" and the tab gives the default nickname
        // at once; the restore's own nickname step then finds one chosen.
        StepCase{"a_nickname_chosen_before_is_reset_too",
                 {{"NickName", "Bob"}},
                 {},
                 false,
                 {"NickName=alice", "DisplayingDriverUI=True", "_2SidePrinting=LongEdge", "SNMPCommunityName=public",
                  kSnmp}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreAll, CustomisationWithoutSnmpSupportTurnsTheJobsSnmpOff) {
    useModel(defaultModelWith({{"<entry name=\"SNMPSupported\" value=\"True\"/>",
                                "<entry name=\"SNMPSupported\" value=\"False\"/>"}}));
    attachTabs();
    answer(true);
    clickRestore();
    EXPECT_EQ(option("JobSNMPCommunication"), "None");
    EXPECT_EQ(option("ExplicitXMLJobSNMPCommunication"), "");
}

TEST_F(RestoreAll, CustomisationWithoutSnmpEntriesAppliesNeither) {
    useModel(defaultModelWith({{"<entry name=\"SNMPSupported\" value=\"True\"/>", ""},
                               {"<entry name=\"SNMPCommunityName\" value=\"public\"/>", ""}}));
    attachTabs();
    store("DefaultDuplexing", "3");
    host->clearTransitionLog();
    answer(true);
    clickRestore();
    EXPECT_EQ(steps(), (std::vector<std::string>{"restore *", "DisplayingDriverUI=True", "_2SidePrinting=LongEdge",
                                                 "NickName=alice"}));
}

TEST_F(RestoreAll, TheNicknameIsThePrintersAliasWhenItHasOne) {
    attachTabs();
    Quil::PrinterValue(Quil::PrinterKey("P1"), "ALIAS").setString(L"Front desk");
    answer(true);
    clickRestore();
    EXPECT_EQ(option("NickName"), "Front desk");
    SmartPtr<XUL::TextBox> box(gui->findControl(L"ePTKWJobAuthentication_NickName"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getValue(), L"Front desk");
}

// The default profile: only its "_2SidePrinting" is applied, and then the
// Finishing tab leaves the choice to it.
struct ProfileCase {
    const char* name;
    bool registryPath;                  // "Profile_Path" set
    bool registryFileExists;            // the file it names is there
    std::optional<std::string> driverFile;  // the driver's zCdefpr.xml entries; none: no file
    std::optional<std::string> registryFile;
    std::optional<std::string> applied;     // the profile's duplex; none: nothing from a profile
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

struct DefaultProfile : RestoreAll, ::testing::WithParamInterface<ProfileCase> {};

TEST_P(DefaultProfile, AppliesItsDuplexEntryOnly) {
    const ProfileCase& c = GetParam();
    attachTabs();
    store("DefaultDuplexMode", "Simplex");
    if (c.driverFile) writeProfile(driverDir / "zCdefpr.xml", *c.driverFile);
    const fs::path named = driverDir / "named profile.xml";
    if (c.registryPath) {
        Quil::PrinterValue(Quil::PrinterKey("P1"), "Profile_Path").setString(named.string());
        if (c.registryFileExists) writeProfile(named, c.registryFile.value_or(""));
    }
    host->clearTransitionLog();
    answer(true);
    clickRestore();
    const std::vector<std::string> all = steps();
    std::vector<std::string> duplex;
    for (const auto& s : all)
        if (s.rfind("_2SidePrinting=", 0) == 0) duplex.push_back(s);
    if (c.applied) {
        // The restore's own one-sided step, the profile's, and no Finishing step.
        EXPECT_EQ(duplex, (std::vector<std::string>{"_2SidePrinting=None", "_2SidePrinting=" + *c.applied}));
        EXPECT_TRUE(configFlag("defprofile.modified.duplex"));
    } else {
        // The restore's step, then the Finishing tab's customised default.
        EXPECT_EQ(duplex, (std::vector<std::string>{"_2SidePrinting=None", "_2SidePrinting=LongEdge"}));
        EXPECT_FALSE(configFlag("defprofile.modified.duplex"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, DefaultProfile,
    ::testing::Values(
        ProfileCase{"none", false, false, std::nullopt, std::nullopt, std::nullopt},
        ProfileCase{"drivers_file", false, false,
                    "<property key=\"Staple\" value=\"Saddle\"/><property key=\"_2SidePrinting\" value=\"ShortEdge\"/>",
                    std::nullopt, "ShortEdge"},
        ProfileCase{"drivers_file_without_duplex", false, false, "<property key=\"Staple\" value=\"Saddle\"/>",
                    std::nullopt, std::nullopt},
        ProfileCase{"registry_path_wins", true, true, "<property key=\"_2SidePrinting\" value=\"ShortEdge\"/>",
                    "<property key=\"_2SidePrinting\" value=\"LongEdge\"/>", "LongEdge"},
        ProfileCase{"registry_path_to_a_missing_file", true, false,
                    "<property key=\"_2SidePrinting\" value=\"ShortEdge\"/>", std::nullopt, "ShortEdge"},
        ProfileCase{"damaged_file_is_skipped", false, false, "<property key=", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreAll, OnlyTheProfilesDuplexEntryIsApplied) {
    attachTabs();
    writeProfile(driverDir / "zCdefpr.xml",
                 "<property key=\"Staple\" value=\"Saddle\"/><property key=\"_2SidePrinting\" value=\"ShortEdge\"/>");
    answer(true);
    clickRestore();
    EXPECT_EQ(option("Staple"), "None");
    EXPECT_EQ(option("_2SidePrinting"), "ShortEdge");
}

TEST_F(RestoreAll, WithoutTheConfirmationPageNothingIsResetAndTheFinishingTabRuns) {
    // A package without the confirmation page.
    const fs::path package = driverDir / "package";
    fs::create_directories(package / "base/content");
    for (const auto& e : fs::directory_iterator(fs::path(QUIL_PACKAGE_DIR) / "base/content"))
        if (e.path().filename() != "dlg_confirmRestoreAllDefaults.xul") fs::copy(e.path(), package / "base/content" / e.path().filename());
    fs::copy(fs::path(QUIL_PACKAGE_DIR) / "base/locale", package / "base/locale");
    toolkit = XUL::Toolkit::create(package.string());
    host->setToolkit(toolkit);
    gui = XUL::GUI::create(toolkit);
    host->setGUI(gui);
    attachTabs();
    set("PaperSize", "A3");
    finishing->posterSize = "_4x4";
    host->clearTransitionLog();
    clickRestore();
    EXPECT_EQ(option("PaperSize"), "A3");
    EXPECT_EQ(finishing->posterSize, "_2x2");
    EXPECT_EQ(steps(), (std::vector<std::string>{"_2SidePrinting=LongEdge"}));
}

// The Others pane's defaults button: every feature's default, then the
// customisation's SNMP default and the nickname, nothing else.
TEST_F(RestoreAll, ThePanesDefaultsButtonAppliesTheCustomisationDefaults) {
    attachTabs();
    set("JobSNMPCommunication", "None");
    set("NickName", "Bob");
    store("DefaultDuplexing", "3");
    host->clearTransitionLog();
    XUL::UserAgent(gui).click(L"others_common_leftbox_defaults");
    // The nickname back at "????" is given its default as soon as the
    // reset announces it, so the pane's own nickname step finds it chosen.
    EXPECT_EQ(steps(), (std::vector<std::string>{"restore *", "NickName=alice", kSnmp}));
    EXPECT_EQ(option("JobSNMPCommunication"), "SNMPCommunication");
}

TEST_F(RestoreAll, ThePanesDefaultsButtonWithoutCustomisationOnlyRestores) {
    attachTabs();
    store("XMLCustomisation", "false");
    host->clearTransitionLog();
    plugin->OnLeftBoxDefaults(Quil::EventArg<XUL::Button>());
    EXPECT_TRUE(steps().empty());
}

}  // namespace
}  // namespace others_test
