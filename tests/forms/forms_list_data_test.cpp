#include "forms/forms_list_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/apply_forms.h"
#include "quil/services/stand_in.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "support/test_cases.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const wchar_t kOverwrite[] = L"chrome://base/content/dlg_overwrite.xul";

// Records every list event as "type:index".
struct EventLog : Quil::SignalTarget {
    std::vector<std::string> events;
    void onEvent(XUL::ListDataEventArg e) { events.push_back(std::to_string(e.getType()) + ":" + std::to_string(e.getIndex())); }
};

struct FormsList : ::testing::Test {
    SmartPtr<XUL::Toolkit> toolkit = XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    SmartPtr<XUL::GUI> parent = XUL::GUI::create(toolkit);
    EventLog log;

    // Both signals feed one log, so a test can check the order between row and selection events.
    // The connections come after construction, so nothing raised there is logged.
    SmartPtr<FormsListData> make(std::vector<Form> forms) {
        SmartPtr<FormsListData> list(new FormsListData(toolkit, std::move(forms)));
        list->itemsChanged.connect(&log, &EventLog::onEvent);
        list->selectionChanged.connect(&log, &EventLog::onEvent);
        return list;
    }
    static std::vector<std::wstring> names(const FormsListData& l) {
        std::vector<std::wstring> out;
        for (const auto& r : l.rows) out.push_back(r.name);
        return out;
    }
};

TEST_F(FormsList, StartsWithOneMillimetreRowPerFormAndTheColumnKeys) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 215900, 279400}});
    EXPECT_EQ(list->getCount(), 2u);
    EXPECT_EQ(list->getSelectedIndex(), 0u);
    // The forms given to the constructor count as already on the printer, so applying an unedited
    // list sends no form.
    EXPECT_EQ(list->appliedForms.size(), 2u);
    EXPECT_EQ(list->getColumnHeaders(), (std::vector<std::wstring>{L"$IDS_STB_LISTNAME;", L"$IDS_STB_LISTSIZE;"}));
    EXPECT_EQ(list->rows[0].getColumnTexts(), (std::vector<std::wstring>{L"A", L"100.0 x 148.0 mm"}));
    list->SetAllUnitsInch();
    EXPECT_EQ(list->rows[1].getColumnTexts()[1], L"8.50 x 11.00 inch");
    EXPECT_EQ(log.events, (std::vector<std::string>{"2:0", "2:1"}));
}

struct UnitCase {
    const char* name;
    bool startInches;
    bool toInches;
};
CASE_PRINTS_ITS_NAME(UnitCase)

const UnitCase kUnitCases[] = {
    {"millimetres again", false, false},
    {"inches again", true, true},
    {"millimetres to inches", false, true},
    {"inches to millimetres", true, false},
};

using RowUnitSwitch = WithCases<FormsList, UnitCase>;

TEST_P(RowUnitSwitch, UnitSwitchesAnnounceEveryRowEvenWhenNothingChanges) {
    const UnitCase& c = GetParam();
    auto list = make({{L"A", 1, 1}, {L"B", 1, 1}, {L"C", 1, 1}});
    for (auto& r : list->rows) r.inches = c.startInches;
    log.events.clear();
    if (c.toInches) {
        list->SetAllUnitsInch();
    } else {
        list->SetAllUnitsMm();
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"2:0", "2:1", "2:2"})) << c.startInches << c.toInches;
    for (const auto& r : list->rows) EXPECT_EQ(r.inches, c.toInches);
}

INSTANTIATE_TEST_SUITE_P(Table, RowUnitSwitch, ::testing::ValuesIn(kUnitCases), CaseName<UnitCase>);

