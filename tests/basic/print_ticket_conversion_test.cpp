// The Basic plugin's PrintTicket side as the host meets it: the tree the
// SDK's base conversion is handed, the tree the host gets back, the features
// the plugin merges as text, tickets read back, the job and credential
// fields both ways, and tickets that must be refused. Every ticket the
// plugin writes here is checked against the framework's rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/services/coders.h"
#include "quil/services/date_time.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "support/plugin_fixture.h"
#include "support/same_settings.h"
#include "support/test_cases.h"
#include "support/ticket_validity.h"

namespace {

using Quil::Properties;
using Quil::Property;
using Quil::SmartPtr;

// A feature's value in a tree; no value: the feature is absent.
struct Entry {
    // The feature's name in the settings tree.
    std::string key;
    std::optional<std::string> value;
};
using Entries = std::vector<Entry>;
// Lets a table row say {"DuplexMode", absent}. This differs from an empty string: "" asks for a
// feature that exists and holds no text.
const std::nullopt_t absent = std::nullopt;

// Applies the entries in order, so a repeated key ends with its last value. An absent entry
// removes the feature, which lets a case start without something the model's defaults contain.
void put(Properties& tree, const Entries& entries) {
    for (const auto& e : entries) {
        if (e.value) tree[e.key] = Property(*e.value);
        else tree.remove(e.key);
    }
}

::testing::AssertionResult holds(const Properties& tree, const Entries& expected) {
    auto r = ::testing::AssertionSuccess();
    bool ok = true;
    std::string why;
    // Goes through the whole list and gathers the differences, so one failure message shows them
    // together. Features that are not listed are not looked at, and an empty list holds for any
    // tree.
    for (const auto& e : expected) {
        const Property* p = tree.find(e.key);
        // There are three ways to differ: present but unwanted, wanted but not there, and another
        // value. Values are compared by their text, whatever type the property was made from.
        if (!e.value && p) {
            ok = false;
            why += e.key + " should be absent, holds \"" + p->text() + "\"\n";
        } else if (e.value && !p) {
            ok = false;
            why += e.key + " should be \"" + *e.value + "\", is absent\n";
        } else if (e.value && p->text() != *e.value) {
            ok = false;
            why += e.key + " should be \"" + *e.value + "\", is \"" + p->text() + "\"\n";
        }
    }
    if (ok) return r;
    return ::testing::AssertionFailure() << why;
}

// Ends with a space so that further attributes can follow directly. The private vlum prefix is
// left out here and added by ticketWith().
const std::string kFrameworkDecls =
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" ";

// Builds a plugin whose surroundings are set by hand and whose calls are recorded. The usual order
// in a test is settings, ticketText(), then sdkCall() or merged(), since both read what the
// conversion recorded.
struct TicketFixture : PluginFixture {
    SmartPtr<BasicPlugin> plugin;

    void SetUp() override {
        PluginFixture::SetUp();
        // User name, code page and region come from the machine otherwise. The tables expect
        // "alice", "1252" and metric defaults such as A4, so these must be set for the results to
        // be the same everywhere.
        Quil::StandIn::setUserName(L"alice");
        Quil::StandIn::setCodePage(1252);
        Quil::StandIn::setInchRegion(false);
        // Name and version are joined with a space into JobGUIVersion, which the tables expect as
        // "Quill Driver 2.1".
        host->getConfig()["quillnest.driver.name"] = "Quill Driver";
        host->getConfig()["quillnest.driver.version"] = "2.1";
        plugin = SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Properties(), nullptr));
        // sdkCall() and merged() depend on this recording being on.
        plugin->RecordCalls(true);
    }
    void TearDown() override {
        // Let go before the base class's TearDown, because the plugin holds a raw pointer to the
        // host.
        plugin = nullptr;
        PluginFixture::TearDown();
    }

    // The ticket's text, checked against the framework's rules.
    std::string ticketText(Properties& settings, int scope) {
        // The caller's tree is rewritten here. A test that still needs the settings as they were
        // has to pass a copy.
        SmartPtr<Quil::Dom::Node> ticket = plugin->ConvertToPrintTicket(settings, scope);
        EXPECT_TRUE(ticket);
        const std::string text = Quil::Dom::serialize(*ticket);
        EXPECT_TRUE(IsValidTicket(text)) << text;
        return text;
    }
    // Gives the first recorded base conversion. When one test converts several times, the earlier
    // records have to be cleared for this to speak of the latest.
    const PTPlugin::Call& sdkCall() {
        for (const auto& c : plugin->RecordedCalls())
            if (c.operation == "SettingsToPrintTicket") return c;
        ADD_FAILURE() << "the SDK's base conversion was not called";
        // ADD_FAILURE does not stop the test and a reference must still be returned, so an empty
        // static call stands in and the caller's own checks then fail on it.
        static PTPlugin::Call none;
        return none;
    }
    // The texts come in the order the plugin merged them, which FragmentTest compares as well as
    // their content.
    std::vector<std::string> merged() {
        std::vector<std::string> texts;
        for (const auto& c : plugin->RecordedCalls())
            if (c.operation == "MergeFeatureXml") texts.push_back(c.text);
        return texts;
    }
    // A ticket with only the given features, as text.
    static std::string ticketWith(const std::string& features) {
        return "<psf:PrintTicket " + kFrameworkDecls +
               "xmlns:vlum=\"urn:quillnest:printschema:private\" version=\"1\">" + features + "</psf:PrintTicket>";
    }
    // Goes through the parser and then the plugin, so text that is not well-formed and a root that
    // is no ticket both end in an exception from here. The settings are changed in place.
    void read(const std::string& text, Properties& settings) {
        plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), settings);
    }
};

// --- Settings to ticket: the rewrites, the SDK's view and the put-back ---

struct RewriteCase {
    // Also used as the generated test name, so it must be unique within its table and hold
    // letters, digits and underscores only.
    const char* name;
    // Passed to ConvertToPrintTicket as it is. Several rewrites depend on it, which is why many
    // rows come in pairs that differ in scope.
    int scope;
    // Laid over the model's default settings, so a row lists what matters to its rule and leaves
    // the rest at the defaults.
    Entries given;
    // What the tree holds at the moment the plugin hands it to the SDK's base conversion, helper
    // features included.
    Entries sdkSees;
    // What the caller's tree holds once the conversion is done. Some rewrites stay in it and
    // others are undone.
    Entries afterwards;
};

// GoogleTest picks this up by argument type and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

// AuthenticationCertification is expected in whatever text Property gives a bool, so the spelling
// is not repeated in the table.
const std::string kTrue = Property(true).text();
const std::string kFalse = Property(false).text();
// Longer than both limits the job name rows try, 256 and 10, so each of them has to cut.
const std::string k300(300, 'x');

