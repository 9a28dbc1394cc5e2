/*
 * Tests how size limits are chosen from a model selection and a second setting, and how those
 * limits then filter a vector of forms in place. Form sizes are thousandths of a millimetre, so
 * 297000 stands for 297 mm, while the limits are read in millimetres or inches. The other tests
 * cover the choice of printer key and the listing of spooler form names. They take the system
 * version and the spooler from Quil::StandIn, whose state outlives a test, so they reset it first.
 */
#include "forms/custom_paper_limits.h"

#include <gtest/gtest.h>

#include "quil/services/stand_in.h"

namespace {

struct LimitCase {
    const char* modelSelection;
    const char* kallistor;
    double maxWidthMM, maxHeightMM, minWidthInch;
    const wchar_t* widthTextMM;
};

TEST(CustomPaperSizeLimits, FirstMatchingRowWinsWithExactComparison) {
    // Both near misses of EX-QD get the same limits as the last row, whose two strings are empty:
    // 297 x 431.8 mm is the fallback for a selection that matches no row.
    const LimitCase cases[] = {
        {"EX-QD", "HIGH", 313.4, 1200, 3.94, L"$IDS_STT_HIMM_QD;"},
        {"EX-QD2", "", 297, 431.8, 3.94, L"$IDS_STT_HIMM_RV;"},     // only begins with it
        {"ex-qd", "", 297, 431.8, 3.94, L"$IDS_STT_HIMM_RV;"},      // other case
        {"EX-PERO", "", 305, 1200, 3.94, L"$IDS_STT_HIMM;"},
        {"Universal", "HIGH", 305, 1200, 3.94, L"$IDS_STT_HIMM;"},
        {"Brammeer", "", 215.9, 1320.8, 2.52, L"$IDS_STT_HIMM_BRM;"},
        {"Tarvu", "LOW", 215.9, 1320.8, 2.52, L"$IDS_STT_HIMM_BRM;"},
        {"", "", 297, 431.8, 3.94, L"$IDS_STT_HIMM_RV;"},
    };
    for (const auto& c : cases) {
        Quil::CustomPaperSizeLimits l(c.modelSelection, c.kallistor);
        SCOPED_TRACE(std::string(c.modelSelection) + "/" + c.kallistor);
        EXPECT_DOUBLE_EQ(l.GetMaxWidthMM(), c.maxWidthMM);
        EXPECT_DOUBLE_EQ(l.GetMaxHeightMM(), c.maxHeightMM);
        EXPECT_DOUBLE_EQ(l.GetMinWidthInch(), c.minWidthInch);
        EXPECT_EQ(l.GetWidthRangeTextMM(), c.widthTextMM);
    }
}

TEST(CustomPaperSizeLimits, RowOneMixesSuffixedWidthKeysWithPlainHeightKeys) {
    Quil::CustomPaperSizeLimits l("EX-QD", "");
    EXPECT_EQ(l.GetWidthRangeTextMM(), L"$IDS_STT_HIMM_QD;");
    EXPECT_EQ(l.GetHeightRangeTextMM(), L"$IDS_STT_WIMM;");
    EXPECT_EQ(l.GetWidthRangeTextInch(), L"$IDS_STT_HIINCH_QD;");
    EXPECT_EQ(l.GetHeightRangeTextInch(), L"$IDS_STT_WIINCH;");
    // The inch limits are not exact conversions: 12.34 inch is 313.436 mm, while the table above
    // expects 313.4 mm for EX-QD.
    EXPECT_DOUBLE_EQ(l.GetMaxWidthInch(), 12.34);
    EXPECT_DOUBLE_EQ(l.GetMaxHeightInch(), 47.24);
}

std::vector<std::wstring> names(const std::vector<Form>& forms) {
    std::vector<std::wstring> out;
    for (const auto& f : forms) out.push_back(f.name);
    return out;
}

TEST(FilterFormsByLimits, KeepsFormsWithinTheMillimetreBoundsInclusive) {
    Quil::CustomPaperSizeLimits other("", "");
    // 100000 wide and 148000 high are the smallest sizes kept. The minimum of 3.94 inch converts
    // to 100.076 mm, which would drop the form named small, so the filter must not compare with
    // the inch figure.
    std::vector<Form> forms = {
        {L"edge", 297000, 431800}, {L"wider", 297001, 431800}, {L"small", 100000, 148000},
        {L"narrow", 99999, 200000}, {L"short", 150000, 147999},
    };
    FilterFormsByLimits(other, forms);
    EXPECT_EQ(names(forms), (std::vector<std::wstring>{L"edge", L"small"}));

    Quil::CustomPaperSizeLimits brammeer("Brammeer", "");
    std::vector<Form> small = {{L"min", 64000, 127000}, {L"less", 63999, 127000}};
    FilterFormsByLimits(brammeer, small);
    EXPECT_EQ(names(small), (std::vector<std::wstring>{L"min"}));
}

TEST(FilterFormsByLimits, DropsNonCharactersFromNamesAndEmptyNames) {
    Quil::CustomPaperSizeLimits l("", "");
    // Cleaning has to come before the check for an empty name: three U+FFFF characters leave
    // nothing, and that form is dropped like the one that came in empty. All sizes sit on the
    // lower bounds, so none is dropped for its size.
    std::vector<Form> forms = {
        {std::wstring(L"Label") + wchar_t(0xFFFE), 100000, 148000},
        {std::wstring(3, wchar_t(0xFFFF)), 100000, 148000},
        {L"", 100000, 148000},
        {L"B", 100000, 148000},
    };
    FilterFormsByLimits(l, forms);
    EXPECT_EQ(names(forms), (std::vector<std::wstring>{L"Label", L"B"}));
}

struct PrinterKeyCase {
    const char* name;
    unsigned major, minor;
    bool versionFails;
    bool expectDefault;
};

TEST(CustomPaperPrinterKey, UsesTheDefaultKeyOnlyForAnUnnamedPrinterOnVersion5Point1AndLater) {
    const PrinterKeyCase cases[] = {
        {"5.1, empty name", 5, 1, false, true},  {"5.0, empty name", 5, 0, false, false},
        {"6.1, empty name", 6, 1, false, false}, {"5.2, query fails", 5, 2, true, false},
    };
    for (const auto& c : cases) {
        Quil::StandIn::reset();
        Quil::StandIn::setOsVersion(c.major, c.minor);
        Quil::StandIn::setOsVersionFails(c.versionFails);
        EXPECT_EQ(CustomPaperPrinterKey(L"").isDefault(), c.expectDefault) << c.name;
    }
    // The last case left the version query failing. With that undone and 5.1 set, an empty name
    // would give the default key, so it is the name P1 that decides here.
    Quil::StandIn::reset();
    Quil::StandIn::setOsVersion(5, 1);
    const Quil::PrinterKey named = CustomPaperPrinterKey(L"P1");
    EXPECT_FALSE(named.isDefault());
    EXPECT_EQ(named.getPrinterName(), L"P1");
}

TEST(EnumSpoolerFormNames, SkipsPlaceholdersAndUpperCasesTheRest) {
    Quil::StandIn::reset();
    // A placeholder needs both a matching name, in any letter case, and a matching size. 05 is
    // skipped at 210000 x 297000 but listed when one unit higher; 20 is skipped at 215900 x
    // 279400, while 00 and 21 are listed. Upper-casing leaves the accented e as it is.
    Quil::StandIn::setSpoolerForms(L"P1", {
                                              {L"custom paper size 05", 210000, 297000},
                                              {L"Custom Paper Size 05", 210000, 297001},
                                              {L"Custom Paper Size 21", 210000, 297000},
                                              {L"CUSTOM PAPER SIZE 20", 215900, 279400},
                                              {L"Custom Paper Size 00", 215900, 279400},
                                              {L"Letter", 215900, 279400},
                                              {L"caf\u00e9", 100000, 100000},
                                          });
    EXPECT_EQ(EnumSpoolerFormNames(Quil::PrinterKey(L"P1")),
              (std::vector<std::wstring>{L"CUSTOM PAPER SIZE 05", L"CUSTOM PAPER SIZE 21", L"CUSTOM PAPER SIZE 00",
                                         L"LETTER", L"CAF\u00e9"}));
}

TEST(EnumSpoolerFormNames, GivesNothingWhenTheSpoolerHasNoFormsOrFails) {
    Quil::StandIn::reset();
    EXPECT_TRUE(EnumSpoolerFormNames(Quil::PrinterKey(L"none")).empty());
    Quil::StandIn::setSpoolerForms(L"P1", {{L"A", 100000, 100000}});
    Quil::StandIn::failEnumForms(1);  // the size query works, the listing fails
    EXPECT_TRUE(EnumSpoolerFormNames(Quil::PrinterKey(L"P1")).empty());
    Quil::StandIn::failEnumForms(0);  // the size query fails
    EXPECT_TRUE(EnumSpoolerFormNames(Quil::PrinterKey(L"P1")).empty());
    // The set failure is spent on the call that meets it, so the same listing now works without a
    // reset.
    EXPECT_EQ(EnumSpoolerFormNames(Quil::PrinterKey(L"P1")), (std::vector<std::wstring>{L"A"}));
}

}  // namespace