TEST_F(FormsList, LookupsByKeyAreExactAndMissingKeysRaise) {
    auto list = make({{L"A4 Custom", 100000, 148000}});
    EXPECT_EQ(list->getItem(L"A4 Custom").getText(), L"A4 Custom");
    // Lookup by key compares letters exactly, unlike AddForm, whose question treats a4 custom and
    // A4 Custom as the same name.
    EXPECT_THROW(list->getItem(L"a4 custom"), XUL::KeyError);
    EXPECT_THROW(list->select(L"missing"), XUL::KeyError);
    EXPECT_THROW(list->getItem(std::size_t(1)), Quil::Exception);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(FormsList, AddWithTheQuestionOverwritesTheSameNameOnlyWhenAccepted) {
    auto list = make({{L"Other", 120000, 150000}, {L"A4 Custom", 100000, 148000}});
    toolkit->scriptDialog(kOverwrite, XUL::DialogScript::Cancel);
    // The last two arguments say whether the row is shown in inches and whether to ask before
    // overwriting a row of the same name.
    list->AddForm({L"a4 custom", 200000, 300000}, parent, true, true);
    EXPECT_EQ(names(*list), (std::vector<std::wstring>{L"Other", L"A4 Custom"}));
    EXPECT_TRUE(log.events.empty());

    toolkit->scriptDialog(kOverwrite, XUL::DialogScript::Accept);
    list->AddForm({L"a4 custom", 200000, 300000}, parent, true, true);
    // Overwriting keeps the row's place but takes over the new spelling of the name, along with
    // the size and the unit.
    EXPECT_EQ(names(*list), (std::vector<std::wstring>{L"Other", L"a4 custom"}));
    EXPECT_EQ(list->rows[1].width, 200000);
    EXPECT_TRUE(list->rows[1].inches);
    EXPECT_EQ(log.events, (std::vector<std::string>{"2:1"}));
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

TEST_F(FormsList, AddAppendsWithoutAskingForOtherNames) {
    auto list = make({{L"\u00e4", 100000, 148000}});
    list->AddForm({L"\u00c4", 100000, 148000}, parent, false, true);  // not the same under A-Z folding
    list->AddForm({L"\u00e4", 100000, 148000}, nullptr, false, false);  // no question: always appends
    EXPECT_EQ(list->getCount(), 3u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"0:1", "3:1", "0:2", "3:2"}));
    EXPECT_EQ(list->getSelectedIndex(), 0u);  // the event names the new row; the index is unchanged
}

// A question that cannot be shown is declined: nothing is added or
// overwritten. The case: whether there is a parent document (whose package
// has no such page), else none.
using UnshownQuestion = WithCases<FormsList, bool>;

TEST_P(UnshownQuestion, IsDeclined) {
    auto list = make({{L"A", 100000, 148000}});
    SmartPtr<XUL::GUI> where;
    if (GetParam()) where = XUL::GUI::create(XUL::Toolkit::create(::testing::TempDir() + "forms_list_no_package"));
    EXPECT_NO_THROW(list->AddForm({L"a", 1, 1}, where, true, true));
    EXPECT_EQ(names(*list), (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(list->rows[0].width, 100000);
    EXPECT_FALSE(list->rows[0].inches);
    EXPECT_TRUE(log.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UnshownQuestion, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "page_that_does_not_load" : "no_parent_document");
});

TEST_F(FormsList, SelectionRules) {
    auto list = make({{L"A", 1, 1}, {L"B", 1, 1}, {L"C", 1, 1}});
    list->select(std::size_t(2));
    list->select(std::size_t(2));
    list->select(std::size_t(5));  // stored as given: no row selected
    list->select(L"B");
    list->select(L"B");
    // Five calls, three events: selecting the index already selected is silent, whether it is
    // given by number or by key.
    EXPECT_EQ(log.events, (std::vector<std::string>{"3:2", "3:5", "3:1"}));
}

TEST_F(FormsList, RemovingTheSelectedRowSelectsTheFirst) {
    auto list = make({{L"A", 1, 1}, {L"B", 1, 1}, {L"C", 1, 1}, {L"D", 1, 1}, {L"E", 1, 1}});
    list->select(std::size_t(2));
    log.events.clear();
    list->RemoveAt(2);
    // The removal is announced first and the jump to row 0 second. Removing a row other than the
    // selected one announces only the removal and leaves the index number as it was.
    EXPECT_EQ(log.events, (std::vector<std::string>{"1:2", "3:0"}));
    list->select(std::size_t(3));
    log.events.clear();
    list->RemoveAt(0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"1:0"}));
    EXPECT_EQ(list->getSelectedIndex(), 3u);
    EXPECT_EQ(list->rows[3].name, L"E");
    EXPECT_THROW(list->RemoveAt(4), Quil::Exception);
}

struct HexFixture : FormsList {};