// For tab paper, scope 0 turns A4Tab into A4 and the maker "Custom" into "CustomTab", and adds the
// helper BasicTabPaper, which is gone afterwards. Scope 1 keeps the size LetterTab and changes
// just the maker. For colour, "TwinColor" with "TwinColorYellow" becomes "Color" with
// "TwinColor_2KY", and that rewrite stays in the tree.
std::vector<RewriteCase> RewriteCases() {
    // Compare the second and third lists of a row to see which rule it shows. Manual feed goes out
    // as "Bypass" and comes back as "Manual", so it is put back; "PlainThin" sent as "Thin" in
    // scope 1 stays "Thin". A rewrite moved from one kind to the other changes what the person's
    // settings look like after printing.
    return {
        {"tab_size_rewritten_for_scope_0", 0,
         {{"PaperSize", "A4Tab"}, {"TabPaperManufacturer", "Custom"}},
         {{"PaperSize", "A4"}, {"TabPaperManufacturer", "CustomTab"}, {"BasicTabPaper", "BasicTabPaper"}},
         {{"PaperSize", "A4"}, {"TabPaperManufacturer", "CustomTab"}, {"BasicTabPaper", absent}}},
        {"tab_size_kept_for_scope_1", 1,
         {{"PaperSize", "LetterTab"}, {"TabPaperManufacturer", "Blanks-USA-Copy-5"}},
         {{"PaperSize", "LetterTab"}, {"TabPaperManufacturer", "Blanks-USA-Copy-5Tab"}},
         {{"PaperSize", "LetterTab"}, {"BasicTabPaper", absent}}},
        {"tab_type_names_the_tab_maker", 2,
         {{"PaperType", "Tab"}, {"PaperSize", "A4"}, {"TabPaperManufacturer", "Blanks-USA-Copy-8"}},
         {{"TabPaperManufacturer", "Blanks-USA-Copy-8Tab"}, {"BasicTabPaper", "BasicTabPaper"}},
         {{"TabPaperManufacturer", "Blanks-USA-Copy-8Tab"}, {"BasicTabPaper", absent}}},
        {"job_name_cut_to_256", 1,
         {{"JobName", k300}, {"MaxJobNameLength", absent}},
         {{"JobName", std::string(256, 'x')}},
         {{"JobName", std::string(256, 'x')}}},
        {"job_name_cut_to_the_model_limit", 0,
         {{"JobName", k300}, {"MaxJobNameLength", "10"}},
         {{"JobName", "xxxxxxxxxx"}},
         {{"JobName", "xxxxxxxxxx"}}},
        {"twin_colour_yellow", 1,
         {{"Color", "TwinColor"}, {"ColorRenderMode", "TwinColorYellow"}},
         {{"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KY"}},
         {{"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KY"}}},
        {"twin_colour_without_render_mode_is_red", 0,
         {{"Color", "TwinColor"}, {"ColorRenderMode", ""}},
         {{"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KR"}},
         {{"ColorRenderMode", "TwinColor_2KR"}}},
        {"auto_colour", 2,
         {{"Color", "Auto"}},
         {{"Color", "Color"}, {"ColorRenderMode", "Automatic"}},
         {{"Color", "Color"}, {"ColorRenderMode", "Automatic"}}},
        {"booklet_is_short_edge_and_scaled_to_the_page", 1,
         {{"AutoDuplexingUnit", "True"}, {"_2SidePrinting", "Booklet"}, {"ManualScaling", "None"}},
         {{"DuplexMode", "ShortEdge"}, {"ScaleType", "ContentSizeToPageImageableSize"}},
         {{"_2SidePrinting", "Booklet"}, {"DuplexMode", absent}, {"ScaleType", "ContentSizeToPageImageableSize"}}},
        {"no_duplex_unit_prints_one_side", 0,
         {{"AutoDuplexingUnit", "False"}, {"_2SidePrinting", "LongEdge"}},
         {{"_2SidePrinting", "None"}, {"DuplexMode", "None"}},
         {{"_2SidePrinting", "None"}, {"DuplexMode", absent}}},
        {"copy_handling_removed_for_scope_1", 1,
         {{"CopyHandling", "Group"}},
         {{"CopyHandling", absent}},
         {{"CopyHandling", absent}}},
        {"copy_handling_kept_for_scope_0", 0,
         {{"CopyHandling", "Group"}},
         {{"CopyHandling", "Group"}},
         {{"CopyHandling", "Group"}}},
        {"upper_exit_sent_as_inner_and_put_back", 1,
         {{"Destination", "UpperExit"}, {"ModelSelection", "Universal"}},
         {{"Destination", "Inner"}},
         {{"Destination", "UpperExit"}}},
        {"upper_exit_of_the_qd_family_sent_as_inner_for_scope_1", 1,
         {{"Destination", "UpperExit"}, {"ModelSelection", "EX-QD"}},
         {{"Destination", "Inner"}},
         {{"Destination", "UpperExit"}}},
        {"upper_exit_left_alone_for_scope_0", 0,
         {{"Destination", "UpperExit"}, {"ModelSelection", "EX-QD"}},
         {{"Destination", "UpperExit"}},
         {{"Destination", "UpperExit"}}},
        {"null_submission_location_removed", 2,
         {{"SubmissionLocation", "0.0.0.0"}, {"AuthenticationDomainName", "corp"}, {"UseUserAuthentication", "False"}},
         {{"SubmissionLocation", absent}, {"AuthenticationCertification", kTrue}},
         {{"SubmissionLocation", absent}, {"AuthenticationCertification", kTrue}}},
        {"user_authentication_is_not_certified", 1,
         {{"UseUserAuthentication", "True"}, {"AuthenticationDomainName", "corp"}},
         {{"AuthenticationCertification", kFalse}},
         {{"AuthenticationCertification", kFalse}}},
        {"empty_submission_location_id_removed_for_scope_0", 0,
         {{"SubmissionLocationID", ""}},
         {{"SubmissionLocationID", absent}},
         {{"SubmissionLocationID", absent}}},
        {"empty_submission_location_id_kept_for_scope_1", 1,
         {{"SubmissionLocationID", ""}},
         {{"SubmissionLocationID", ""}},
         {{"SubmissionLocationID", ""}}},
        {"ldap_dropped_without_ldap_authentication_scope_2", 2,
         {{"UserAuthenticationType", "Off"}, {"LDAP", "ldap.example"}},
         {{"LDAP", absent}, {"UserAuthenticationType", absent}},
         {{"LDAP", absent}, {"UserAuthenticationType", absent}}},
        {"ldap_dropped_scope_0_keeps_the_type", 0,
         {{"UserAuthenticationType", "Off"}, {"LDAP", "ldap.example"}},
         {{"LDAP", absent}, {"UserAuthenticationType", "Off"}},
         {{"LDAP", absent}, {"UserAuthenticationType", "Off"}}},
        {"ldap_kept_with_ldap_authentication", 1,
         {{"UserAuthenticationType", "LDAP"}, {"LDAP", "ldap.example"}},
         {{"LDAP", "ldap.example"}, {"UserAuthenticationType", absent}},
         {{"LDAP", "ldap.example"}}},
        {"reverse_sheet_orientation_for_scope_1", 1,
         {{"SheetOrientation", "ReverseLandscape"}, {"Orientation", "Portrait"}},
         {{"Orientation", "Landscape"}},
         {{"Orientation", "Landscape"}}},
        {"sheet_orientation_ignored_for_scope_0", 0,
         {{"SheetOrientation", "ReverseLandscape"}, {"Orientation", "Portrait"}},
         {{"Orientation", "Portrait"}},
         {{"Orientation", "Portrait"}}},
        {"thin_paper_for_scope_1", 1, {{"PaperType", "PlainThin"}}, {{"PaperType", "Thin"}}, {{"PaperType", "Thin"}}},
        {"thin_paper_kept_for_scope_0", 0, {{"PaperType", "PlainThin"}}, {{"PaperType", "PlainThin"}}, {}},
        {"plain_auto_is_plain_for_scope_2", 2, {{"PaperType", "Plain_Auto"}}, {{"PaperType", "Plain"}}, {}},
        {"page_order_spelled_out", 0, {{"PageOrder", "R2L"}}, {{"PageOrder", "RightToLeft"}},
         {{"PageOrder", "RightToLeft"}}},
        {"manual_feed_is_bypass_and_put_back", 1, {{"PaperSource", "Manual"}}, {{"PaperSource", "Bypass"}},
         {{"PaperSource", "Manual"}}},
        {"no_stapler_no_staple", 1, {{"FinisherModel", "JobSeparator"}, {"Staple", "TopLeft"}},
         {{"Staple", "None"}}, {{"Staple", "None"}}},
        {"custom_values_only_for_a_custom_size", 0,
         {{"PaperSize", "A4"}, {"CustomPaperSizeWidth", "100000"}, {"CustomPaperSizeHeight", "148000"}},
         {{"CustomPaperSizeWidth", absent}, {"CustomPaperSizeHeight", absent}},
         {{"CustomPaperSizeWidth", absent}}},
        {"empty_user_name_is_the_logged_on_user", 1, {{"UserName", ""}}, {{"UserName", "alice"}},
         {{"UserName", "alice"}}},
        {"unresolved_nickname_is_the_user_name", 1,
         {{"NickName", "????"}, {"NickNameInFile", "False"}, {"XMLCustomisation", "true"}},
         {{"NickName", "alice"}}, {{"NickName", "alice"}}},
        {"nickname_overwrites_the_login_name", 1,
         {{"NickName", "Bob"}, {"UseUserAuthentication", "False"}, {"OverwriteUserLoginWithNickname", "True"},
          {"UserName", "carol"}},
         {{"UserName", "Bob"}}, {{"UserName", "Bob"}}},
        {"job_identification_always_written", 2, {},
         {{"JobGUIVersion", "Quill Driver 2.1"}, {"JobCharcode", "1252"}, {"JobSC", "5"}},
         {{"JobGUIVersion", "Quill Driver 2.1"}, {"JobCharcode", "1252"}, {"JobSC", "5"}}},
    };
}

