// The device, the SNMP gate, the address lookup and the rights checks: what
// they answer and what the record keeps of each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "quil/services/stand_in.h"
#include "quil/xul/controls.h"
#include "sdk/device.h"
#include "sdk/rights.h"
#include "sdk/stand_in.h"
#include "sdk/ui_host.h"
#include "sdk_test_support.h"
#include "support/test_cases.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for the tests below. The call record and the rights are reached through static
// functions, so they outlive a test and have to be put back before the next one starts.
struct DeviceStandIn : ::testing::Test {
    void SetUp() override {
        Quil::StandIn::reset();
        SdkStandIn::resetRights();
    }
    // Rights are reset again on the way out, so that a right refused here does not reach a later
    // test that has no such SetUp.
    void TearDown() override { SdkStandIn::resetRights(); }
    // Hands out the recorded lines and empties the record. A second call in the same test
    // therefore sees just the calls made since the first.
    static Lines lines() {
        // The lines are taken before the record is cleared; the other way round would return an
        // empty list.
        Lines out = Quil::StandIn::callLines();
        Quil::StandIn::clearCalls();
        return out;
    }
};

// The whole list is compared, so order counts and an extra line fails. That also shows that
// queriesEnabled() and getProtocol() leave no line, while the calls around them do.
TEST_F(DeviceStandIn, QueriesAnswerWhatWasSetAndAreRecordedInOrder) {
    Device::Answers a;
    a.network = false;
    a.departmentCodeSetting = 1;
    a.departmentCodeMode = 3;
    a.encryption = true;
    a.hostAddress = "192.0.2.7";
    a.ipv6 = false;
    a.snmp["OID_vlumUserAuthenticationEnabled"] = 2;
    auto device = Quil::makeObject<Device>(a);

    device->EnableQueries(true);
    EXPECT_TRUE(device->queriesEnabled());
    EXPECT_FALSE(device->IsNetworkDevice(false));
    EXPECT_EQ(device->GetDepartmentCodeSetting(), 1);
    EXPECT_EQ(device->GetDepartmentCodeMode(), 3);
    EXPECT_TRUE(device->IsEncryptionEnabled());
    // Starts at a number other than the answer, so a 2 afterwards can have come from nowhere but
    // SnmpGet.
    int value = 0;
    EXPECT_TRUE(device->SnmpGet("OID_vlumUserAuthenticationEnabled", value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(device->GetHostAddress(), "192.0.2.7");
    EXPECT_FALSE(device->IsIPv6());
    device->SetProtocol("TCPIP");
    EXPECT_EQ(device->getProtocol(), "TCPIP");

    EXPECT_EQ(lines(), (Lines{"Device.EnableQueries: on", "Device.IsNetworkDevice: no",
                              "Device.GetDepartmentCodeSetting: 1", "Device.GetDepartmentCodeMode: 3",
                              "Device.IsEncryptionEnabled: yes", "Device.SnmpGet OID_vlumUserAuthenticationEnabled: 2",
                              "Device.GetHostAddress: 192.0.2.7", "Device.IsIPv6: no", "Device.SetProtocol: TCPIP"}));
}

TEST_F(DeviceStandIn, AnUnknownSnmpObjectLeavesTheValueAlone) {
    auto device = Quil::makeObject<Device>();
    // 41 is a marker: with no answer set for this object, SnmpGet returns false and must not write
    // a 0 or anything else over it.
    int value = 41;
    EXPECT_FALSE(device->SnmpGet("OID_unknown", value));
    EXPECT_EQ(value, 41);
    EXPECT_EQ(lines(), (Lines{"Device.SnmpGet OID_unknown: no answer"}));
}

// One code offered to VerifyDepartmentCode, with the answer expected while "4711" and "Dept-7" are
// the accepted codes.
struct CodeCase {
    const char* name;
    const char* code;
    bool accepted;
};
CASE_PRINTS_ITS_NAME(CodeCase)

const CodeCase kCodeCases[] = {
    {"digits accepted", "4711", true},      {"letters accepted", "Dept-7", true},
    {"another number", "4712", false},      {"letter case differs", "dept-7", false},
    {"empty", "", false},                   {"no code chosen", "-1", false},
};

using CodeCheck = WithCases<DeviceStandIn, CodeCase>;

// Codes are compared exactly: "Dept-7" is accepted and "dept-7" is not. The record must hold one
// line, with the outcome but without the code.
TEST_P(CodeCheck, TheRecordSaysWhetherACodeWasAcceptedButNeverWhichCode) {
    const CodeCase& c = GetParam();
    auto device = Quil::makeObject<Device>();
    device->answers().acceptedCodes = {"4711", "Dept-7"};
    EXPECT_EQ(device->VerifyDepartmentCode(c.code), c.accepted);
    const Lines recorded = lines();
    EXPECT_EQ(recorded, (Lines{std::string("Device.VerifyDepartmentCode: ") + (c.accepted ? "accepted" : "rejected")}));
    // An empty text is found at position 0 of any line, so the search would fail for the empty
    // code; that row is left out of it.
    if (*c.code) {
        for (const auto& line : recorded) EXPECT_EQ(line.find(c.code), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CodeCheck, ::testing::ValuesIn(kCodeCases), CaseName<CodeCase>);

// Both lookups read the device's answers at the time of the call. The first runs with no model
// set, returns false and keeps the caller's text; the second sees the model assigned in between.
TEST_F(DeviceStandIn, DeviceModelAndAuthenticationType) {
    auto device = Quil::makeObject<Device>();
    std::wstring model = L"kept";
    EXPECT_FALSE(GetDeviceModel(*device, model));
    EXPECT_EQ(model, L"kept");

    device->answers().model = L"EX-PERO 4020";
    device->answers().authenticationType = L"LDAP";
    EXPECT_TRUE(GetDeviceModel(*device, model));
    EXPECT_EQ(model, L"EX-PERO 4020");
    // Preset to something other than the answer, so the check proves that the call wrote "LDAP"
    // over it.
    std::wstring type = L"Off";
    GetUserAuthenticationType(*device, type, L"Universal", model);
    EXPECT_EQ(type, L"LDAP");
    EXPECT_EQ(lines(), (Lines{"GetDeviceModel: unknown", "GetDeviceModel: EX-PERO 4020",
                              "GetUserAuthenticationType Universal / EX-PERO 4020: LDAP"}));
}

// One host configuration. A null value and an empty one are different cases: the first leaves the
// key out and allows SNMP, the second sets the key to an empty text and forbids it.
struct GateCase {
    const char* name;
    const char* value;  // null: the key is not there
    bool allowed;
};
CASE_PRINTS_ITS_NAME(GateCase)

const GateCase kGateCases[] = {
    {"absent", nullptr, true}, {"True", "True", true},    {"true", "true", true}, {"1", "1", true},
    {"False", "False", false}, {"0", "0", false},         {"empty", "", false},   {"yes", "yes", false},
};

using SnmpGate = WithCases<DeviceStandIn, GateCase>;

// A missing key means allowed. Of the values tried, "True", "true" and "1" allow as well, while
// the others, "yes" among them, forbid.
TEST_P(SnmpGate, SnmpGateFollowsTheHostConfiguration) {
    const GateCase& c = GetParam();
    Quil::Properties config;
    // The key is written for a non-null value alone, because assigning through the brackets would
    // create it and the "absent" row would no longer test absence.
    if (c.value) config["quillnest.snmp.allowed"] = c.value;
    EXPECT_EQ(IsSnmpAllowed(config), c.allowed);
    EXPECT_EQ(lines(), (Lines{std::string("IsSnmpAllowed: ") + (c.allowed ? "yes" : "no")}));
}

INSTANTIATE_TEST_SUITE_P(Table, SnmpGate, ::testing::ValuesIn(kGateCases), CaseName<GateCase>);

// Arguments for ResolveDeviceAddress. The outputs start at the opposite of what a successful
// lookup leaves, so both a write and a missing write can be seen.
struct Buffers {
    wchar_t printer[kDeviceAddressBufferLength] = L"P1";
    wchar_t host[kDeviceAddressBufferLength] = L"untouched";
    bool ipv6 = false;
    bool second = true;
};

// One result code that the device is told to give, whether the outputs are then filled, and the
// line expected in the record.
struct ResolveCase {
    const char* name;
    int result;
    bool filled;
    const char* line;
};
CASE_PRINTS_ITS_NAME(ResolveCase)

const ResolveCase kResolveCases[] = {
    {"address", 1, true, "ResolveDeviceAddress [P1] 0 refresh: 1 fe80::1 ipv6"},
    {"address of another kind", 7, true, "ResolveDeviceAddress [P1] 0 refresh: 7 fe80::1 ipv6"},
    {"no address", 0, false, "ResolveDeviceAddress [P1] 0 refresh: 0"},
    {"failure", 10, false, "ResolveDeviceAddress [P1] 0 refresh: 10"},
};

using AddressLookup = WithCases<DeviceStandIn, ResolveCase>;

// Results 1 and 7 fill the outputs; 0 and 10 leave them as they were, although the device has an
// address in all four rows. The code itself is returned unchanged each time.
TEST_P(AddressLookup, ResolveDeviceAddressFillsTheHostOnlyForAnAddressResult) {
    const ResolveCase& c = GetParam();
    auto device = Quil::makeObject<Device>();
    device->answers().hostAddress = "fe80::1";
    device->answers().ipv6 = true;
    device->answers().resolveResult = c.result;
    Buffers b;
    EXPECT_EQ(ResolveDeviceAddress(b.printer, 0, b.host, b.ipv6, b.second, true, device.get()), c.result);
    EXPECT_EQ(std::wstring(b.host), c.filled ? L"fe80::1" : L"untouched");
    EXPECT_EQ(b.ipv6, c.filled);
    // This flag starts true and is cleared when an address is filled in, so it always ends as the
    // opposite of the IPv6 flag here.
    EXPECT_EQ(b.second, !c.filled);
    EXPECT_EQ(lines(), (Lines{c.line}));
}

INSTANTIATE_TEST_SUITE_P(Table, AddressLookup, ::testing::ValuesIn(kResolveCases), CaseName<ResolveCase>);

// Without a device the lookup returns 0 and leaves the host text alone. With an address longer
// than the buffer it still reports 1, but the text is cut to fit.
TEST_F(DeviceStandIn, ResolveDeviceAddressWithoutADeviceAndWithAnOverlongAddress) {
    Buffers b;
    EXPECT_EQ(ResolveDeviceAddress(b.printer, 0, b.host, b.ipv6, b.second, false, nullptr), 0);
    EXPECT_EQ(std::wstring(b.host), L"untouched");
    EXPECT_EQ(lines(), (Lines{"ResolveDeviceAddress [P1] 0: 0 (no device)"}));

    auto device = Quil::makeObject<Device>();
    device->answers().hostAddress = std::string(400, 'h');
    EXPECT_EQ(ResolveDeviceAddress(b.printer, 0, b.host, b.ipv6, b.second, false, device.get()), 1);
    // One place of the buffer belongs to the terminating null, hence the length minus one.
    EXPECT_EQ(std::wcslen(b.host), kDeviceAddressBufferLength - 1);
    EXPECT_EQ(std::wstring(b.host), std::wstring(kDeviceAddressBufferLength - 1, L'h'));
}

TEST_F(DeviceStandIn, TheHostHasNoDeviceUntilOneIsSetAndEveryLookupIsRecorded) {
    auto host = Quil::makeObject<UIHost>(sdktest::smallModel());
    EXPECT_EQ(host->GetDevice(), nullptr);
    auto device = Quil::makeObject<Device>();
    host->SetDevice(device);
    EXPECT_EQ(host->GetDevice().get(), device.get());
    host->SetDevice(nullptr);
    // Back to one reference: the host has let go of the device, and the pointers returned by
    // GetDevice were temporaries.
    EXPECT_EQ(device->refCount(), 1);
    EXPECT_EQ(lines(), (Lines{"UIHost.GetDevice: none", "UIHost.GetDevice: present"}));
}

// Follows the rights through three states: all granted, some refused, and reset. Each check also
// adds a line, and the indexes at the end count on the order of the calls.
TEST_F(DeviceStandIn, RightsStartGrantedAndFollowWhatWasSet) {
    Quil::SmartPtr<Quil::XUL::Button> import(new Quil::XUL::Button());
    EXPECT_TRUE(CheckAdminRights(import, false));
    EXPECT_TRUE(CanManagePrinter(L"P1"));

    SdkStandIn::setAdminRights(false);
    // A setting for one printer goes before the general one: P1 is refused while P2 still follows
    // the general grant.
    SdkStandIn::setCanManagePrinter(L"P1", false);
    EXPECT_FALSE(CheckAdminRights(import, true));
    EXPECT_FALSE(CanManagePrinter(L"P1"));
    EXPECT_TRUE(CanManagePrinter(L"P2"));
    // Now the general grant is off and P1 has its own, so the two printers change places.
    SdkStandIn::setManagesEveryPrinter(false);
    SdkStandIn::setCanManagePrinter(L"P1", true);
    EXPECT_TRUE(CanManagePrinter(L"P1"));
    EXPECT_FALSE(CanManagePrinter(L"P2"));
    EXPECT_FALSE(CheckAdminRights(nullptr, false));

    // The reset must drop the general refusal as well as the administrator's, which is why P2 is
    // asked again.
    SdkStandIn::resetRights();
    EXPECT_TRUE(CheckAdminRights(import, false));
    EXPECT_TRUE(CanManagePrinter(L"P2"));

    const Lines recorded = lines();
    // Ten checks were made. ASSERT stops the test on a wrong count, before the indexes below could
    // run past the end.
    ASSERT_EQ(recorded.size(), 10u);
    EXPECT_EQ(recorded[0], "CheckAdminRights: yes");
    EXPECT_EQ(recorded[1], "CanManagePrinter [P1]: yes");
    EXPECT_EQ(recorded[2], "CheckAdminRights prompt: no");
    EXPECT_EQ(recorded[7], "CheckAdminRights (no control): no");
}

}  // namespace