TEST_F(HexFixture, WritesTheDocumentedLayout) {
    auto empty = make({});
    EXPECT_EQ(empty->ToHex(), "00000000");
    auto one = make({{L"Ab", 100000, 148000}});
    // The count comes first in eight digits. Each name unit takes four digits with the low byte
    // first, so A is 4100, and 0000 ends the name. Width and height take eight digits with the
    // high byte first: 000186A0 is 100000 and 00024220 is 148000.
    EXPECT_EQ(one->ToHex(), "00000001" "41006200" "0000" "000186A0" "00024220");
    auto wide = make({{L"\u0100\u4E00", 215900, 1}});
    EXPECT_EQ(wide->ToHex(), "00000001" "0001004E" "0000" "00034B5C" "00000001");
}

TEST_F(HexFixture, RoundTripsNamesSizesAndOrderInMillimetres) {
    // U+1F4C4 is too large for one four-digit unit, so this checks that such a character still
    // survives the trip.
    const std::wstring emoji(1, static_cast<wchar_t>(0x1F4C4));
    auto source = make({{L"Z last", 100000, 148000}, {L"\u0100\u4E00" + emoji, 215900, 279400}, {L"Z last", 1, 2}});
    // The text holds no unit, so rows written in inches must come back in millimetres.
    source->SetAllUnitsInch();
    const std::string text = source->ToHex();
    auto target = make({{L"old", 1, 1}});
    // Index 7 is outside the list, so the read has to move the selection to row 0, which it
    // announces last.
    target->select(std::size_t(7));
    log.events.clear();
    target->FromHex(text.data(), text.size());
    EXPECT_EQ(names(*target), names(*source));
    EXPECT_EQ(target->rows[2].height, 2);
    for (const auto& r : target->rows) EXPECT_FALSE(r.inches);
    EXPECT_EQ(target->getSelectedIndex(), 0u);
    EXPECT_EQ(log.events.front(), "1:0");
    EXPECT_EQ(log.events.back(), "3:0");
}

TEST_F(HexFixture, ACountOfZeroGivesAnEmptyListOneWithTheHighBitIsRefused) {
    auto empty = make({{L"A", 1, 1}});
    empty->FromHex("00000000", 8);
    EXPECT_EQ(empty->getCount(), 0u);
    for (const char* text : {"80000000", "80000001", "FFFFFFFF"}) {
        auto list = make({{L"A", 1, 1}});
        EXPECT_THROW(list->FromHex(text, 8), Quil::Exception) << text;
        EXPECT_EQ(list->getCount(), 1u) << text;
    }
}

struct ReadEventsCase {
    const char* name;
    std::vector<Form> rows;
    std::size_t selected;
    std::string text;
    std::vector<std::string> events;
};
CASE_PRINTS_ITS_NAME(ReadEventsCase)

const std::string kOneRecord = "00000001" "4100" "0000" "000186A0" "00024220";

const ReadEventsCase kReadEventsCases[] = {
    {"empty list, empty text", {}, 0, "00000000", {}},
    {"no row selected, empty text", {{L"A", 1, 1}}, 5, "00000000", {"1:0", "3:0"}},
    {"selected row removed", {{L"A", 1, 1}, {L"B", 1, 1}}, 1, "00000000", {"1:1", "3:0", "1:0", "3:0"}},
    {"one record read", {{L"A", 1, 1}}, 3, kOneRecord, {"1:0", "0:0", "3:0", "3:0"}},
};

using ReadEvents = WithCases<HexFixture, ReadEventsCase>;