// The job type and credential fields, settings to ticket.
std::vector<RewriteCase> JobFieldCases() {
    // The stored passwords are made with the same coder the plugin is checked against, so the rows
    // do not depend on what the coded text looks like.
    const std::string coded = Quil::EncodePassword("1234");
    const std::string box = Quil::EncodePassword("99");
    // A job type goes out as PrintJob "Normal" plus a flag: "Hold" becomes "Normal" with Hold =
    // "True", and afterwards the flag is removed and "Hold" is back. "Multiple" is different, as
    // its Proof, Hold and Private flags stay in the tree. With encryption the private password
    // travels coded in PrivatePrintPswdEx, without it as plain text in PrivatePrintPswd, and
    // neither field is left afterwards. A PrivatePrintPswdEx that already has a value is sent
    // unchanged.
    return {
        {"scheduled_job_sent_as_a_flag", 1,
         {{"PrintJob", "Scheduled"}, {"SchedulePrintDate", "20240131"}, {"SchedulePrintTime", "0930"}},
         {{"PrintJob", "Normal"}, {"Scheduled", "True"}, {"SchedulePrintDate", "20240131"}},
         {{"PrintJob", "Scheduled"}, {"Scheduled", absent}, {"SchedulePrintDate", absent},
          {"SchedulePrintTime", absent}}},
        {"private_job_sends_the_plain_password", 1,
         {{"PrintJob", "Private"}, {"EncryptionEnabled", "False"}, {"PrivatePrintPassword", coded},
          {"XMLCustomisation", "false"}},
         {{"PrintJob", "Normal"}, {"Private", "True"}, {"PrivatePrintPswd", "1234"}, {"PrivatePrintPswdEx", absent}},
         {{"PrintJob", "Private"}, {"Private", absent}, {"PrivatePrintPswd", absent}, {"PrivatePrintPassword", coded}}},
        {"private_job_wide_password", 0,
         {{"PrintJob", "Private"}, {"EncryptionEnabled", "False"},
          {"PrivatePrintPassword", Quil::EncodePasswordWide(L"p\u00e4ss")}, {"XMLCustomisation", "true"},
          {"ExtendCharsforPassword", "True"}},
         {{"PrivatePrintPswd", Quil::narrow(L"p\u00e4ss")}},
         {{"PrivatePrintPswd", absent}, {"PrivatePrintPassword", Quil::EncodePasswordWide(L"p\u00e4ss")}}},
        {"private_job_with_encryption_sends_the_coded_password", 2,
         {{"PrintJob", "Private"}, {"EncryptionEnabled", "True"}, {"PrivatePrintPassword", coded},
          {"PrivatePrintPswdEx", ""}},
         {{"PrivatePrintPswdEx", coded}, {"PrivatePrintPswd", absent}},
         {{"PrivatePrintPswdEx", absent}, {"PrivatePrintPassword", coded}, {"Private", absent}}},
        {"private_job_keeps_an_already_coded_password", 1,
         {{"PrintJob", "Private"}, {"EncryptionEnabled", "True"}, {"PrivatePrintPassword", coded},
          {"PrivatePrintPswdEx", "ffff4142"}},
         {{"PrivatePrintPswdEx", "ffff4142"}},
         {{"PrivatePrintPswdEx", absent}}},
        {"hold_job", 1, {{"PrintJob", "Hold"}}, {{"PrintJob", "Normal"}, {"Hold", "True"}},
         {{"PrintJob", "Hold"}, {"Hold", absent}}},
        {"proof_job", 1, {{"PrintJob", "Proof"}}, {{"PrintJob", "Normal"}, {"Proof", "True"}},
         {{"PrintJob", "Proof"}, {"Proof", absent}}},
        {"multiple_proof_and_hold_keeps_its_flags", 1,
         {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "ProofHoldPrint"}, {"MultiPrintJobDKeep", "false"}},
         {{"PrintJob", "Normal"}, {"Multiple", "True"}, {"Proof", "True"}, {"Hold", "True"}},
         {{"PrintJob", "Multiple"}, {"Multiple", absent}, {"Proof", "True"}, {"Hold", "True"}}},
        {"multiple_private_keeps_its_flag", 1,
         {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "PrivatePrint"}, {"MultiPrintJobDKeep", "false"},
          {"EncryptionEnabled", "False"}, {"PrivatePrintPassword", coded}},
         {{"Multiple", "True"}, {"Private", "True"}, {"PrivatePrintPswd", "1234"}},
         {{"Private", "True"}, {"PrivatePrintPswd", absent}, {"PrivatePrintPassword", coded}}},
        {"multiple_into_the_box_takes_out_its_print_flag", 1,
         {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "HoldPrint"}, {"MultiPrintJobDKeep", "true"},
          {"dKeeperBoxPrint", "true"}},
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPrint", absent}, {"Hold", "True"}},
         {{"PrintJob", "Multiple"}, {"dKeeperBoxPrint", "true"}, {"Hold", "True"}}},
        {"box_job_printed_too_with_coded_password", 1,
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPrint", "true"}, {"EncryptionEnabled", "True"},
          {"dKeeperBoxPassword", box}, {"dKeeperBoxPasswordEx", ""}, {"dKeeperBoxFolder", ""}},
         {{"PrintJob", "d-Keeper;Normal"}, {"dKeeperBoxPasswordEx", box}, {"dKeeperBoxPassword", absent},
          {"dKeeperBoxFolder", absent}},
         {{"PrintJob", "d-Keeper;Normal"}, {"dKeeperBoxPassword", box}, {"dKeeperBoxPasswordEx", absent}}},
        {"box_job_without_encryption", 0,
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPrint", "false"}, {"EncryptionEnabled", "False"},
          {"dKeeperBoxPassword", box}, {"dKeeperBoxPasswordEx", ""}, {"dKeeperBoxFolder", "7"}},
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPassword", box}, {"dKeeperBoxPasswordEx", absent},
          {"dKeeperBoxFolder", "7"}},
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPassword", box}}},
        {"no_department_code_not_sent", 1, {{"DepartmentCode", "-1"}}, {{"DepartmentCode", absent}},
         {{"DepartmentCode", "-1"}}},
        {"coded_department_code_with_encryption", 1,
         {{"DepartmentCode", "1234"}, {"EncryptionEnabled", "True"}, {"DepartmentCodeEx", "ffff31323334"}},
         {{"DepartmentCode", absent}, {"DepartmentCodeEx", "ffff31323334"}},
         {{"DepartmentCode", "1234"}}},
        {"plain_department_code_without_encryption", 2,
         {{"DepartmentCode", "1234"}, {"EncryptionEnabled", "False"}, {"DepartmentCodeEx", "ffff31323334"}},
         {{"DepartmentCode", "1234"}, {"DepartmentCodeEx", absent}},
         {{"DepartmentCode", "1234"}, {"DepartmentCodeEx", absent}}},
    };
}

// Runs both tables below, RewriteCases and JobFieldCases, through the same two tests.
struct RewriteTest : TicketFixture, ::testing::WithParamInterface<RewriteCase> {};

// Looks at the recorded call, not at the tree after the conversion, because helper features and
// put-back values are visible only at that moment.
TEST_P(RewriteTest, TheSdkSeesTheTicketForm) {
    Properties s = model().GetSettings();
    put(s, GetParam().given);
    // The returned text is not needed here, but the call makes the conversion happen and also
    // checks the ticket against the framework's rules.
    ticketText(s, GetParam().scope);
    EXPECT_EQ(sdkCall().scope, GetParam().scope);
    EXPECT_TRUE(holds(sdkCall().settings, GetParam().sdkSees));
}

