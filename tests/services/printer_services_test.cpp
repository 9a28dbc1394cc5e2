/*
 * Checks the registry, printer key, spooler and machine-fact services against a host whose state
 * is arranged through StandIn. A typical test sets up that host, calls a service, then compares
 * both the answer and the recorded call lines. Those lines come back in call order, so an extra
 * service call added to a test changes the list it must expect. Passing a name to callLines
 * narrows the list to one service, and without a name other services' lines would show up too.
 * Host state outlives a single test, which is why the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/services/printer.h"
#include "quil/services/spooler.h"
#include "quil/services/stand_in.h"
#include "quil/services/system.h"

namespace {

using Quil::PrinterKey;
using Quil::PrinterValue;
using Quil::RegistryError;
namespace StandIn = Quil::StandIn;
using Lines = std::vector<std::string>;

class PrinterServices : public ::testing::Test {
protected:
    // Clearing before the body as well as after it means a test does not depend on what ran
    // earlier in the same program.
    void SetUp() override { StandIn::reset(); }
    void TearDown() override { StandIn::reset(); }
};

// ---- registry values ----

TEST_F(PrinterServices, ReadsWhatTheHostSetAndRaisesWhereAMissingValueIsRead) {
    StandIn::setRegistryValue("P1", "ALIAS", "Ada");
    PrinterKey key(L"P1");
    PrinterValue alias(key, "ALIAS");
    EXPECT_TRUE(alias.exists());
    EXPECT_EQ(alias.getString(), L"Ada");

    // Building a value object for a missing value is fine; reading it is not.
    PrinterValue missing(key, "DEPTCODE");
    EXPECT_FALSE(missing.exists());
    try {
        (void)missing.getString();
        // Reached only if the read did not throw. FAIL returns from the test body, so the
        // comparison of call lines below is then skipped.
        FAIL() << "no RegistryError";
    } catch (const RegistryError& e) {
        EXPECT_NE(e.message().find("P1"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("DEPTCODE"), std::string::npos) << e.message();
    }
    // The same value of another printer is another value.
    EXPECT_THROW((void)PrinterValue(PrinterKey(L"P2"), "ALIAS").getString(), RegistryError);
    // Constructing a PrinterValue leaves no line, and neither does setRegistryValue. A read that
    // throws is still recorded, as "missing".
    EXPECT_EQ(StandIn::callLines("PrinterValue"),
              (Lines{"PrinterValue.exists [P1] ALIAS: yes", "PrinterValue.read [P1] ALIAS: Ada",
                     "PrinterValue.exists [P1] DEPTCODE: no", "PrinterValue.read [P1] DEPTCODE: missing",
                     "PrinterValue.read [P2] ALIAS: missing"}));
}

TEST_F(PrinterServices, ValueNamesIgnoreTheCaseOfLettersPrinterNamesDoNot) {
    StandIn::setRegistryValue("P1", "Profile_Path", "/x/defpr.xml");
    EXPECT_EQ(PrinterValue(PrinterKey(L"P1"), "PROFILE_PATH").getString(), L"/x/defpr.xml");
    // The value name is spelled exactly as stored here, so the differing case of the printer name
    // alone makes the lookup fail.
    EXPECT_FALSE(PrinterValue(PrinterKey(L"p1"), "Profile_Path").exists());
}

TEST_F(PrinterServices, AnEmptyValueExistsAndReadsEmpty) {
    StandIn::setRegistryValue("P1", "ALIAS", "");
    PrinterValue alias(PrinterKey(L"P1"), "ALIAS");
    EXPECT_TRUE(alias.exists());
    EXPECT_EQ(alias.getString(), L"");
}

TEST_F(PrinterServices, WritesAndRemovalsChangeTheStoreAndAreRecorded) {
    PrinterKey key(L"P1");
    PrinterValue(key, "VarnNupPapers").setString(L"A4,A3");
    EXPECT_EQ(StandIn::registryValue("P1", "VarnNupPapers"), std::wstring(L"A4,A3"));
    // Goes through the narrow-text overload, yet the stored value reads back as wide text just
    // like the one written before it.
    PrinterValue(key, "varnnuppapers").setString("Letter");  // same value, replaced
    EXPECT_EQ(StandIn::registryValue("P1", "VarnNupPapers"), std::wstring(L"Letter"));

    // The result tells whether there was a value to remove: true here, false for the repeat below.
    EXPECT_TRUE(PrinterValue::remove(key, "VarnNupPapers"));
    EXPECT_FALSE(StandIn::registryValue("P1", "VarnNupPapers").has_value());
    // Removing what is not there is quiet.
    EXPECT_NO_THROW(EXPECT_FALSE(PrinterValue::remove(key, "VarnNupPapers")));
    EXPECT_NO_THROW(EXPECT_FALSE(PrinterValue::remove(PrinterKey(L"nobody"), L"VarnDeviceCapPapers")));
    // Lines carry the value name as the caller spelled it, hence "varnnuppapers" for the second
    // write to the same value. Without a filter, the list also shows that registryValue is not
    // recorded.
    EXPECT_EQ(StandIn::callLines(),
              (Lines{"PrinterValue.write [P1] VarnNupPapers: A4,A3", "PrinterValue.write [P1] varnnuppapers: Letter",
                     "PrinterValue.remove [P1] VarnNupPapers: removed",
                     "PrinterValue.remove [P1] VarnNupPapers: missing",
                     "PrinterValue.remove [nobody] VarnDeviceCapPapers: missing"}));
}

TEST_F(PrinterServices, HostSetupIsNotRecordedAndResetForgetsEverything) {
    StandIn::setRegistryValue("P1", "ALIAS", "Ada");
    StandIn::setUserName(L"someone");
    // Must come before the exists() call below, which records a line so that reset has something
    // to clear.
    EXPECT_TRUE(StandIn::calls().empty());
    (void)PrinterValue(PrinterKey(L"P1"), "ALIAS").exists();
    StandIn::reset();
    EXPECT_TRUE(StandIn::calls().empty());
    EXPECT_FALSE(StandIn::registryValue("P1", "ALIAS").has_value());
    // "User" is the name a freshly reset host answers with.
    EXPECT_EQ(Quil::getUserNameWide(), L"User");
}

// ---- printer keys ----

TEST_F(PrinterServices, ADefaultKeyAddressesTheDefaultPrinterAndSaysSo) {
    PrinterKey byDefault;
    PrinterKey empty(L"");
    EXPECT_TRUE(byDefault.isDefault());
    EXPECT_FALSE(empty.isDefault());
    EXPECT_NE(byDefault, empty);
    // With no default printer set, the default key's name is empty too, so isDefault and the
    // comparison are what tell it from a key built with "".
    EXPECT_EQ(byDefault.getPrinterName(), L"");

    StandIn::setDefaultPrinter(L"Office");
    StandIn::setRegistryValue("Office", "ALIAS", "front desk");
    // The key was built before the default printer was set, so the name is looked up when asked
    // for and not fixed at construction.
    EXPECT_EQ(byDefault.getPrinterName(), L"Office");
    EXPECT_EQ(PrinterValue(byDefault, "ALIAS").getString(), L"front desk");
    EXPECT_FALSE(PrinterValue(empty, "ALIAS").exists());
    // The default key is recorded as [*] even though "Office" answered, while a key with an empty
    // name shows as [].
    EXPECT_EQ(StandIn::callLines("PrinterValue"),
              (Lines{"PrinterValue.read [*] ALIAS: front desk", "PrinterValue.exists [] ALIAS: no"}));

    PrinterKey copy = byDefault;
    EXPECT_TRUE(copy.isDefault());
    EXPECT_EQ(PrinterKey("P1"), PrinterKey(L"P1"));
}

TEST_F(PrinterServices, PrinterDataReadSucceedsOnlyForAPrinterWithData) {
    // Starts with a byte in it so that the failed read can be seen to empty the vector.
    std::vector<unsigned char> data{9};
    // Zero means success for getData, the opposite of EnumForms and GetVersionExW, where zero
    // means failure.
    EXPECT_NE(PrinterKey(L"P1").getData(data, 1), 0);
    EXPECT_TRUE(data.empty());
    StandIn::setPrinterData(L"P1", {1, 2, 3});
    EXPECT_EQ(PrinterKey(L"P1").getData(data, 1), 0);
    EXPECT_EQ(data, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(StandIn::callLines("PrinterKey"),
              (Lines{"PrinterKey.getData [P1]: flags 1, missing", "PrinterKey.getData [P1]: flags 1, 3 bytes"}));
}

// ---- spooler ----

struct Listed {
    // An owned copy, since the name text is part of what the listing's byte count covers and that
    // buffer is gone once listForms returns.
    std::wstring name;
    std::int32_t cx, cy;
    std::uint32_t flags;
    Quil::FormArea area;
};

// The two-call listing the custom paper dialogs make.
bool listForms(const PrinterKey& key, std::vector<Listed>& out) {
    Quil::Spooler* spooler = Quil::Spooler::getInstance();
    std::uint32_t needed = 0, returned = 0;
    // The result is ignored because this call only asks for the size through needed.
    spooler->EnumForms(key, 1, nullptr, 0, &needed, &returned);
    // No bytes needed is treated as an empty listing and a success, leaving out untouched.
    if (needed == 0) return true;
    std::vector<unsigned char> buffer(needed);
    // The capacity is passed by value before the call writes needed again, so one variable can
    // serve as both.
    if (!spooler->EnumForms(key, 1, buffer.data(), needed, &needed, &returned)) return false;
    for (std::uint32_t i = 0; i < returned; ++i) {
        Quil::FormInfo1 rec;
        // Copied out because a byte buffer holds no FormInfo1 objects to point at directly.
        std::memcpy(&rec, buffer.data() + i * sizeof rec, sizeof rec);
        // Entries are appended and out is never cleared, so a caller that reuses a vector gets the
        // new forms after the old ones.
        out.push_back(Listed{rec.name, rec.size.cx, rec.size.cy, rec.flags, rec.imageableArea});
    }
    return true;
}

TEST_F(PrinterServices, SpoolerListsLevelOneRecordsInOrder) {
    // A4 gives only a name and a size, so its flags and area show the defaults: built-in, and an
    // area covering the sheet.
    StandIn::setSpoolerForms(L"P1", {{L"A4", 210000, 297000},
                                     {L"Custom Paper Size 05", 215900, 279400, Quil::kFormPrinter, 1, 2, 3, 4},
                                     {L"", 1, 1, Quil::kFormUser}});
    std::vector<Listed> forms;
    ASSERT_TRUE(listForms(PrinterKey(L"P1"), forms));
    // An assertion that stops the test, because the lines below index the first three entries.
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].name, L"A4");
    EXPECT_EQ(forms[0].cx, 210000);
    EXPECT_EQ(forms[0].cy, 297000);
    EXPECT_EQ(forms[0].flags, Quil::kFormBuiltin);
    EXPECT_EQ(forms[0].area.right, 210000);  // whole sheet
    EXPECT_EQ(forms[0].area.bottom, 297000);
    EXPECT_EQ(forms[1].name, L"Custom Paper Size 05");
    EXPECT_EQ(forms[1].flags, Quil::kFormPrinter);
    EXPECT_EQ(forms[1].area.left, 1);
    EXPECT_EQ(forms[1].area.bottom, 4);
    EXPECT_EQ(forms[2].name, L"");
    // Three records plus their names, each with its terminating zero: "A4" takes 2 + 1 = 3
    // characters, "Custom Paper Size 05" 20 + 1 = 21 and the empty name 1.
    const std::size_t bytes = 3 * sizeof(Quil::FormInfo1) + (3 + 21 + 1) * sizeof(wchar_t);
    EXPECT_EQ(StandIn::callLines("Spooler"),
              (Lines{"Spooler.EnumForms [P1]: level 1, buffer 0: needs " + std::to_string(bytes) + " bytes",
                     "Spooler.EnumForms [P1]: level 1, buffer " + std::to_string(bytes) + ": 3 forms"}));
}

TEST_F(PrinterServices, SpoolerWithoutFormsNeedsNoBytes) {
    // Nonzero starting values show that the call writes both counts even when there is nothing to
    // list.
    std::uint32_t needed = 7, returned = 7;
    EXPECT_NE(Quil::Spooler::getInstance()->EnumForms(PrinterKey(L"P1"), 1, nullptr, 0, &needed, &returned), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);
}

TEST_F(PrinterServices, SpoolerRefusesBadCallsAndArrangedFailures) {
    StandIn::setSpoolerForms(L"P1", {{L"A4", 210000, 297000}});
    Quil::Spooler* spooler = Quil::Spooler::getInstance();
    // Ample room for the one form, so the refusals below come from the level and the null pointer,
    // not from a short buffer.
    std::vector<unsigned char> buffer(4096);
    std::uint32_t needed = 1, returned = 1;
    EXPECT_EQ(spooler->EnumForms(PrinterKey(L"P1"), 2, buffer.data(), 4096, &needed, &returned), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(spooler->EnumForms(PrinterKey(L"P1"), 1, buffer.data(), 4096, nullptr, &returned), 0);

    // The first call (size query) runs, the second fails.
    StandIn::failEnumForms(1);
    std::vector<Listed> forms;
    EXPECT_FALSE(listForms(PrinterKey(L"P1"), forms));
    EXPECT_TRUE(forms.empty());
    // Only that one call failed.
    EXPECT_TRUE(listForms(PrinterKey(L"P1"), forms));
    EXPECT_EQ(forms.size(), 1u);

    // The first argument is how many calls to let through and the second how many then fail, so
    // the very next call fails.
    StandIn::failEnumForms(0, 1);
    needed = 5;
    EXPECT_EQ(spooler->EnumForms(PrinterKey(L"P1"), 1, nullptr, 0, &needed, &returned), 0);
    EXPECT_EQ(needed, 0u);  // a failed query tells no size
    const Lines lines = StandIn::callLines("Spooler");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Spooler.EnumForms [P1]: level 1, buffer 0: failed (arranged)");
}

// ---- machine facts ----

TEST_F(PrinterServices, VersionQueryAnswersTheConfiguredVersionForAFullRecord) {
    StandIn::setOsVersion(5, 1, 2600);
    OsVersionInfo info{};
    info.size = 276;
    ASSERT_NE(GetVersionExW(&info), 0);
    EXPECT_EQ(info.majorVersion, 5u);
    EXPECT_EQ(info.minorVersion, 1u);
    EXPECT_EQ(info.buildNumber, 2600u);

    OsVersionInfo small{};
    small.size = 148;
    // The size field decides: 276 is answered and 148 is refused.
    EXPECT_EQ(GetVersionExW(&small), 0);
    EXPECT_EQ(GetVersionExW(nullptr), 0);
    // info still carries the accepted size, so this failure comes from the arranged setting alone.
    StandIn::setOsVersionFails(true);
    EXPECT_EQ(GetVersionExW(&info), 0);
    EXPECT_EQ(StandIn::callLines("GetVersionExW"),
              (Lines{"GetVersionExW: 5.1", "GetVersionExW: failed (record size 148)",
                     "GetVersionExW: failed (no record)", "GetVersionExW: failed (arranged)"}));
}

TEST_F(PrinterServices, RegionUserNameAndCodePageFollowTheHost) {
    EXPECT_FALSE(Quil::isInchRegion());
    EXPECT_EQ(GetACP(), 1252u);
    StandIn::setInchRegion(true);
    StandIn::setCodePage(932);
    StandIn::setUserName(L"J\u00fcrgen");
    EXPECT_TRUE(Quil::isInchRegion());
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(Quil::getUserNameWide(), L"J\u00fcrgen");
    // The narrow name is UTF-8, with ü as the two bytes C3 BC, even though the code page was just
    // set to 932.
    EXPECT_EQ(Quil::getUserName(), "J\xc3\xbcrgen");
    EXPECT_EQ(StandIn::callLines("GetACP"), (Lines{"GetACP: 1252", "GetACP: 932"}));
}

}  // namespace