TEST_P(ReadEvents, ReadingRemovesTheRowsLastFirstThenAppendsAndSelectsRowZero) {
    const ReadEventsCase& c = GetParam();
    auto list = make(c.rows);
    list->select(c.selected);
    log.events.clear();
    list->FromHex(c.text.data(), c.text.size());
    EXPECT_EQ(log.events, c.events) << c.name;
    EXPECT_EQ(list->getSelectedIndex(), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadEvents, ::testing::ValuesIn(kReadEventsCases), CaseName<ReadEventsCase>);

TEST_F(HexFixture, NonHexDigitsCountWithTheirCodeMinus0x30) {
    // "a" counts 0x31, so "0000000a" is the count 0x31: far more records than
    // the text holds, which is refused.
    auto list = make({{L"keep", 1, 1}});
    EXPECT_THROW(list->FromHex("0000000a", 8), Quil::Exception);
    // ":" counts 10: a count of 10 written with a colon.
    std::string ten = "0000000:";
    // Each record is the name A with its end mark, 4100 and 0000, then a width and a height of 1.
    for (int i = 0; i < 10; ++i) ten += "41000000" "00000001" "00000001";
    list->FromHex(ten.data(), ten.size());
    EXPECT_EQ(list->getCount(), 10u);
}

// One record whose name holds the given number of "A" units.
std::string recordWithName(int units) {
    std::string text = "00000001";
    for (int i = 0; i < units; ++i) text += "4100";
    return text + "0000" "00000001" "00000001";
}

struct DamagedCase {
    const char* name;
    std::string text;
};
CASE_PRINTS_ITS_NAME(DamagedCase)

const DamagedCase kDamagedCases[] = {
    {"short count", "0000"},
    {"ends in a name", "00000001" "4100"},
    {"ends in the size", "00000001" "4100" "0000" "000186A0"},
    {"second record missing", "00000002" "4100" "0000" "000186A0" "00024220"},
    {"name over 255 units", recordWithName(256)},
};

using DamagedText = WithCases<HexFixture, DamagedCase>;

TEST_P(DamagedText, DamagedTextsAreRefusedAndLoseNothing) {
    const DamagedCase& c = GetParam();
    auto list = make({{L"keep", 100000, 148000}});
    list->select(std::size_t(3));
    log.events.clear();
    EXPECT_THROW(list->FromHex(c.text.data(), c.text.size()), Quil::Exception) << c.name;
    ASSERT_EQ(list->getCount(), 1u) << c.name;
    EXPECT_EQ(list->rows[0].name, L"keep");
    EXPECT_EQ(list->getSelectedIndex(), 3u);
    EXPECT_TRUE(log.events.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedText, ::testing::ValuesIn(kDamagedCases), CaseName<DamagedCase>);

TEST_F(HexFixture, ANameOf255UnitsIsRead) {
    const std::string maxName = recordWithName(255);
    auto list = make({});
    list->FromHex(maxName.data(), maxName.size());
    EXPECT_EQ(list->rows.at(0).name.size(), 255u);
}

TEST_F(HexFixture, ReadsOnlyTheBytesItIsGiven) {
    const std::string text = "00000001" "4100" "0000" "000186A0" "00024220";
    auto list = make({});
    // The same text cut one byte short is damaged, whatever follows in memory.
    EXPECT_THROW(list->FromHex(text.data(), text.size() - 1), Quil::Exception);
    list->FromHex(text.data(), text.size());
    EXPECT_EQ(list->getCount(), 1u);
}

TEST_F(HexFixture, WriterRefusesListsBeyondTheFormatLimit) {
    std::vector<Form> forms;
    // 8 + n × (4 × 31 + 20) must stay within 8191: 56 rows fit, 57 do not.
    for (int i = 0; i < 56; ++i) forms.push_back({std::wstring(31, L'a' + (i % 26)), 100000, 148000});
    auto fits = make(forms);
    // 56 rows give 8 + 56 × 144 = 8072 digits. One more would give 8216, above 8191.
    EXPECT_EQ(fits->ToHex().size(), 8u + 56u * 144u);
    forms.push_back({std::wstring(31, L'x'), 100000, 148000});
    auto tooMany = make(forms);
    EXPECT_THROW(tooMany->ToHex(), Quil::Exception);
    // A zero unit ends a name in the text, so this name could not be read back whole. The length 3
    // is given because the literal alone would stop at the zero.
    auto zero = make({{std::wstring(L"a\0b", 3), 1, 1}});
    EXPECT_THROW(zero->ToHex(), Quil::Exception);
}

// The text's length is a multiple of four: the longest list that fits ends
// at 8188 characters, the next one four further, a character past 8191.
struct HexLimitCase {
    const char* name;
    std::size_t lastNameUnits;  // of the row after 56 rows of 31-character names
    std::size_t length;
    bool fits;
};

void PrintTo(const HexLimitCase& c, std::ostream* os) { *os << c.name; }

const HexLimitCase kHexLimitCases[] = {
    {"ends at 8188", 24, 8188, true},
    {"ends one past 8191", 25, 8192, false},
};

using HexLimit = WithCases<HexFixture, HexLimitCase>;

TEST_P(HexLimit, ATextPastTheFormatLimitIsRefused) {
    const HexLimitCase& c = GetParam();
    std::vector<Form> forms;
    for (int i = 0; i < 56; ++i) forms.push_back({std::wstring(31, L'a' + (i % 26)), 100000, 148000});
    forms.push_back({std::wstring(c.lastNameUnits, L'z'), 100000, 148000});
    auto list = make(forms);
    if (c.fits) {
        EXPECT_EQ(list->ToHex().size(), c.length);
    } else {
        EXPECT_THROW(list->ToHex(), Quil::Exception);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HexLimit, ::testing::ValuesIn(kHexLimitCases), CaseName<HexLimitCase>);

struct Apply : FormsList {
    // P1 starts with the forms A and B, so a list made from the same two is in step with it until
    // a test changes one side.
    void SetUp() override {
        Quil::StandIn::reset();
        Quil::StandIn::setPrinterForms(L"P1", {{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    }
    std::vector<std::string> formCalls() { return Quil::StandIn::callLines("Form."); }
    std::vector<std::string> valueCalls() { return Quil::StandIn::callLines("PrinterValue.remove"); }
};

TEST_F(Apply, UnchangedRowsMakeNoFormCallButClearTheCachedLists) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    // Clearing the four cached values does not depend on a change in the rows.
    EXPECT_TRUE(formCalls().empty());
    const auto removed = valueCalls();
    ASSERT_EQ(removed.size(), 4u);
    EXPECT_NE(removed[0].find("VarnDeviceCapPapers"), std::string::npos);
    EXPECT_NE(removed[3].find("VarnNupPapers"), std::string::npos);
}

TEST_F(Apply, DeletesAddsAndUpdatesRelativeToTheAppliedForms) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->rows[0].width = 120000;          // size change: update
    list->RemoveAt(1);                      // B deleted
    list->AddForm({L"C", 110000, 150000}, nullptr, false, false);
    list->AddForm({L"0 first", 110000, 150000}, nullptr, false, false);
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    const auto calls = formCalls();
    ASSERT_EQ(calls.size(), 4u);
    // Deletes go first, then adds, then updates, so the update of A comes last although A sorts
    // before C.
    EXPECT_EQ(calls[0].rfind("Form.Delete", 0), 0u);
    EXPECT_EQ(calls[1].rfind("Form.Add", 0), 0u);
    EXPECT_EQ(calls[2].rfind("Form.Add", 0), 0u);
    EXPECT_EQ(calls[3].rfind("Form.Update", 0), 0u);
    EXPECT_EQ(names(*list), (std::vector<std::wstring>{L"0 first", L"A", L"C"}));
    const auto printer = Quil::StandIn::printerForms(L"P1");
    ASSERT_EQ(printer.size(), 3u);
    Quil::StandIn::clearCalls();
    // The first call brought appliedForms in step with the rows, so the same rows now produce no
    // form call.
    ApplyForms(*list, Quil::PrinterKey(L"P1"));  // nothing changed since
    EXPECT_TRUE(formCalls().empty());
}

TEST_F(Apply, AHeightAloneChangedUpdatesThePrintersForm) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->rows[1].height = 200000;
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    const auto calls = formCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("Form.Update", 0), 0u);
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"),
              (std::vector<Quil::StandIn::PrinterForm>{{L"A", 100000, 148000}, {L"B", 100000, 200000}}));
}

TEST_F(Apply, SortsTheRowsSilentlyAndKeepsASelectionInsideTheList) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->AddForm({L"D", 100000, 148000}, nullptr, false, false);
    list->select(std::size_t(2));
    list->RemoveAt(2);  // the selection goes back to row 0
    list->AddForm({L"C", 100000, 148000}, nullptr, false, false);
    std::swap(list->rows[0], list->rows[2]);  // entered as C, B, A
    log.events.clear();
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    EXPECT_EQ(names(*list), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_TRUE(log.events.empty());
    // The selection holds an index, not a row: row 0 was C before the sort and is A after it.
    EXPECT_EQ(list->getSelectedIndex(), 0u);
    ASSERT_EQ(list->appliedForms.size(), 3u);
    EXPECT_EQ(list->appliedForms[2].name, L"C");
}

TEST_F(Apply, AFormAlreadyGoneFromThePrinterCountsAsDeleted) {
    // Form B went from the printer behind the list's back.
    Quil::StandIn::setPrinterForms(L"P1", {{L"A", 100000, 148000}});
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->RemoveAt(1);
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    // Had B stayed in appliedForms, the row added next would be taken for a change to a form the
    // printer still has.
    ASSERT_EQ(list->appliedForms.size(), 1u);
    // A row of that name added later reaches the printer as a new form.
    list->AddForm({L"B", 110000, 150000}, nullptr, false, false);
    Quil::StandIn::clearCalls();
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    const auto calls = formCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("Form.Add", 0), 0u);
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1").size(), 2u);
}