// The counterpart of the test above, run on the caller's tree after the conversion.
TEST_P(RewriteTest, TheTreeAfterwardsKeepsTheRewritesAndPutsBack) {
    Properties s = model().GetSettings();
    put(s, GetParam().given);
    ticketText(s, GetParam().scope);
    EXPECT_TRUE(holds(s, GetParam().afterwards));
    // DuplexMode and BasicTabPaper exist for the SDK's benefit during the conversion. They must be
    // gone after each row, also in those that do not mention them.
    EXPECT_FALSE(s.exists("DuplexMode"));
    EXPECT_FALSE(s.exists("BasicTabPaper"));
}

std::string caseName(const ::testing::TestParamInfo<RewriteCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Rewrites, RewriteTest, ::testing::ValuesIn(RewriteCases()), caseName);
INSTANTIATE_TEST_SUITE_P(JobFields, RewriteTest, ::testing::ValuesIn(JobFieldCases()), caseName);

TEST_F(TicketFixture, TheDriverVersionComesFromThePdcWhenConfigured) {
    // The plugin was already built in SetUp, so this also shows that the version is looked up at
    // conversion time. With both versions configured, 9.9 wins over the driver's 2.1.
    host->getConfig()["quillnest.pdc.version"] = "9.9";
    Properties s = model().GetSettings();
    ticketText(s, 1);
    EXPECT_EQ(s["JobGUIVersion"].text(), "Quill Driver 9.9");
}

// --- The fragments ---

const std::string kJobFilter =
    "<psf:Feature name=\"vlum:JobFilterInfo\">\n"
    "    <psf:Option name=\"vlum:FilterVersion\">\n"
    "        <psf:Property name=\"vlum:BuildDate\">\n"
    "            <psf:Value xsi:type=\"xsd:string\">Dec  4 2014</psf:Value>\n"
    "        </psf:Property>\n"
    "        <psf:Property name=\"vlum:TimeStamp\">             <psf:Value xsi:type=\"xsd:string\">16:00:31</psf:Value>\n"
    "        </psf:Property>\n"
    "    </psf:Option>\n"
    "</psf:Feature>\n";

// Compared character for character with what the plugin merges, so the runs of spaces matter. The
// size is given by reference to two parameters and not by values, unlike in namedForm().
const std::string kCustomMediaSize =
    "<psf:Feature name=\"psk:PageMediaSize\">     <psf:Option name=\"psk:CustomMediaSize\">         "
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\">             "
    "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>        </psf:ScoredProperty>         "
    "<psf:ScoredProperty name=\"psk:MediaSizeHeight\">             "
    "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/>        </psf:ScoredProperty>     "
    "</psf:Option> </psf:Feature>";

// The fragment for a form the user named: the name becomes a private option, and width and height
// are written as integer values.
std::string namedForm(const std::string& name, const std::string& w, const std::string& h) {
    return "<psf:Feature name=\"psk:PageMediaSize\">     <psf:Option name=\"vlum:" + name +
           "\">         <psf:ScoredProperty name=\"psk:MediaSizeWidth\">             "
           "<psf:Value xsi:type=\"xsd:integer\">" + w +
           "</psf:Value>         </psf:ScoredProperty>         <psf:ScoredProperty name=\"psk:MediaSizeHeight\">"
           "             <psf:Value xsi:type=\"xsd:integer\">" + h +
           "</psf:Value>         </psf:ScoredProperty>     </psf:Option> </psf:Feature>";
}

// Takes the option with its prefix, because the collation feature uses both public options, such
// as psk:Collated, and a private one, vlum:RotatedSort.
std::string collation(const std::string& option) {
    return "<psf:Feature name=\"psk:JobCollateAllDocuments\">    <psf:Option name=\"" + option +
           "\"></psf:Option></psf:Feature>";
}

struct FragmentCase {
    // Becomes the generated test name, so letters, digits and underscores only.
    const char* name;
    int scope;
    // Laid over the model's defaults, as in RewriteCase.
    Entries given;
    // The exact texts in the order they must be merged. An empty list means that nothing may be
    // merged.
    std::vector<std::string> merged;
};

void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

// In scope 1 the job filter comes first and the collation last, with a custom size between them;
// an empty CopyHandling counts as collated. In scope 0 a custom size with a form name is written
// with its values, and without a name by reference. Scope 2 uses the reference even when a name is
// set.
std::vector<FragmentCase> FragmentCases() {
    return {
        {"scope_0_plain_size_merges_nothing", 0, {{"PaperSize", "A4"}, {"CopyHandling", "Group"}}, {}},
        {"scope_2_plain_size_merges_nothing", 2, {{"PaperSize", "A4"}}, {}},
        {"scope_1_job_filter_then_collated", 1, {{"PaperSize", "A4"}, {"CopyHandling", "Collate"}},
         {kJobFilter, collation("psk:Collated")}},
        {"scope_1_tab_size_job_filter_then_collated", 1, {{"PaperSize", "A4Tab"}, {"CopyHandling", ""}},
         {kJobFilter, collation("psk:Collated")}},
        {"scope_1_group_is_uncollated", 1, {{"PaperSize", "A4"}, {"CopyHandling", "Group"}},
         {kJobFilter, collation("psk:Uncollated")}},
        {"scope_1_rotated_sort", 1, {{"PaperSize", "A4"}, {"CopyHandling", "RotatedSort"}},
         {kJobFilter, collation("vlum:RotatedSort")}},
        {"scope_1_custom_size_between_filter_and_collation", 1,
         {{"PaperSize", "Custom"}, {"UserFormName", "UserForm1"}, {"UserFormWidth", "100000"},
          {"UserFormHeight", "148000"}, {"CopyHandling", "Group"}},
         {kJobFilter, kCustomMediaSize, collation("psk:Uncollated")}},
        {"scope_0_named_form", 0,
         {{"PaperSize", "Custom"}, {"UserFormName", "UserForm1"}, {"UserFormWidth", "100000"},
          {"UserFormHeight", "148000"}},
         {namedForm("UserForm1", "100000", "148000")}},
        {"scope_0_custom_size_without_a_form_name", 0, {{"PaperSize", "Custom"}, {"UserFormName", absent}},
         {kCustomMediaSize}},
        {"scope_2_custom_size", 2, {{"PaperSize", "Custom"}, {"UserFormName", "UserForm1"}}, {kCustomMediaSize}},
    };
}

struct FragmentTest : TicketFixture, ::testing::WithParamInterface<FragmentCase> {};

TEST_P(FragmentTest, MergesTheFragmentsOfItsScopeInOrder) {
    // These two assertions guard the expected texts themselves. A space or line break lost while
    // editing the constants stops the test here, before it can look like a difference in the
    // plugin.
    ASSERT_EQ(kCustomMediaSize.size(), 427u);
    ASSERT_EQ(std::count(kJobFilter.begin(), kJobFilter.end(), '\n'), 9);
    Properties s = model().GetSettings();
    put(s, GetParam().given);
    const std::string text = ticketText(s, GetParam().scope);
    // Comparing the lists as a whole checks number, order and text at once.
    EXPECT_EQ(merged(), GetParam().merged);
    // The ticket has each merged feature once.
    for (const char* feature : {"vlum:JobFilterInfo", "psk:JobCollateAllDocuments", "psk:PageMediaSize"}) {
        // The closing quote is part of the search, so psk:PageMediaSize is not counted again in
        // psk:PageMediaSizeMediaSizeWidth.
        const std::string tag = std::string("name=\"") + feature + "\"";
        std::size_t n = 0;
        for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
        // Zero is allowed because not every scope writes these features; what must not happen is a
        // merged feature standing beside one the SDK already wrote.
        EXPECT_LE(n, 1u) << feature;
    }
}

INSTANTIATE_TEST_SUITE_P(Fragments, FragmentTest, ::testing::ValuesIn(FragmentCases()),
                         [](const ::testing::TestParamInfo<FragmentCase>& i) { return std::string(i.param.name); });

