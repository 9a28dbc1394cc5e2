/*
 * Checks the form record, its ordering and the calls that add, change and delete forms on a
 * printer. StandIn holds the printers' forms and records a line for each form call; the tests
 * prepare it, act through the calls, then compare the forms and the lines. Ordering looks at the
 * name alone while equality looks at the size too, and the set difference test depends on that
 * distinction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quil/services/stand_in.h"
#include "sdk/forms.h"

namespace {

using Quil::PrinterKey;
namespace StandIn = Quil::StandIn;
using Lines = std::vector<std::string>;

class Forms : public ::testing::Test {
protected:
    // What StandIn holds outlives the fixture, so it is reset before the test and again for
    // whatever runs next.
    void SetUp() override { StandIn::reset(); }
    void TearDown() override { StandIn::reset(); }
};

std::vector<std::wstring> names(const std::vector<Form>& forms) {
    std::vector<std::wstring> out;
    for (const auto& f : forms) out.push_back(f.name);
    return out;
}

TEST_F(Forms, RecordHoldsNameAndSize) {
    Form f(L"Card", 100000, 148000);
    Form copy = f;
    Form assigned;
    EXPECT_EQ(assigned.name, L"");
    EXPECT_EQ(assigned.width, 0);
    assigned = f;
    EXPECT_EQ(copy, f);
    EXPECT_EQ(assigned, f);
    EXPECT_NE(Form(L"Card", 100000, 148001), f);
}

TEST_F(Forms, OrderIsByNameOnlySoAResizedFormStaysEquivalent) {
    const Form small(L"Card", 100000, 148000);
    const Form large(L"Card", 120000, 200000);
    // Neither is less than the other, which makes them equivalent to the standard algorithms,
    // although == tells them apart by size.
    EXPECT_FALSE(small < large);
    EXPECT_FALSE(large < small);

    // Case matters: differently written names are different forms.
    EXPECT_TRUE(Form(L"CARD", 1, 1) < Form(L"Card", 1, 1));
    EXPECT_FALSE(Form(L"Card", 1, 1) < Form(L"CARD", 1, 1));
    // A name orders before every longer name that begins with it.
    EXPECT_TRUE(Form(L"Card", 1, 1) < Form(L"Card 2", 1, 1));

    std::vector<Form> forms{{L"C", 1, 1}, {L"A", 2, 2}, {L"B", 3, 3}, {L"A", 4, 4}};
    // The two forms named A are equivalent, so a plain std::sort could swap them.
    std::stable_sort(forms.begin(), forms.end());
    EXPECT_EQ(names(forms), (std::vector<std::wstring>{L"A", L"A", L"B", L"C"}));
    EXPECT_EQ(forms[0].width, 2);  // equivalent forms keep their order
}

TEST_F(Forms, NamesOrderByUtf16UnitsAsOnTheDriversOwnPlatform) {
    // U+FF21 (one unit) sorts after U+1F600 (a surrogate pair starting D83D).
    EXPECT_TRUE(FormNameLess(L"\U0001F600", L"\uFF21"));
    // By code point U+1F600 is the larger, but the first units compare as 0xD83D against 0xFF21.
    // Comparing wide strings directly would give the opposite order where wchar_t has 32 bits.
    EXPECT_FALSE(FormNameLess(L"\uFF21", L"\U0001F600"));
    EXPECT_TRUE(FormNameLess(L"\u00e9", L"\U0001F600"));
}

TEST_F(Forms, SetDifferenceByTheOrderFindsChangedAddedAndDeletedForms) {
    // What handing a list to the printer relies on: a resized form is kept.
    std::vector<Form> applied{{L"A", 100000, 100000}, {L"B", 100000, 100000}};
    std::vector<Form> rows{{L"B", 120000, 100000}, {L"C", 100000, 100000}};
    std::vector<Form> deleted, added;
    // Both lists have to be sorted by the order set_difference uses. B is 100000 wide in one and
    // 120000 in the other, yet equivalent, so it lands in neither result.
    std::set_difference(applied.begin(), applied.end(), rows.begin(), rows.end(), std::back_inserter(deleted));
    std::set_difference(rows.begin(), rows.end(), applied.begin(), applied.end(), std::back_inserter(added));
    EXPECT_EQ(names(deleted), (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(names(added), (std::vector<std::wstring>{L"C"}));
}

TEST_F(Forms, AddUpdateDeleteChangeThePrinterAndAreRecorded) {
    StandIn::setPrinterForms(L"P1", {{L"Card", 100000, 148000}});
    const PrinterKey key(L"P1");

    EXPECT_TRUE(Form(L"Wide", 200000, 300000).Add(key));
    EXPECT_FALSE(Form(L"Card", 1, 1).Add(key));  // already there: unchanged
    EXPECT_TRUE(Form(L"Card", 120000, 148000).Update(key));
    EXPECT_FALSE(Form(L"card", 120000, 148000).Update(key));  // names are exact
    EXPECT_FALSE(Form(L"Gone", 1, 1).Delete(key));
    // Card keeps its place with its new width, and Wide stands at the end, where Add put it.
    EXPECT_EQ(GetCustomPapers(key), (std::vector<Form>{{L"Card", 120000, 148000}, {L"Wide", 200000, 300000}}));
    // Delete goes by the name; the size 0 x 0 plays no part.
    EXPECT_TRUE(Form(L"Card", 0, 0).Delete(key));
    EXPECT_EQ(GetCustomPapers(key), (std::vector<Form>{{L"Wide", 200000, 300000}}));

    // Refused calls leave a line with their reason, and reading the forms leaves one with the
    // count at that moment. The setup through setPrinterForms leaves none.
    EXPECT_EQ(StandIn::callLines(),
              (Lines{"Form.Add [P1] Wide: 200000 x 300000", "Form.Add [P1] Card: 1 x 1, exists",
                     "Form.Update [P1] Card: 120000 x 148000", "Form.Update [P1] card: 120000 x 148000, missing",
                     "Form.Delete [P1] Gone: missing", "GetCustomPapers [P1]: 2 forms", "Form.Delete [P1] Card",
                     "GetCustomPapers [P1]: 1 forms"}));
}

TEST_F(Forms, OfFormsSharingANameTheFirstIsChangedAndTheNextOneTakesItsPlace) {
    // A printer set up with a name twice (another program may leave it so).
    StandIn::setPrinterForms(L"P1", {{L"Card", 1, 1}, {L"Wide", 2, 2}, {L"Card", 3, 3}});
    const PrinterKey key(L"P1");
    EXPECT_TRUE(Form(L"Card", 10, 10).Update(key));
    EXPECT_EQ(GetCustomPapers(key), (std::vector<Form>{{L"Card", 10, 10}, {L"Wide", 2, 2}, {L"Card", 3, 3}}));
    // Removes the first Card, now 10 x 10, so the next Update reaches the one that was 3 x 3.
    EXPECT_TRUE(Form(L"Card", 0, 0).Delete(key));
    EXPECT_TRUE(Form(L"Card", 30, 30).Update(key));
    EXPECT_EQ(GetCustomPapers(key), (std::vector<Form>{{L"Wide", 2, 2}, {L"Card", 30, 30}}));
    EXPECT_TRUE(Form(L"Card", 0, 0).Delete(key));
    EXPECT_FALSE(Form(L"Card", 0, 0).Delete(key));
    EXPECT_TRUE(Form(L"Card", 4, 4).Add(key));
    EXPECT_EQ(GetCustomPapers(key), (std::vector<Form>{{L"Wide", 2, 2}, {L"Card", 4, 4}}));
}

TEST_F(Forms, EachPrinterHasItsOwnFormsAndTheDefaultKeySaysSoInTheRecord) {
    StandIn::setDefaultPrinter(L"Office");
    EXPECT_TRUE(Form(L"Card", 1, 2).Add(PrinterKey()));
    EXPECT_EQ(StandIn::printerForms(L"Office"), (std::vector<StandIn::PrinterForm>{{L"Card", 1, 2}}));
    // An empty name is not the default key: it finds no forms although Office has one, and the
    // record shows it as [] instead of [*].
    EXPECT_TRUE(GetCustomPapers(PrinterKey(L"")).empty());
    EXPECT_EQ(StandIn::callLines(), (Lines{"Form.Add [*] Card: 1 x 2", "GetCustomPapers []: 0 forms"}));
}

}  // namespace