TEST_F(Apply, AllRowsDeletedLeavesNoSelection) {
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->RemoveAt(1);
    list->RemoveAt(0);
    log.events.clear();
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    EXPECT_EQ(formCalls().size(), 2u);
    EXPECT_TRUE(list->appliedForms.empty());
    EXPECT_EQ(list->getSelectedIndex(), static_cast<std::size_t>(-1));
    // The value -1 cast to std::size_t marks no selection, and moving to it is announced, whereas
    // the sort is not.
    EXPECT_EQ(log.events, (std::vector<std::string>{"3:" + std::to_string(static_cast<std::size_t>(-1))}));
}

TEST_F(Apply, APrinterThatDiffersFromTheListEndsAsTheListSays) {
    // The printer lost form B and gained a form C behind the list's back.
    Quil::StandIn::setPrinterForms(L"P1", {{L"A", 100000, 148000}, {L"C", 1, 1}});
    auto list = make({{L"A", 100000, 148000}, {L"B", 100000, 148000}});
    list->rows[1].width = 130000;                        // its update finds no B: added instead
    list->AddForm({L"C", 2, 2}, nullptr, false, false);  // its add finds a C: updated instead
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    // Adds come before updates, so C is dealt with before B. Each first attempt fails and is
    // followed by the opposite call, which makes four calls for two rows.
    const auto calls = formCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("Form.Add", 0), 0u);     // C
    EXPECT_EQ(calls[1].rfind("Form.Update", 0), 0u);  // C
    EXPECT_EQ(calls[2].rfind("Form.Update", 0), 0u);  // B
    EXPECT_EQ(calls[3].rfind("Form.Add", 0), 0u);     // B
    const std::vector<Quil::StandIn::PrinterForm> expected = {
        {L"A", 100000, 148000}, {L"C", 2, 2}, {L"B", 130000, 148000}};
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"), expected);
    ASSERT_EQ(list->appliedForms.size(), 3u);
    Quil::StandIn::clearCalls();
    ApplyForms(*list, Quil::PrinterKey(L"P1"));  // in step now
    EXPECT_TRUE(formCalls().empty());
}