// The form name is free text from the user and ends up inside an attribute of a fragment built as
// text. The test follows it out to the ticket and back again.
TEST_F(TicketFixture, AFormNameWithMarkupReachesTheTicketEscaped) {
    // Holds a tag, an ampersand, both kinds of quotes and spaces, which are the characters that
    // could end the attribute or open an element.
    const std::string name = "UserForm <b>&\"x\"</b> 'q'";
    Properties s = model().GetSettings();
    put(s, {{"PaperSize", "Custom"}, {"UserFormName", name}, {"UserFormWidth", "100000"},
            {"UserFormHeight", "148000"}});
    const std::string text = ticketText(s, 0);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    SmartPtr<Quil::Dom::Node> root = Quil::Dom::parseDocument(std::string_view(text));
    SmartPtr<Quil::Dom::Node> size = root->findChildByAttribute("name", "psk:PageMediaSize");
    // Asserted, not expected, because the lines below go through this pointer.
    ASSERT_TRUE(size);
    // A single option with nothing but scored properties below it shows that the name stayed one
    // attribute value and did not turn into further elements.
    ASSERT_EQ(size->getNumChildren(), 1u);
    Quil::Dom::Node* option = size->child(0);
    EXPECT_EQ(option->localName(), "Option");
    // rfind with position 0 is a starts-with test: the option must be in the private namespace
    // whatever the name contains.
    EXPECT_EQ(option->attributeText("name").rfind("vlum:", 0), 0u);
    for (const auto& c : option->children()) EXPECT_EQ(c->localName(), "ScoredProperty");
    // Read back, the form is the user's again.
    Properties back = model().GetSettings();
    plugin->ConvertFromPrintTicket(root, back);
    EXPECT_EQ(back["UserFormName"].text(), name);
    EXPECT_EQ(back["CustomPrintPaperSize"].text(), name);
    EXPECT_EQ(back["PaperSize"].text(), "Custom");
}

// --- Round trips ---

struct RoundTripCase {
    // A pointer to text that has to outlive the case, which the string literals in
    // RoundTripCases() do.
    const char* name;
    // Used for the conversion to a ticket; reading back takes no scope.
    int scope;
    Entries changes;  // applied by the host as a person's changes
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

struct RoundTripTest : TicketFixture, ::testing::WithParamInterface<RoundTripCase> {};

// Sends a person's settings out and reads the ticket into fresh defaults. The comparison covers
// the features the SDK was handed, since the others cannot come back from the ticket.
TEST_P(RoundTripTest, SettingsToTicketToSettingsGivesTheSameSettings) {
    Quil::State::Transition t;
    // Dereferences the value without a test, so a round trip case may not contain an absent entry.
    for (const auto& e : GetParam().changes) t.assign(e.key, Property(*e.value));
    host->ApplyTransition(t, false, true);
    const Properties before = model().GetSettings();
    // The conversion rewrites its tree, so it gets a copy and before stays as the reference for
    // the comparison.
    Properties copy = before;
    const std::string text = ticketText(copy, GetParam().scope);
    // Read into the default settings, so that only what the ticket carries
    // can bring the person's values back.
    Properties back = Model::load(QUIL_PACKAGE_DIR "/models/default.xml")->GetSettings();
    read(text, back);
    // Decides which features to compare. A DepartmentCode of "-1", for example, is not sent and so
    // is not expected back.
    const Properties& sent = sdkCall().settings;
    std::size_t carried = 0;
    for (const auto& f : model().features()) {
        // A feature the SDK was not handed is not in the ticket.
        if (!sent.exists(f.name)) continue;
        ++carried;
        const Property* b = back.find(f.name);
        ASSERT_TRUE(b) << f.name;
        // Taken from the person's settings and not from what was sent. A hold job is sent as
        // "Normal" with a flag, yet "Hold" is what has to come back.
        std::string expected = before.find(f.name)->text();
        // Resolved on the way out, and kept so in the settings too.
        if (f.name == "UserName" || f.name == "NickName") expected = sent.find(f.name)->text();
        // Automatic colour goes out with its render mode spelled out, and
        // only the colour is read back.
        if (f.name == "ColorRenderMode" && before.find("Color")->text() == "Auto") expected = "Automatic";
        EXPECT_EQ(b->text(), expected) << f.name;
    }
    // Keeps the test from passing because nearly every feature was skipped in the loop above.
    EXPECT_GT(carried, 20u);
}

// Three cases per scope: the defaults, some changed features and a hold job, nine in all.
std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    // Picked so that rewriting takes place: "TwinColor" with "TwinColorGreen" has to survive its
    // ticket form, and CopyHandling is sent in scope 0 but removed in scope 1.
    const Entries changes = {{"Orientation", "Landscape"}, {"PaperSource", "Drawer2"}, {"Color", "TwinColor"},
                             {"ColorRenderMode", "TwinColorGreen"}, {"CopyHandling", "Group"}};
    const Entries job = {{"PrintJob", "Hold"}, {"DepartmentCode", "-1"}};
    // The scope is also the index into the three name arrays, so another scope needs another name
    // in each of them.
    for (int scope : {0, 1, 2}) {
        static const char* names[] = {"defaults_scope_0", "defaults_scope_1", "defaults_scope_2"};
        static const char* changed[] = {"changes_scope_0", "changes_scope_1", "changes_scope_2"};
        static const char* held[] = {"hold_job_scope_0", "hold_job_scope_1", "hold_job_scope_2"};
        cases.push_back({names[scope], scope, {}});
        cases.push_back({changed[scope], scope, changes});
        cases.push_back({held[scope], scope, job});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PerScope, RoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) { return std::string(i.param.name); });

// --- Ticket to settings: the read-back rules on a tree the SDK leaves ---

struct ReadCase {
    // Also the generated test name, so letters, digits and underscores only.
    const char* name;
    std::string features;  // the ticket's features
    Entries given;         // the tree before
    Entries expected;      // the tree after
};

// Keeps the long feature text out of the failure messages by printing the name alone.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Width and height are markup and not numbers: either integer() or reference() goes in, which is
// how the cases choose between a size with values and one that points to parameters.
std::string mediaSize(const std::string& option, const std::string& width, const std::string& height) {
    return "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"" + option +
           "\"><psf:ScoredProperty name=\"psk:MediaSizeWidth\">" + width +
           "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\">" + height +
           "</psf:ScoredProperty></psf:Option></psf:Feature>";
}
// A dimension given in the ticket itself, which the read-back copies into the custom size
// features.
std::string integer(const char* v) { return std::string("<psf:Value xsi:type=\"xsd:integer\">") + v + "</psf:Value>"; }
// A dimension that points to a parameter. In the case that uses it, the widths already in the
// tree, "5" and "6", must stay as they are.
std::string reference(const char* n) { return std::string("<psf:ParameterRef name=\"") + n + "\"/>"; }

