// Before a job prints: which prompts the Others plugin asks for, and the
// runners that show them in the pre-print document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "others_fixture.h"
#include "quil/services/coders.h"
#include "support/test_cases.h"

namespace others_test {
namespace {

// A device that enforces department codes and accepts only "4711", and
// settings that hold a code it rejects.
struct PrePrint : OthersFixture {
    // Tests change answers() through this handle after the plugin is made, and the next query
    // gives the changed answer.
    SmartPtr<Device> device;

    // The base fixture comes first, since addDevice, set and make build on it. The settings are in
    // place before make(), and a case may still change them afterwards, as check() reads them when
    // it runs.
    void SetUp() override {
        OthersFixture::SetUp();
        device = addDevice();
        device->answers().departmentCodeSetting = 1;
        // "-1" is accepted too, so a case with a stored "-1" shows what the plugin itself does
        // with that value: a prompt there cannot come from the device refusing it.
        device->answers().acceptedCodes = {"4711", "-1"};
        device->answers().model = L"EX-PERO 4020";
        set("JobSNMPCommunication", "SNMPCommunication");
        set("DepartmentCode", "1234");
        plugin = make();
        // Drops the calls recorded so far, so that a test comparing the whole record sees just
        // what its own check() caused.
        calls();
    }
    // The second plugin and the device handle are let go before the base fixture takes down what
    // they were made from.
    void TearDown() override {
        printing = nullptr;
        device = nullptr;
        OthersFixture::TearDown();
    }
    // Returns whether some prompt is wanted and leaves the reason in two configuration flags.
    // Those flags are how the decision reaches the runners in runPrompts(), which belong to
    // another plugin object.
    bool check() { return plugin->CheckPrePrintPopups(); }
    bool deptFlag() { return configFlag("PopupDeptCode"); }
    bool ldapFlag() { return configFlag("PopupLDAPServersList"); }
    // The pre-print document, attached by a plugin of its own the way the
    // host does it after the decision.
    SmartPtr<OthersPlugin> printing;
    // UIMode has to be "PrePrint" before the plugin is attached. AttachGUI connects the runners to
    // the document's loaded signal, and notifyLoaded() then runs them, dialogs included, before it
    // returns. Scripts that answer the dialogs must therefore be queued before this call.
    void runPrompts() {
        host->getConfig()["UIMode"] = "PrePrint";
        auto document = XUL::GUI::create(toolkit);
        printing = make();
        printing->AttachGUI(document);
        document->notifyLoaded();
    }
    // Queues the answer for one showing of the code dialog. A test that expects the dialog twice
    // calls this twice, in the order of the showings; accept = false ends the dialog by
    // cancelling.
    void typeCode(const wchar_t* code, bool accept = true) {
        script(kDeptCodePage, {XUL::ScriptStep::type(DlgCodeBox, code)}, accept);
    }
    static constexpr const wchar_t* DlgCodeBox = L"edt_InvDCDeptCodeToCheck";
};

// Each case starts from PrePrint::SetUp, where code 1234 is rejected, so an empty arrange already
// leads to a prompt. The prompt field is expected both as the result of check() and as the
// department code flag.
struct DeptCase {
    const char* name;
    std::function<void(PrePrint&)> arrange;
    bool prompt;
};
CASE_PRINTS_ITS_NAME(DeptCase)

const DeptCase kDeptCases[] = {
    {"a rejected code", [](PrePrint&) {}, true},
    {"an accepted code", [](PrePrint& t) { t.set("DepartmentCode", "4711"); }, false},
    {"SNMP off", [](PrePrint& t) { t.set("JobSNMPCommunication", "None"); }, false},
    {"SNMP not allowed", [](PrePrint& t) { t.host->getConfig()["quillnest.snmp.allowed"] = "False"; }, false},
    {"explicit customised SNMP off",
     [](PrePrint& t) { t.set("ExplicitXMLJobSNMPCommunication", "None"); }, false},
    {"explicit customised SNMP on",
     [](PrePrint& t) {
         // The explicit value wins over the plain one: with "None" overridden, the device is
         // asked, rejects 1234, and the prompt is wanted.
         t.set("JobSNMPCommunication", "None");
         t.set("ExplicitXMLJobSNMPCommunication", "SNMPCommunication");
     },
     true},
    {"explicit value while not customised",
     [](PrePrint& t) {
         // With customisation off the explicit value is ignored, so the plain "None" stands and
         // the rejected 1234 raises no prompt. Together with the case above, this ties the
         // explicit value to XMLCustomisation.
         t.set("XMLCustomisation", "false");
         t.set("JobSNMPCommunication", "None");
         t.set("ExplicitXMLJobSNMPCommunication", "SNMPCommunication");
     },
     false},
    {"the device authenticates users", [](PrePrint& t) { t.device->answers().authenticationType = L"Local"; },
     false},
    {"an authenticating device of unknown model",
     [](PrePrint& t) {
         // The authentication type is looked up for a model name. Without a model, the "Local"
         // answer that held the prompt back in the previous case has no effect, and the rejected
         // 1234 prompts.
         t.device->answers().authenticationType = L"Local";
         t.device->answers().model.reset();
     },
     true},
    {"codes not enforced", [](PrePrint& t) { t.device->answers().departmentCodeSetting = 2; }, false},
    {"accepted stored code beside a rejected plain one",
     [](PrePrint& t) { t.set("DepartmentCodeEx", Quil::EncodePassword("4711")); }, false},
    {"stored code -1: the plain code is asked",
     [](PrePrint& t) {
         // The device would accept "-1", but a stored "-1" means that the plain code is tried
         // instead. Here that is 4711, so no prompt; the next case keeps 1234 and prompts.
         t.set("DepartmentCodeEx", Quil::EncodePassword("-1"));
         t.set("DepartmentCode", "4711");
     },
     false},
    {"stored code -1 and a rejected plain code",
     [](PrePrint& t) { t.set("DepartmentCodeEx", Quil::EncodePassword("-1")); }, true},
    {"rejected stored code beside an accepted plain one",
     [](PrePrint& t) {
         // A usable stored code takes precedence: 9999 is rejected, and the plain 4711 is not
         // tried as a second chance.
         t.set("DepartmentCodeEx", Quil::EncodePassword("9999"));
         t.set("DepartmentCode", "4711");
     },
     true},
    {"wide stored code",
     [](PrePrint& t) {
         // ExtendCharsforPassword selects the wide coder, so it has to match the function that
         // wrote the value. The plain code is still the rejected 1234, so the missing prompt shows
         // that the stored 4711 was read.
         t.set("ExtendCharsforPassword", "True");
         t.set("DepartmentCodeEx", Quil::EncodePasswordWide(L"4711"));
     },
     false},
    {"a plain code in the coded field counts as none: the plain code is rejected",
     [](PrePrint& t) { t.set("DepartmentCodeEx", "4711"); }, true},
    {"a plain code in the coded field counts as none: the plain code is accepted",
     [](PrePrint& t) {
         // Taken as a code, 9999 would be rejected and raise a prompt. No prompt means the
         // undecodable field was passed over and the plain 4711 was used.
         t.set("DepartmentCodeEx", "9999");
         t.set("DepartmentCode", "4711");
     },
     false},
    {"a damaged coded field counts as none",
     [](PrePrint& t) {
         // Damaged text is handled like an empty field: the check goes on with the plain 4711 and
         // neither fails nor prompts.
         t.set("DepartmentCodeEx", "ffff47x1");
         t.set("DepartmentCode", "4711");
     },
     false},
    {"a plain code in the wide coded field counts as none",
     [](PrePrint& t) {
         t.set("ExtendCharsforPassword", "True");
         t.set("DepartmentCodeEx", "4711");
         t.set("DepartmentCode", "4711");
     },
     false},
    {"user authentication in the settings", [](PrePrint& t) { t.set("UserAuthenticationType", "Local"); }, false},
    {"no device", [](PrePrint& t) { t.host->SetDevice(nullptr); }, false},
};

using PrePrintDept = WithCases<PrePrint, DeptCase>;

// The result and the flag are compared separately, because the host acts on the one and the
// runners read the other. No case selects LDAP authentication, so a true result can come from the
// department code alone.
TEST_P(PrePrintDept, DepartmentCodeDecision) {
    const auto& c = GetParam();
    c.arrange(*this);
    calls();
    EXPECT_EQ(check(), c.prompt);
    EXPECT_EQ(deptFlag(), c.prompt);
    EXPECT_FALSE(ldapFlag());
}

// GoogleTest wants unique labels made of letters, digits and underscores, while the case names are
// free text. CaseLabel builds the label from the index and the name.
INSTANTIATE_TEST_SUITE_P(Table, PrePrintDept, ::testing::ValuesIn(kDeptCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// There is no expected result here, as each of these cases must close the gate. The last one
// differs from the real mode by a trailing space, so the mode has to match exactly.
struct GateCase {
    const char* name;
    std::function<void(PrePrint&)> arrange;
};
CASE_PRINTS_ITS_NAME(GateCase)

const GateCase kGateCases[] = {
    {"SNMP off", [](PrePrint& t) { t.set("JobSNMPCommunication", "None"); }},
    {"SNMP not allowed", [](PrePrint& t) { t.host->getConfig()["quillnest.snmp.allowed"] = "False"; }},
    {"explicit customised SNMP off", [](PrePrint& t) { t.set("ExplicitXMLJobSNMPCommunication", "None"); }},
    {"a mode that is only like the SNMP one",
     [](PrePrint& t) { t.set("JobSNMPCommunication", "SNMPCommunication "); }},
};

using PrePrintGate = WithCases<PrePrint, GateCase>;

// A false result alone could also come from a device that was asked and was content. The record of
// calls tells the two apart.
TEST_P(PrePrintGate, WithoutSnmpTheDeviceIsNotReached) {
    const auto& c = GetParam();
    c.arrange(*this);
    calls();
    EXPECT_FALSE(check());
    // Only the gate itself may have been asked.
    for (const auto& line : calls()) EXPECT_EQ(line.rfind("IsSnmpAllowed", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintGate, ::testing::ValuesIn(kGateCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(PrePrint, ACodedFieldThatCannotBeDecodedKeepsTheLdapDecision) {
    set("DepartmentCodeEx", "4711");  // as a ticket may bring it
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    // "4711" in the coded field does not decode, so the plain 1234 is verified. The failed
    // decoding must not end the check early, because the LDAP decision still has to follow and
    // makes the result true.
    EXPECT_TRUE(check());
    EXPECT_FALSE(deptFlag());  // users log in by LDAP: no code prompt
    EXPECT_TRUE(ldapFlag());
    // Had the undecoded "4711" been sent as it stands, the device would have accepted it. One
    // rejection shows that it was not.
    EXPECT_EQ(calls("Device.VerifyDepartmentCode"), (Lines{"Device.VerifyDepartmentCode: rejected"}));
}

// Compares the whole record, so an added, dropped or reordered query fails here. Queries are
// enabled before the first one is sent, the model is fetched before the authentication type that
// depends on it, and the last SNMP query follows a rejected code. That query getting no answer
// does not hold the prompt back.
TEST_F(PrePrint, TheDeviceIsAskedInOrderAndNeverToldWhichCode) {
    EXPECT_TRUE(check());
    EXPECT_EQ(calls(), (Lines{"IsSnmpAllowed: yes", "UIHost.GetDevice: present", "Device.EnableQueries: on",
                              "GetDeviceModel: EX-PERO 4020", "GetUserAuthenticationType EX-PERO / EX-PERO 4020: Off",
                              "Device.GetDepartmentCodeSetting: 1", "Device.VerifyDepartmentCode: rejected",
                              "Device.SnmpGet OID_vlumUserAuthenticationEnabled: no answer"}));
}

// Only the first name in the query changes, from "EX-PERO" to "Universal"; the second is still the
// model the device reports. The result of check() does not matter here.
TEST_F(PrePrint, AKr3ModelAsksForTheUniversalAuthentication) {
    set("kR3Model", "True");
    check();
    EXPECT_EQ(calls("GetUserAuthenticationType"), (Lines{"GetUserAuthenticationType Universal / EX-PERO 4020: Off"}));
}

// The code is verified before the authentication in the settings is weighed. That setting then
// drops the prompt, and the SNMP query that would follow a rejection is not sent.
TEST_F(PrePrint, TheCodeIsVerifiedEvenWhenUsersAuthenticateInTheSettings) {
    set("UserAuthenticationType", "Local");
    EXPECT_FALSE(check());
    EXPECT_EQ(calls("Device.VerifyDepartmentCode"), (Lines{"Device.VerifyDepartmentCode: rejected"}));
    EXPECT_TRUE(calls("Device.SnmpGet").empty());
}

TEST_F(PrePrint, WithoutADeviceNothingIsAskedOfIt) {
    host->SetDevice(nullptr);
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    EXPECT_TRUE(check());  // the LDAP part still runs
    EXPECT_FALSE(deptFlag());
    EXPECT_TRUE(ldapFlag());
    // The whole record is compared: after the host answers that it has no device, nothing more may
    // be asked, and the LDAP part works from the settings alone.
    const Lines recorded = calls();
    EXPECT_EQ(recorded, (Lines{"IsSnmpAllowed: yes", "UIHost.GetDevice: none"}));
}

// The check itself may change the chosen server, so each case names the option's value afterwards
// as well as the decision.
struct LdapCase {
    const char* name;
    const char* authentication;
    // Names joined with '#'. The chosen text is looked for in the joined text, not name by name:
    // "a#b" is found across the end of "alpha" and the start of "beta" and needs no prompt, while
    // "gamma" is not found and does. An empty choice prompts although a plain text search would
    // find it anywhere.
    const char* names;
    const char* chosen;
    bool prompt;
    // With an empty list the choice is cleared, whatever the authentication: "gamma" becomes "".
    // With a filled list an unlisted "gamma" is kept, and the prompt deals with it.
    const char* chosenAfter;
};
CASE_PRINTS_ITS_NAME(LdapCase)

const LdapCase kLdapCases[] = {
    {"no server chosen", "LDAP", "alpha#beta", "", true, ""},
    {"a listed server", "LDAP", "alpha#beta", "beta", false, "beta"},
    {"a server not listed", "LDAP", "alpha#beta", "gamma", true, "gamma"},
    // A text found anywhere in the joined names needs no prompt.
    {"the beginning of a listed name", "LDAP", "alpha#beta", "alp", false, "alp"},
    {"a text across two names", "LDAP", "alpha#beta", "a#b", false, "a#b"},
    {"the whole joined text", "LDAP", "alpha#beta", "alpha#beta", false, "alpha#beta"},
    {"another authentication", "Local", "alpha#beta", "", false, ""},
    {"no servers, one chosen", "LDAP", "", "gamma", false, ""},
    {"no servers, no authentication", "Off", "", "gamma", false, ""},
};

using PrePrintLdap = WithCases<PrePrint, LdapCase>;

// Code 4711 is accepted by the device, so the department code adds nothing and the result of
// check() must equal the LDAP flag.
TEST_P(PrePrintLdap, LdapServerDecision) {
    const auto& c = GetParam();
    set("DepartmentCode", "4711");
    set("UserAuthenticationType", c.authentication);
    set("LDAPServerNames", c.names);
    set("LDAP", c.chosen);
    EXPECT_EQ(check(), c.prompt);
    EXPECT_EQ(ldapFlag(), c.prompt);
    EXPECT_EQ(option("LDAP"), c.chosenAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintLdap, ::testing::ValuesIn(kLdapCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The rows share one setting that would prompt: LDAP authentication, one server and none chosen. A
// false result is therefore due to the kind of model.
struct ModelKindCase {
    const char* name;
    bool universalModel;  // the model's customisation says "Universal"
    // Goes together with value: both are null or both are set, as the test looks at option alone
    // before it uses the two.
    const char* option;   // an option set besides; null: none
    const char* value;
    bool prompt;
};
CASE_PRINTS_ITS_NAME(ModelKindCase)

const ModelKindCase kModelKindCases[] = {
    {"universal model", true, nullptr, nullptr, false},
    {"kR3 model", false, "kR3Model", "True", false},
    // The model's own option does not decide: the customisation does.
    {"universal by the option only", false, "ModelSelection", "Universal", true},
};

using PrePrintModelKind = WithCases<PrePrint, ModelKindCase>;

TEST_P(PrePrintModelKind, NoLdapPromptForUniversalOrKr3Models) {
    const auto& c = GetParam();
    if (c.universalModel) {
        // The customisation is edited as text before it is installed. The plugin from SetUp was
        // made with the default model, so a new one is made after the change.
        useModel(defaultModelWith({{R"(<entry name="ModelSelection" value="EX-PERO"/>)",
                                    R"(<entry name="ModelSelection" value="Universal"/>)"}}));
        plugin = make();
    }
    set("DepartmentCode", "4711");
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    if (c.option) set(c.option, c.value);
    EXPECT_EQ(check(), c.prompt);
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintModelKind, ::testing::ValuesIn(kModelKindCases), CaseName<ModelKindCase>);

// Flags left by an earlier job must not leak into the next decision. The second half uses the same
// plugin again with 1234, which shows that the settings are read at each check and that just the
// matching flag is raised.
TEST_F(PrePrint, EveryCheckStartsFromClearedFlags) {
    host->getConfig()["PopupDeptCode"] = true;
    host->getConfig()["PopupLDAPServersList"] = true;
    set("DepartmentCode", "4711");
    EXPECT_FALSE(check());
    EXPECT_FALSE(deptFlag());
    EXPECT_FALSE(ldapFlag());
    set("DepartmentCode", "1234");
    EXPECT_TRUE(check());
    EXPECT_TRUE(deptFlag());
    EXPECT_FALSE(ldapFlag());
}

TEST_F(PrePrint, UsersWhoAuthenticateByLdapAreNotAskedForACode) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    EXPECT_TRUE(check());
    // Code 1234 is still rejected, so it is the LDAP authentication that holds this prompt back.
    EXPECT_FALSE(deptFlag());
    EXPECT_TRUE(ldapFlag());
}

// The second look at the department code, taken when the prompt is about to open. flag is the
// state that the earlier check left, and mode is the device's answer to GetDepartmentCodeMode: 0
// demands a code for a monochrome job, 3 does not.
struct NeededCase {
    const char* name;
    bool flag;
    const char* color;
    int mode;
    bool device;
    bool needed;
    // Follows needed in each row: when the prompt turns out not to be needed, the call clears the
    // flag as well, and otherwise leaves it set.
    bool flagAfter;
};
CASE_PRINTS_ITS_NAME(NeededCase)

const NeededCase kNeededCases[] = {
    {"flag not set", false, "Auto", 0, true, false, false},
    {"colour job", true, "Auto", 3, true, true, true},
    {"monochrome job, codes needed", true, "Black-White", 0, true, true, true},
    {"monochrome job free of codes", true, "Black-White", 3, true, false, false},
    {"monochrome job, no device", true, "Black-White", 0, false, false, false},
};

using PrePrintNeeded = WithCases<PrePrint, NeededCase>;

TEST_P(PrePrintNeeded, DeptCodePopupPrecondition) {
    const auto& c = GetParam();
    host->getConfig()["PopupDeptCode"] = c.flag;
    set("Color", c.color);
    device->answers().departmentCodeMode = c.mode;
    if (!c.device) host->SetDevice(nullptr);
    calls();
    EXPECT_EQ(plugin->IsDeptCodePopupNeeded(), c.needed);
    EXPECT_EQ(deptFlag(), c.flagAfter);
    const Lines recorded = calls("Device.");
    // The device is asked for its mode only when the answer can matter: the flag is set, the job
    // is monochrome and there is a device. A colour job needs the code even in mode 3, so it must
    // cause no query. The colour is turned into a std::string because comparing two char pointers
    // would compare addresses.
    if (std::string(c.color) == "Black-White" && c.flag && c.device) {
        EXPECT_EQ(recorded, (Lines{"Device.EnableQueries: on",
                                   "Device.GetDepartmentCodeMode: " + std::to_string(c.mode)}));
    } else {
        EXPECT_TRUE(recorded.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintNeeded, ::testing::ValuesIn(kNeededCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The first answer, 0000, is refused by the device, so the runner opens the dialog again and the
// second script supplies 4711.
TEST_F(PrePrint, ARejectedThenAcceptedCodeIsStoredCoded) {
    device->answers().encryption = true;
    ASSERT_TRUE(check());
    typeCode(L"0000");
    typeCode(L"4711");
    runPrompts();
    // "accepted" here means that the user confirmed the dialog, not that the device took the code;
    // hence it appears for 0000 too.
    EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kDeptCodePage) + L" accepted",
                                                         std::wstring(kDeptCodePage) + L" accepted"}));
    EXPECT_EQ(option("CancelJob"), "False");
    EXPECT_EQ(option("DepartmentCode"), "4711");
    EXPECT_EQ(option("EncryptionEnabled"), "True");
    const std::string stored = option("DepartmentCodeEx");
    EXPECT_TRUE(Quil::isCodedPassword(stored));
    EXPECT_EQ(Quil::DecodePassword(stored), "4711");
    // Three verifications: 1234 during check(), then 0000 and 4711 from the two dialogs.
    EXPECT_EQ(calls("Device.VerifyDepartmentCode"), (Lines{"Device.VerifyDepartmentCode: rejected",
                                                           "Device.VerifyDepartmentCode: rejected",
                                                           "Device.VerifyDepartmentCode: accepted"}));
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

struct StoreCase {
    const char* name;
    bool encryption;
    // Has to be a code the device accepts, which both "4711" and "-1" are. A refused one would
    // bring the dialog back with no script left to answer it.
    const wchar_t* typed;
    const char* encryptionAfter;
    // A function, because the rows compare different things: the raw text where the field must
    // stay as it was or become empty, the decoded text where a new code was written.
    std::function<void(const std::string&)> expectStored;
};
CASE_PRINTS_ITS_NAME(StoreCase)

const StoreCase kStoreCases[] = {
    {"encryption off", false, L"4711", "False",
     [](const std::string& s) { EXPECT_EQ(s, "ffff30"); }},
    {"encryption on", true, L"4711", "True",
     [](const std::string& s) { EXPECT_EQ(Quil::DecodePassword(s), "4711"); }},
    {"no code, encryption on", true, L"-1", "True", [](const std::string& s) { EXPECT_EQ(s, ""); }},
};

using PrePrintStore = WithCases<PrePrint, StoreCase>;

// The coded field starts with an old value, which makes three outcomes distinct: kept when the
// device has no encryption, replaced by the typed code when it has, and emptied when "-1" is
// typed.
TEST_P(PrePrintStore, WhatTheAcceptedCodeLeavesInTheSettings) {
    const auto& c = GetParam();
    device->answers().encryption = c.encryption;
    set("DepartmentCodeEx", "ffff30");  // a stored code the device rejects
    ASSERT_TRUE(check());
    typeCode(c.typed);
    runPrompts();
    EXPECT_EQ(option("EncryptionEnabled"), c.encryptionAfter);
    c.expectStored(option("DepartmentCodeEx"));
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintStore, ::testing::ValuesIn(kStoreCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The case: the model's "ExtendCharsforPassword".
using PrePrintCoder = WithCases<PrePrint, const char*>;

// One plugin writes the stored code in runPrompts() and another, the one from SetUp, reads it in
// the last check(). Both must pick the same coder from the setting; if they differed, the code
// would not decode and the rejected 1234 would prompt.
TEST_P(PrePrintCoder, AStoredCodeReadsBackWithTheCoderThatWroteIt) {
    set("ExtendCharsforPassword", GetParam());
    device->answers().encryption = true;
    ASSERT_TRUE(check());
    typeCode(L"4711");
    runPrompts();
    // The plain code changes; the stored one alone must now satisfy the device.
    set("DepartmentCode", "1234");
    EXPECT_FALSE(check());
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintCoder, ::testing::Values("False", "True"),
                         [](const auto& info) { return std::string("extended_") + info.param; });

TEST_F(PrePrint, ACancelledCodePromptCancelsTheJobAndNoLdapPromptFollows) {
    set("DepartmentCodeEx", "ffff30");
    ASSERT_TRUE(check());
    // Both prompts asked for: the LDAP server as it stands would need one too.
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    // Set by hand after check(), because a check made with LDAP authentication would have dropped
    // the code prompt and both are needed here.
    host->getConfig()["PopupLDAPServersList"] = true;
    typeCode(L"0000", false);
    // Queued so that an LDAP dialog could run if it were opened. The test later expects this
    // script to be still waiting.
    script(kLdapPage, {}, true);
    runPrompts();
    EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kDeptCodePage) + L" cancelled"}));
    EXPECT_EQ(option("CancelJob"), "True");
    // Cancelling empties the plain code, which was 1234, but leaves the coded field and
    // EncryptionEnabled alone.
    EXPECT_EQ(option("DepartmentCode"), "");
    EXPECT_EQ(option("DepartmentCodeEx"), "ffff30");
    EXPECT_EQ(option("EncryptionEnabled"), "False");
    EXPECT_EQ(toolkit->pendingDialogScripts(kLdapPage), 1u);
    // The LDAP script was left over on purpose and is dropped before the fixture is taken down.
    toolkit->clearScripts();
}

TEST_F(PrePrint, AJobCancelledBeforeThePromptsRunShowsNone) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    ASSERT_TRUE(check());
    host->getConfig()["PopupDeptCode"] = true;
    // The steps of runPrompts() are written out because CancelJob has to change between attaching
    // the plugin and the loaded signal.
    host->getConfig()["UIMode"] = "PrePrint";
    auto document = XUL::GUI::create(toolkit);
    printing = make();
    printing->AttachGUI(document);
    // One runner for each flag that was set. This makes sure that both are connected, so that the
    // empty list of dialogs below is due to the runners reading CancelJob when they run.
    ASSERT_EQ(document->loaded.slotCount(), 2u);
    set("CancelJob", "True");  // after the prompts were connected
    document->notifyLoaded();
    EXPECT_TRUE(dialogsShown().empty());
}

TEST_F(PrePrint, AMonochromeJobOnADeviceThatNeedsNoCodeForItShowsNoPrompt) {
    set("Color", "Black-White");
    device->answers().departmentCodeMode = 3;
    // The check does not consider the job's colour and still wants the prompt. The runner asks for
    // the mode later, finds that 3 frees monochrome jobs, and clears the flag without opening a
    // dialog.
    ASSERT_TRUE(check());
    runPrompts();
    EXPECT_TRUE(dialogsShown().empty());
    EXPECT_FALSE(deptFlag());
}

// The flag is still set from check(), so it is the runner that has to notice that the device is
// gone, before it opens a dialog or sends a query.
TEST_F(PrePrint, ThePromptIsNotShownWhenTheDeviceIsGone) {
    ASSERT_TRUE(check());
    host->SetDevice(nullptr);
    calls();
    runPrompts();
    EXPECT_TRUE(dialogsShown().empty());
    EXPECT_TRUE(calls("Device.").empty());
}

TEST_F(PrePrint, ADeviceLostWhileThePromptIsOpenEndsThePrompting) {
    ASSERT_TRUE(check());
    // Steps run in order inside the open dialog: the code is typed, the device disappears, then
    // the dialog is confirmed. The runner therefore has to look for the device again after the
    // dialog closes.
    script(kDeptCodePage,
           {XUL::ScriptStep::type(DlgCodeBox, L"4711"),
            XUL::ScriptStep::run([this](XUL::UserAgent&) { host->SetDevice(nullptr); })},
           true);
    calls();
    runPrompts();
    // One dialog and no verification: the typed code is not sent, the prompt does not come back,
    // and the job is not cancelled.
    EXPECT_EQ(dialogsShown().size(), 1u);
    EXPECT_TRUE(calls("Device.").empty());
    EXPECT_EQ(option("EncryptionEnabled"), "False");
    EXPECT_EQ(option("CancelJob"), "False");
}

struct UnshownPromptCase {
    const char* name;
    const char* page;  // the prompt page missing from the package
    std::function<void(PrePrint&)> arrange;
};
CASE_PRINTS_ITS_NAME(UnshownPromptCase)

struct UnshownPrompt : PrePrint, ::testing::WithParamInterface<UnshownPromptCase> {
    std::filesystem::path root;
    void TearDown() override {
        // The plugins are released first and the files they were using are removed after that.
        // root is still empty if the test stopped before choosing a directory.
        PrePrint::TearDown();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
};

TEST_P(UnshownPrompt, APromptThatCannotBeShownCancelsTheJob) {
    GetParam().arrange(*this);
    // A package whose prompt page is missing.
    root = std::filesystem::temp_directory_path() / ("others-package-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(QUIL_PACKAGE_DIR "/base", root / "base", std::filesystem::copy_options::recursive);
    std::filesystem::remove(root / "base" / "content" / GetParam().page);
    // Must be replaced before runPrompts(), which creates the document from this toolkit and makes
    // the plugin that opens the dialog. The host is given the same one.
    toolkit = XUL::Toolkit::create(root.string());
    host->setToolkit(toolkit);
    ASSERT_TRUE(check());
    calls();
    runPrompts();
    EXPECT_EQ(option("CancelJob"), "True");
    // The record was emptied after check(), which verifies the code itself, so a verification
    // found here would come from the runner going on without its dialog.
    EXPECT_TRUE(calls("Device.VerifyDepartmentCode").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, UnshownPrompt,
    ::testing::Values(UnshownPromptCase{"DepartmentCode", "dlg_invaliddeptcode.xul", [](PrePrint&) {}},
                      UnshownPromptCase{"LdapServer", "dlg_ldapserverselection.xul",
                                        [](PrePrint& t) {
                                            t.set("DepartmentCode", "4711");
                                            t.set("UserAuthenticationType", "LDAP");
                                            t.set("LDAPServerNames", "alpha#beta");
                                        }}),
    [](const ::testing::TestParamInfo<UnshownPromptCase>& info) { return std::string(info.param.name); });

// ldap is the option after the prompt. It starts as "zeta", so the cancelled case shows that
// cancelling clears the old choice and does not keep it, nor the "beta" picked in the dialog.
struct LdapPromptCase {
    const char* name;
    bool accept;
    const char* cancelJob;
    const char* ldap;
};
CASE_PRINTS_ITS_NAME(LdapPromptCase)

const LdapPromptCase kLdapPromptCases[] = {
    {"a server chosen", true, "False", "beta"},
    {"cancelled", false, "True", ""},
};

using PrePrintLdapPrompt = WithCases<PrePrint, LdapPromptCase>;

TEST_P(PrePrintLdapPrompt, LdapPrompt) {
    const auto& c = GetParam();
    set("DepartmentCode", "4711");
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta#gamma");
    set("LDAP", "zeta");  // occurs nowhere in the names
    ASSERT_TRUE(check());
    // Makes sure that the LDAP dialog is the only one to expect: 4711 satisfies the device.
    ASSERT_FALSE(deptFlag());
    script(kLdapPage, {XUL::ScriptStep::choose(L"LDAPServerlist", L"beta")}, c.accept);
    runPrompts();
    EXPECT_EQ(dialogsShown(),
              (std::vector<std::wstring>{std::wstring(kLdapPage) + (c.accept ? L" accepted" : L" cancelled")}));
    EXPECT_EQ(option("CancelJob"), c.cancelJob);
    EXPECT_EQ(option("LDAP"), c.ldap);
}

INSTANTIATE_TEST_SUITE_P(Table, PrePrintLdapPrompt, ::testing::ValuesIn(kLdapPromptCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(PrePrint, ThePromptsOpenOnThePrePrintDocument) {
    ASSERT_TRUE(check());
    // Both prompts: the LDAP one is asked for by hand, as LDAP authentication
    // in the settings would have stopped the department code one.
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    host->getConfig()["PopupLDAPServersList"] = true;
    std::vector<std::string> parents;
    // Builds a step that notes which document the open dialog belongs to. It captures by
    // reference, so printing is looked up when the step runs; it is still null when the script is
    // written and is set in runPrompts().
    auto parentStep = [&] {
        return XUL::ScriptStep::run([&](XUL::UserAgent& user) {
            const auto parent = user.getGUI()->getParent();
            parents.push_back(!parent ? "none"
                              : parent == printing->gui ? "pre-print document"
                              : parent == gui          ? "main document"
                                                       : "another document");
        });
    };
    script(kDeptCodePage, {parentStep(), XUL::ScriptStep::type(DlgCodeBox, L"4711")}, true);
    script(kLdapPage, {parentStep(), XUL::ScriptStep::choose(L"LDAPServerlist", L"beta")}, true);
    runPrompts();
    EXPECT_EQ(parents, (std::vector<std::string>{"pre-print document", "pre-print document"}));
    EXPECT_EQ(option("DepartmentCode"), "4711");
    EXPECT_EQ(option("LDAP"), "beta");
    // Both scripts were used up, so both dialogs opened and ran to their end.
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

// The flag is set while the plugin is attached, which connects the runner, and cleared before the
// loaded signal. No dialog may open, as the runner has to go by the flag's value at the time it
// runs.
TEST_F(PrePrint, TheLdapRunnerReadsItsFlagAgain) {
    host->getConfig()["UIMode"] = "PrePrint";
    host->getConfig()["PopupLDAPServersList"] = true;
    auto document = XUL::GUI::create(toolkit);
    printing = make();
    printing->AttachGUI(document);
    host->getConfig()["PopupLDAPServersList"] = false;
    document->notifyLoaded();
    EXPECT_TRUE(dialogsShown().empty());
}

}  // namespace
}  // namespace others_test