TEST_F(Apply, RowsOfOneNameAreOneFormAndTheLastOfThemWins) {
    // papers.hex may hold records of one name; each becomes a row.
    Quil::StandIn::setPrinterForms(L"P1", {});
    auto source = make({});
    source->AddForm({L"A", 100000, 148000}, nullptr, false, false);
    source->AddForm({L"A", 110000, 150000}, nullptr, false, false);
    const std::string hex = source->ToHex();
    auto list = make({});
    list->FromHex(hex.data(), hex.size());
    ASSERT_EQ(names(*list), (std::vector<std::wstring>{L"A", L"A"}));

    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    // The printer ends with the second row's 110000 x 150000, and appliedForms gets one entry for
    // the two rows.
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"),
              (std::vector<Quil::StandIn::PrinterForm>{{L"A", 110000, 150000}}));
    ASSERT_EQ(list->appliedForms.size(), 1u);

    // One of the two rows removed: a row of that name stays, so does the form.
    list->RemoveAt(1);
    // The row left differs in size from the form on the printer, 100000 against 110000, so this
    // apply changes the form instead of deleting it.
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"),
              (std::vector<Quil::StandIn::PrinterForm>{{L"A", 100000, 148000}}));
    ASSERT_EQ(list->appliedForms.size(), 1u);
    EXPECT_EQ(list->appliedForms[0].width, 100000);

    list->RemoveAt(0);
    // With no row of that name left, the form itself is deleted.
    ApplyForms(*list, Quil::PrinterKey(L"P1"));
    EXPECT_TRUE(Quil::StandIn::printerForms(L"P1").empty());
    EXPECT_TRUE(list->appliedForms.empty());
}

}  // namespace