// Most rows leave the ticket without features and put the ticket form straight into the tree, so
// what changes is the work of the plugin's own read-back rules. The job rows undo what
// JobFieldCases() describes: "Normal" with Multiple, Proof and Hold set becomes "Multiple" with
// the type "ProofHoldPrint", and the flags disappear.
std::vector<ReadCase> ReadCases() {
    // A size feature whose option the plugin does not know. Its presence switches on the size
    // rules while the tree keeps the PaperSize it was given: tab paper on A4 becomes A4Tab, and on
    // Legal it falls back to plain paper. Without the feature the same tree is left alone.
    const std::string unknownSize = "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"vlum:NoSuchSize\"/></psf:Feature>";
    // Values outside the known set have a defined result too. Three pages per sheet gives Nin1
    // "None" while 16 gives "_16in1", and the unknown code TwinColor_2KQ is read as red. The form
    // name is what follows the colon, so "abcdef:UserForm9" gives "UserForm9" just as the vlum
    // prefix does.
    return {
        {"rotated_landscape", "", {{"Rotate180", "Rotate180"}, {"Orientation", "Landscape"}},
         {{"Orientation", "ReverseLandscape"}, {"Rotate180", "Rotate180"}}},
        {"rotated_portrait", "", {{"Rotate180", "Rotate180"}, {"Orientation", "Portrait"}},
         {{"Orientation", "ReversePortrait"}}},
        {"other_rotation_leaves_orientation", "", {{"Rotate180", "None"}, {"Orientation", "Landscape"}},
         {{"Orientation", "Landscape"}}},
        {"three_pages_a_sheet_is_no_nup", "", {{"Nin1PagesPerSheet", "3"}, {"Nin1", "_2in1"}},
         {{"Nin1", "None"}, {"Nin1PagesPerSheet", "3"}}},
        {"sixteen_pages_a_sheet", "", {{"Nin1PagesPerSheet", "16"}}, {{"Nin1", "_16in1"}}},
        {"nine_pages_a_sheet", "", {{"Nin1PagesPerSheet", "9"}}, {{"Nin1", "_9in1"}}},
        {"twin_colour_magenta", "", {{"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KM"}},
         {{"Color", "TwinColor"}, {"ColorRenderMode", "TwinColorMagenta"}}},
        {"unknown_twin_colour_is_red", "", {{"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KQ"}},
         {{"Color", "TwinColor"}, {"ColorRenderMode", "TwinColorRed"}}},
        {"colour_automatic_is_auto", "", {{"Color", "Color"}, {"ColorRenderMode", "Automatic"}},
         {{"Color", "Auto"}, {"ColorRenderMode", "Automatic"}}},
        {"colour_black_white_render_is_auto", "", {{"Color", "Color"}, {"ColorRenderMode", "Black-White"}},
         {{"Color", "Auto"}}},
        {"black_white", "", {{"Color", "Black-White"}, {"ColorRenderMode", "Automatic"}},
         {{"Color", "Black-White"}, {"ColorRenderMode", "Black-White"}}},
        {"page_order_short", "", {{"PageOrder", "LeftToRight"}}, {{"PageOrder", "L2R"}}},
        {"inner_bin_of_the_qd_family_is_upper_exit", "", {{"Destination", "Inner"}, {"ModelNumber", "QD-01"}},
         {{"Destination", "UpperExit"}}},
        {"inner_bin_of_another_model_stays", "", {{"Destination", "Inner"}, {"ModelNumber", "Universal"}},
         {{"Destination", "Inner"}}},
        {"duplex_mode_copied_and_removed", "", {{"DuplexMode", "LongEdge"}, {"_2SidePrinting", "None"}},
         {{"_2SidePrinting", "LongEdge"}, {"DuplexMode", absent}}},
        {"booklet_kept_over_duplex_mode", "", {{"DuplexMode", "LongEdge"}, {"_2SidePrinting", "Booklet"}},
         {{"_2SidePrinting", "Booklet"}, {"DuplexMode", absent}}},
        {"tab_maker_named_again", "",
         {{"PaperType", "Tab"}, {"PaperSize", "A4Tab"}, {"TabPaperManufacturer", "CustomTab"},
          {"BasicTabPaper", "BasicTabPaper"}},
         {{"TabPaperManufacturer", "Custom"}, {"BasicTabPaper", absent}}},
        {"tab_maker_of_a_tab_size", "", {{"PaperSize", "LetterTab"}, {"TabPaperManufacturer", "Blanks-USA-Copy-5Tab"}},
         {{"TabPaperManufacturer", "Blanks-USA-Copy-5"}}},
        {"user_form", mediaSize("vlum:UserForm1", integer("100000"), integer("148000")), {},
         {{"PaperSize", "Custom"}, {"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "UserForm1"},
          {"CustomPrintPaperSizeWidth", "100000"}, {"CustomPaperSizeWidth", "100000"},
          {"CustomPrintPaperSizeHeight", "148000"}, {"CustomPaperSizeHeight", "148000"}, {"UserFormName", "UserForm1"},
          {"UserFormWidth", "100000"}, {"UserFormHeight", "148000"}}},
        {"user_form_after_seven_characters_of_prefix", mediaSize("abcdef:UserForm9", integer("90000"), integer("1")),
         {}, {{"CustomPrintPaperSize", "UserForm9"}, {"UserFormName", "UserForm9"}, {"UserFormWidth", "90000"}}},
        {"custom_media_size_by_reference_writes_no_size",
         mediaSize("psk:CustomMediaSize", reference("psk:PageMediaSizeMediaSizeWidth"),
                   reference("psk:PageMediaSizeMediaSizeHeight")),
         {{"CustomPaperSizeWidth", "5"}, {"CustomPrintPaperSizeWidth", "6"}},
         {{"PaperSize", "Custom"}, {"PrintPaperSize", "Custom"}, {"CustomPrintPaperSize", "CustomMediaSize"},
          {"CustomPaperSizeWidth", "5"}, {"CustomPrintPaperSizeWidth", "6"}}},
        {"custom_media_size_with_values", mediaSize("psk:CustomMediaSize", integer("120000"), integer("200000")),
         {{"UserFormName", "kept"}},
         {{"CustomPrintPaperSizeWidth", "120000"}, {"CustomPaperSizeWidth", "120000"},
          {"CustomPaperSizeHeight", "200000"}, {"UserFormName", "kept"}}},
        {"size_defaults_in_a_metric_region", unknownSize,
         {{"OriginalPaperSize", absent}, {"PrintPaperSize", absent}},
         {{"OriginalPaperSize", "A4"}, {"CustomOriginalPaperSize", ""}, {"CustomOriginalPaperSizeWidth", "1"},
          {"CustomOriginalPaperSizeHeight", "1"}, {"PrintPaperSize", "Original"}, {"CustomPrintPaperSize", ""},
          {"CustomPrintPaperSizeWidth", "1"}, {"CustomPrintPaperSizeHeight", "1"}}},
        {"no_size_feature_no_defaults", "", {{"OriginalPaperSize", absent}, {"PrintPaperSize", absent}},
         {{"OriginalPaperSize", absent}, {"PrintPaperSize", absent}}},
        {"tab_type_on_legal_is_plain", unknownSize, {{"PaperType", "Tab"}, {"PaperSize", "Legal"}},
         {{"PaperType", "Plain"}, {"PaperSize", "Legal"}}},
        {"tab_type_on_a4_is_a_tab_size", unknownSize, {{"PaperType", "Tab"}, {"PaperSize", "A4"}},
         {{"PaperType", "Tab"}, {"PaperSize", "A4Tab"}}},
        {"tab_type_without_size_feature_stays", "", {{"PaperType", "Tab"}, {"PaperSize", "Legal"}},
         {{"PaperType", "Tab"}}},
        // Job fields.
        {"box_printed_too", "", {{"PrintJob", "d-Keeper;Normal"}, {"dKeeperBoxPrint", "false"}},
         {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPrint", "true"}}},
        {"multiple_proof_and_hold", "",
         {{"PrintJob", "Normal"}, {"Multiple", "True"}, {"Proof", "True"}, {"Hold", "True"}},
         {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "ProofHoldPrint"}, {"Multiple", absent}, {"Proof", absent},
          {"Hold", absent}}},
        {"multiple_private_into_the_box", "",
         {{"PrintJob", "d-Keeper"}, {"Multiple", "True"}, {"Private", "True"}, {"PrivatePrintPswd", "1234"},
          {"XMLCustomisation", "false"}, {"MultiPrintJobDKeep", "false"}},
         {{"PrintJob", "Multiple"}, {"MultiPrintJobDKeep", "true"}, {"MultiPrintJobType", "PrivatePrint"},
          {"PrivatePrintPassword", Quil::EncodePassword("1234")}, {"Private", absent}, {"PrivatePrintPswd", absent}}},
        {"multiple_proof_private", "",
         {{"PrintJob", "Normal"}, {"Multiple", "True"}, {"Proof", "True"}, {"Private", "True"},
          {"PrivatePrintPswdEx", "ffff41"}},
         {{"MultiPrintJobType", "ProofPrivatePrint"}, {"PrivatePrintPassword", "ffff41"},
          {"PrivatePrintPswdEx", absent}}},
        {"multiple_hold", "", {{"PrintJob", "Normal"}, {"Multiple", "True"}, {"Hold", "True"}},
         {{"MultiPrintJobType", "HoldPrint"}}},
        {"private_job", "", {{"PrintJob", "Normal"}, {"Private", "True"}, {"PrivatePrintPswdEx", "ffff4142"}},
         {{"PrintJob", "Private"}, {"PrivatePrintPassword", "ffff4142"}, {"Private", absent},
          {"PrivatePrintPswdEx", absent}}},
        {"private_job_wide_password", "",
         {{"PrintJob", "Normal"}, {"Private", "True"}, {"PrivatePrintPswd", Quil::narrow(L"p\u00e4ss")},
          {"XMLCustomisation", "True"}, {"ExtendCharsforPassword", "true"}},
         {{"PrintJob", "Private"}, {"PrivatePrintPassword", Quil::EncodePasswordWide(L"p\u00e4ss")}}},
        {"hold_job", "", {{"PrintJob", "Normal"}, {"Hold", "True"}}, {{"PrintJob", "Hold"}, {"Hold", absent}}},
        {"proof_job", "", {{"PrintJob", "Normal"}, {"Proof", "True"}}, {{"PrintJob", "Proof"}, {"Proof", absent}}},
        {"box_password_from_its_coded_form", "", {{"dKeeperBoxPasswordEx", "ffff3939"}},
         {{"dKeeperBoxPassword", "ffff3939"}, {"dKeeperBoxPasswordEx", absent}}},
    };
}

// Shared by the two tests below, so every row is also read through a ROOT wrapper.
struct ReadBackTest : TicketFixture, ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadBackTest, UndoesTheTicketForm) {
    Properties s = model().GetSettings();
    // Put in before the ticket is read, as if the base conversion had left these values behind.
    put(s, GetParam().given);
    read(ticketWith(GetParam().features), s);
    EXPECT_TRUE(holds(s, GetParam().expected));
}

// The same ticket may arrive inside a ROOT element. Whole trees are compared here, so a difference
// shows up even in a feature that the row does not list.
TEST_P(ReadBackTest, ATicketInARootElementReadsTheSame) {
    Properties plain = model().GetSettings();
    put(plain, GetParam().given);
    // Copied before the first read, because read() changes its tree and both have to start from
    // the same one.
    Properties wrapped = plain;
    read(ticketWith(GetParam().features), plain);
    read("<ROOT>" + ticketWith(GetParam().features) + "</ROOT>", wrapped);
    EXPECT_TRUE(SameSettings(plain, wrapped));
}

INSTANTIATE_TEST_SUITE_P(ReadBack, ReadBackTest, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST_F(TicketFixture, SizeDefaultsInAnInchRegionAreLetter) {
    // Replaces the metric region chosen in SetUp. The next test's SetUp sets it back, so nothing
    // has to be restored here.
    Quil::StandIn::setInchRegion(true);
    Properties s = model().GetSettings();
    // The default is filled in for a size that the tree does not have, so the model's own value is
    // taken out first.
    put(s, {{"OriginalPaperSize", absent}});
    read(ticketWith("<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"vlum:NoSuchSize\"/></psf:Feature>"), s);
    EXPECT_EQ(s["OriginalPaperSize"].text(), "Letter");
}

// A scheduled job comes back with date and time joined into one number, and its flag is removed
// from the tree.
TEST_F(TicketFixture, AScheduledJobGetsItsMoment) {
    Properties s = model().GetSettings();
    // Date and time in the form the ticket carries them: "20240131" is year 2024, month 1, day 31,
    // and "0930" is 9 hours 30 minutes.
    put(s, {{"PrintJob", "Normal"}, {"Scheduled", "True"}, {"SchedulePrintDate", "20240131"},
            {"SchedulePrintTime", "0930"}});
    read(ticketWith(""), s);
    // The expected moment is put together part by part with the same class, so the test does not
    // depend on how getTime() counts.
    Quil::DateTime moment(20240131u, 0);
    moment.setYear(2024);
    moment.setMonth(1);
    moment.setDay(31);
    moment.setHour(9);
    moment.setMinute(30);
    EXPECT_EQ(s["PrintJob"].text(), "Scheduled");
    EXPECT_EQ(s["SchedulePrintDateTime"].toUnsigned(), moment.getTime());
    EXPECT_FALSE(s.exists("Scheduled"));
}

struct JobCase {
    const char* name;
    // Both the starting settings and what must come back. Each entry needs a value, and the first
    // one labels the failure messages.
    Entries job;
};
CASE_PRINTS_ITS_NAME(JobCase)

const std::string kCodedPassword = Quil::EncodePassword("1234");

// The password comes from kCodedPassword, which is filled at program start in file order and
// therefore has to stay above this table.
const JobCase kJobCases[] = {
    {"hold", {{"PrintJob", "Hold"}}},
    {"proof", {{"PrintJob", "Proof"}}},
    {"private", {{"PrintJob", "Private"}, {"EncryptionEnabled", "False"}, {"PrivatePrintPassword", kCodedPassword}}},
    {"private encrypted",
     {{"PrintJob", "Private"}, {"EncryptionEnabled", "True"}, {"PrivatePrintPassword", kCodedPassword}}},
    {"several kinds, proof and hold",
     {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "ProofHoldPrint"}, {"MultiPrintJobDKeep", "false"}}},
    {"several kinds, hold and kept",
     {{"PrintJob", "Multiple"}, {"MultiPrintJobType", "HoldPrint"}, {"MultiPrintJobDKeep", "true"}}},
    {"document box",
     {{"PrintJob", "d-Keeper"}, {"dKeeperBoxPrint", "true"}, {"EncryptionEnabled", "True"},
      {"dKeeperBoxPassword", Quil::EncodePassword("99")}}},
};

using JobType = WithCases<TicketFixture, JobCase>;

// Checks that a person's job fields survive the ticket form, in which the job type is a flag and
// the password may move to another field.
TEST_P(JobType, JobTypesRoundTripThroughTheTicket) {
    const Entries& job = GetParam().job;
    for (int scope : {0, 1, 2}) {
        // One plugin serves the three scopes, so the records of the previous round are dropped.
        plugin->ClearRecordedCalls();
        Properties s = model().GetSettings();
        put(s, job);
        // The conversion gets this copy, since s is still read for its encryption setting.
        Properties copy = s;
        const std::string text = ticketText(copy, scope);
        Properties back = model().GetSettings();
        // The reading side starts from the defaults but with the sender's encryption setting. The
        // other job fields have to come from the ticket.
        put(back, {{"EncryptionEnabled", s["EncryptionEnabled"].text()}});
        read(text, back);
        for (const auto& e : job) EXPECT_EQ(back[e.key].text(), *e.value) << job[0].value.value() << " " << e.key
                                                                              << " scope " << scope;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JobType, ::testing::ValuesIn(kJobCases), CaseName<JobCase>);

// The model's schedule fields are empty until a person fills them in.
struct ScheduleCase {
    const char* name;
    // The first entry has to be PrintJob, because the test compares job[0] with the type that is
    // read back.
    Entries job;
};
// Failure messages then show the case's name alone.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

// The last row sets no kind of its own and relies on the model's default MultiPrintJobType,
// "SchedulePrint", which the test also checks.
const ScheduleCase kScheduleCases[] = {
    {"scheduled", {{"PrintJob", "Scheduled"}}},
    {"scheduled with a time but no date", {{"PrintJob", "Scheduled"}, {"SchedulePrintTime", "0930"}}},
    {"several kinds with the default type", {{"PrintJob", "Multiple"}}},
};

using ScheduleWithoutMoment = WithCases<TicketFixture, ScheduleCase>;

// An empty date or time must neither stop the reading nor leave a moment behind, and the job type
// has to come back all the same.
TEST_P(ScheduleWithoutMoment, AScheduledJobWithoutAMomentReadsBack) {
    const ScheduleCase& c = GetParam();
    for (int scope : {0, 1, 2}) {
        // Adds the scope to the messages of the checks below, which do not name it themselves.
        SCOPED_TRACE(scope);
        Properties s = model().GetSettings();
        put(s, c.job);
        // The premise of the test: if the model came with a date, the code for an empty one would
        // not be reached, so the test stops here.
        ASSERT_EQ(s["SchedulePrintDate"].text(), "");
        // s may be rewritten here because nothing reads it afterwards.
        const std::string text = ticketText(s, scope);
        Properties back = model().GetSettings();
        back["SchedulePrintDateTime"] = Property(1234u);  // from an earlier ticket
        // Asserted because the checks that follow mean nothing if the reading broke off halfway.
        ASSERT_NO_THROW(read(text, back));
        // Scheduled and several-kinds jobs both go through a flag on the way out, so this shows
        // that the flag alone is enough to restore the type.
        EXPECT_EQ(back["PrintJob"].text(), c.job[0].value.value());
        EXPECT_EQ(back["MultiPrintJobType"].text(), "SchedulePrint");
        EXPECT_FALSE(back.exists("Scheduled"));
        EXPECT_FALSE(back.exists("SchedulePrintDateTime"));  // no moment was chosen
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScheduleWithoutMoment, ::testing::ValuesIn(kScheduleCases), CaseName<ScheduleCase>);

// --- Tickets to refuse ---

// Text that is no XML document, made from a good ticket's text or not.
struct MalformedCase {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. It gets the text of a
    // valid ticket, and cases that need no ticket ignore it.
    std::string (*text)(const std::string& good);
};
CASE_PRINTS_ITS_NAME(MalformedCase)

const MalformedCase kMalformedCases[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"an unclosed start tag", [](const std::string&) { return std::string("<psf:PrintTicket"); }},
    {"half a ticket", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"tags that do not match", [](const std::string&) { return std::string("<a></b>"); }},
    {"a second root", [](const std::string& good) { return good + "<extra/>"; }},
};

using Malformed = WithCases<TicketFixture, MalformedCase>;

// The parser itself has to refuse such text, so ConvertFromPrintTicket is not called and the check
// is on parseDocument alone.
TEST_P(Malformed, TextThatIsNotWellFormedIsRefused) {
    Properties s = model().GetSettings();
    Properties copy = s;
    // A real ticket is the starting point, so cutting it in half or adding a second root is the
    // one thing that makes it bad.
    const std::string good = ticketText(copy, 1);
    const std::string bad = GetParam().text(good);
    EXPECT_THROW(Quil::Dom::parseDocument(std::string_view(bad)), Quil::Exception) << bad.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Table, Malformed, ::testing::ValuesIn(kMalformedCases), CaseName<MalformedCase>);

// Would set Landscape if it were read, which shows up against the Portrait that NoTicket starts
// from. It is joined into kRootCases at program start and so has to stand above that table.
const std::string kOrientationFeature =
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>";

struct RootCase {
    const char* name;
    // Held as a string because most rows are joined from the constants above.
    std::string text;
};
CASE_PRINTS_ITS_NAME(RootCase)

const RootCase kRootCases[] = {
    {"capabilities",
     "<psf:PrintCapabilities " + kFrameworkDecls + "version=\"1\">" + kOrientationFeature + "</psf:PrintCapabilities>"},
    {"an empty root", "<ROOT/>"},
    {"a root holding another element", "<ROOT><other>" + kOrientationFeature + "</other></ROOT>"},
    {"a root holding text", "<ROOT>text</ROOT>"},
    {"a ticket of another namespace",
     "<psf:PrintTicket xmlns:psf=\"urn:not-the-framework\" xmlns:psk=\"urn:x\" version=\"1\">" + kOrientationFeature +
         "</psf:PrintTicket>"},
    {"another root", "<Settings>" + kOrientationFeature + "</Settings>"},
};

// Settings some of which a ticket would change.
struct NoTicket : TicketFixture {
    // Kept unchanged as the reference; each test converts into a copy of it.
    Properties start;
    void SetUp() override {
        TicketFixture::SetUp();
        start = model().GetSettings();
        // These are values that the read-back rules would rewrite: DuplexMode would be copied and
        // removed, and "Color" with "TwinColor_2KG" would turn into twin colour. A conversion that
        // applied its rules before refusing the root would therefore be noticed.
        put(start, {{"Orientation", "Portrait"}, {"Color", "Color"}, {"ColorRenderMode", "TwinColor_2KG"},
                    {"DuplexMode", "LongEdge"}});
    }
};

using NoTicketRoot = WithCases<NoTicket, RootCase>;

// A refusal has to leave the tree untouched, so the exception alone is not enough and the whole
// tree is compared afterwards.
TEST_P(NoTicketRoot, ARootThatIsNoTicketIsRefusedAndChangesNothing) {
    const std::string& text = GetParam().text;
    Properties s = start;
    EXPECT_THROW(read(text, s), Quil::Exception) << text;
    EXPECT_TRUE(SameSettings(s, start)) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, NoTicketRoot, ::testing::ValuesIn(kRootCases), CaseName<RootCase>);

// The same promise for callers that pass a tree directly: a null pointer is refused with an
// exception, and so is the plugin's own capabilities document.
TEST_F(NoTicket, NoTicketOrTheCapabilitiesAreRefusedAndChangeNothing) {
    // Used for both attempts, which works because the comparison after the first shows that it is
    // still equal to start.
    Properties s = start;
    EXPECT_THROW(plugin->ConvertFromPrintTicket(nullptr, s), Quil::Exception);
    EXPECT_TRUE(SameSettings(s, start));
    // The document the plugin itself hands out as capabilities is no ticket.
    EXPECT_THROW(plugin->ConvertFromPrintTicket(plugin->GetPrintCapabilities(), s), Quil::Exception);
    EXPECT_TRUE(SameSettings(s, start));
}

// A ticket written elsewhere may name things this plugin does not know. They are skipped one by
// one, and the known features beside them must still be read.
TEST_F(TicketFixture, UnknownFeaturesAndOptionsAreSkipped) {
    Properties s = model().GetSettings();
    put(s, {{"Orientation", "Landscape"}, {"PaperSource", "Drawer2"}});
    Properties copy = s;
    std::string text = ticketText(copy, 1);
    // An unknown feature before the parameters, an unknown input bin.
    const std::string unknown =
        "<psf:Feature name=\"vlum:NoSuchFeature\"><psf:Option name=\"vlum:Whatever\"/></psf:Feature>"
        "<psf:Feature name=\"psk:NoSuchKeyword\"><psf:Option name=\"psk:Nothing\"/></psf:Feature>";
    // Finds the end of the root's start tag, so that the unknown features become its first
    // children and the text stays well-formed.
    const auto root = text.find('>', text.find("<psf:PrintTicket"));
    text.insert(root + 1, unknown);
    // The private input bin is located with its quotes, and the assertion stops the test if the
    // ticket did not write it.
    const auto bin = text.find("\"vlum:Drawer2\"");
    ASSERT_NE(bin, std::string::npos);
    // 14 is the length of "vlum:Drawer2" with both quotes: 12 characters plus 2.
    text.replace(bin, 14, "\"vlum:NoSuchBin\"");
    Properties back = model().GetSettings();
    // Remembered before reading, because an unknown bin must leave the setting as it was.
    const std::string source = back["PaperSource"].text();
    // If the default were Drawer2 as well, the last comparison could not tell a skipped bin from
    // one that was read.
    ASSERT_NE(source, "Drawer2");
    ASSERT_NO_THROW(read(text, back));
    // Landscape was set by hand and written to the ticket, so finding it here shows that reading
    // went on past the unknown features.
    EXPECT_EQ(back["Orientation"].text(), "Landscape");
    EXPECT_EQ(back["PaperSource"].text(), source);
    // An unknown feature must not be added to the settings under its ticket name.
    EXPECT_FALSE(back.exists("NoSuchFeature"));
}

// The document has to be a PrintCapabilities element of the framework's namespace and has to
// mention the private namespace, which the plugin's own options use.
TEST_F(TicketFixture, CapabilitiesComeFromThePackage) {
    SmartPtr<Quil::Dom::Node> caps = plugin->GetPrintCapabilities();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->getName(), "PrintCapabilities");
    EXPECT_EQ(caps->getNamespace(), ticket_validity::kFramework);
    const std::string text = Quil::Dom::serialize(*caps);
    EXPECT_NE(text.find("urn:quillnest:printschema:private"), std::string::npos);
}

}  // namespace
