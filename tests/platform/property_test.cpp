/*
 * Checks a tree node that keeps its value as text and turns it into bools, numbers and strings on
 * request, with named children that keep their insertion order. The first tests cover the
 * conversions in both directions, including what unreadable text gives. The others cover the
 * children: lookup with [] creates a missing child, while find and exists merely look. A long run
 * of additions and removals is compared with a plain map, since removal must not make other keys
 * unfindable. Comparison goes by text, and copies are deep.
 */
#include "quil/property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/test_cases.h"

namespace {

using Quil::Property;

// The text form is what gets stored and compared, so it has to be exact: bools are capitalised,
// doubles take the shortest form and never an exponent in these cases, and wide text becomes
// UTF-8.
TEST(Property, WritesValuesAsText) {
    EXPECT_EQ(Property(true).text(), "True");
    EXPECT_EQ(Property(false).text(), "False");
    EXPECT_EQ(Property(42).text(), "42");
    EXPECT_EQ(Property(-7).text(), "-7");
    EXPECT_EQ(Property(4294967295u).text(), "4294967295");
    EXPECT_EQ(Property(0.1).text(), "0.1");
    EXPECT_EQ(Property(2.5f).text(), "2.5");
    EXPECT_EQ(Property(210000.0).text(), "210000");
    // Written out in full, where a general number format would switch to an exponent.
    EXPECT_EQ(Property(1e-5).text(), "0.00001");
    EXPECT_EQ(Property(L"A4 \u00e9").text(), "A4 \xc3\xa9");
    EXPECT_EQ(Property("Drawer1").wtext(), L"Drawer1");
}

// Of these texts just "True", "true" and "1" count as true. The match is exact, so "TRUE" and
// "yes" are false like empty text.
TEST(Property, ReadsBoolsAsTheModelWritesThem) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"True", true}, {"true", true}, {"1", true}, {"False", false},
                 {"TRUE", false}, {"yes", false}, {"", false}, {"0", false}};
    for (const auto& c : cases) EXPECT_EQ(Property(c.text).toBool(), c.expected) << c.text;
}

// Leading blanks are skipped and trailing text is ignored; text without a number gives zero. The
// integer and the double can differ for one text: "1e3" is 1 as an integer, which stops at the
// letter, and 1000 as a double.
TEST(Property, ReadsNumbersLikeTheTextHelpers) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    } cases[] = {
        {"", 0, 0.0},       {"abc", 0, 0.0},        {"  42", 42, 42.0},   {"+5", 5, 5.0},
        {"4.9", 4, 4.9},    {"99999999999", 0, 99999999999.0},              {"-3.5mm", -3, -3.5},
        {"1e", 1, 0.0},     {"inf", 0, 0.0},        {".5", 0, 0.5},       {"1e3", 1, 1000.0},
    };
    for (const auto& c : cases) {
        // A number too large for an int gives 0, not the nearest limit, while the double of the
        // same text is still read in full.
        EXPECT_EQ(Property(c.text).toInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(Property(c.text).toDouble(), c.asDouble) << c.text;
    }
    // A negative text gives 0 instead of wrapping round to a huge value.
    EXPECT_EQ(Property("-1").toUnsigned(), 0u);
    EXPECT_EQ(Property("4294967295").toUnsigned(), 4294967295u);
}

// The text must carry enough digits to give back the very same double, so the comparison is exact,
// without a tolerance. A third and the largest double need the full precision.
TEST(Property, DoublesRoundTripThroughText) {
    for (double d : {0.1, 1.0 / 3.0, 25.4, -1e-9, 123456789.125, std::numeric_limits<double>::max()}) {
        EXPECT_EQ(Property(Property(d).text()).toDouble(), d);
    }
}

// Assigning to an existing key changes it in place, so "b" stays in front of "a" although it was
// written last.
TEST(Property, ChildrenAreCreatedOnLookupAndKeepInsertionOrder) {
    Property p;
    EXPECT_FALSE(p.exists("b"));
    p["b"] = "2";
    p["a"] = 1;
    // The lookup alone creates "c", with empty text; exists, used on "b" above, creates nothing.
    Property& c = p["c"];
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(p.exists("c"));
    p["b"] = "changed";
    std::vector<std::string> keys;
    for (const auto& [key, value] : p) keys.push_back(key + "=" + value.text());
    EXPECT_EQ(keys, (std::vector<std::string>{"b=changed", "a=1", "c="}));
    EXPECT_TRUE(p.remove("a"));
    // The second removal finds nothing and reports that with false.
    EXPECT_FALSE(p.remove("a"));
    EXPECT_FALSE(p.exists("a"));
    EXPECT_EQ(p.size(), 2u);
}

// Half of 200 children are removed and the rest must still be found by name, so the lookup has to
// follow when children move up.
TEST(Property, ManyChildrenStayFindableAcrossRemovals) {
    Property p;
    for (int i = 0; i < 200; ++i) p["k" + std::to_string(i)] = i;
    for (int i = 0; i < 200; i += 2) ASSERT_TRUE(p.remove("k" + std::to_string(i)));
    for (int i = 0; i < 200; ++i) {
        const Property* found = p.find("k" + std::to_string(i));
        if (i % 2) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->toInt(), i);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
    // The copy has to bring its own lookup along. After "k1" changes in the original the copy
    // still answers 1, and it finds a key near the end as well.
    Property copy = p;
    p["k1"] = "x";
    EXPECT_EQ(copy["k1"].toInt(), 1);
    EXPECT_EQ(copy.find("k199")->toInt(), 199);
    // i + 1 runs over the odd keys, which are those still present, so the tree ends up empty. It
    // must then accept new children again.
    for (int i = 0; i < 200; i += 2) p.remove("k" + std::to_string(i + 1));
    EXPECT_EQ(p.size(), 0u);
    p["again"] = 1;
    EXPECT_TRUE(p.exists("again"));
}

// Children added and taken out in many orders, the tree checked against a
// plain map after every step: every key present is found with its value,
// every key taken out is gone, also when many keys share a stretch of the
// index and one in the middle of it goes.
struct ChurnCase {
    // Becomes part of the test's name.
    const char* name;
    int keys;
    // The order in which keys are taken out; they always go in by index.
    int order;  // 0: in order, 1: backwards, 2: every third first, 3: shuffled
};
CASE_PRINTS_ITS_NAME(ChurnCase)

using Churn = ::testing::TestWithParam<ChurnCase>;

// Every key goes in with its index as the value, then comes out in the order chosen. The map
// receives the same changes, and the two are compared after each step.
TEST_P(Churn, EveryKeyIsFoundUntilItIsTakenOut) {
    const ChurnCase& c = GetParam();
    Property p;
    std::map<std::string, int> expected;
    std::vector<std::string> keys;
    // Odd indices give keys with a common beginning, such as "key1", and even ones plain numbers:
    // 0, 15838 and so on. All the keys differ, so the sizes of tree and map stay comparable.
    for (int i = 0; i < c.keys; ++i) keys.push_back(i % 2 ? "key" + std::to_string(i) : std::to_string(i * 7919));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        p[keys[i]] = static_cast<int>(i);
        expected[keys[i]] = static_cast<int>(i);
    }
    std::vector<std::string> out = keys;
    if (c.order == 1) std::reverse(out.begin(), out.end());
    // Brings the keys with index 0, 3, 6 and so on to the front and keeps the order within both
    // groups. The map still holds each index as the value, which is why it can be asked here.
    if (c.order == 2) std::stable_partition(out.begin(), out.end(), [&](const std::string& k) { return expected[k] % 3 == 0; });
    // The fixed seed gives the same order on each run, so a failure can be repeated.
    if (c.order == 3) std::shuffle(out.begin(), out.end(), std::mt19937(42));
    // Goes through all the original keys, not just those left, so a removed key that is still
    // found is noticed too.
    auto agrees = [&] {
        if (p.size() != expected.size()) return ::testing::AssertionFailure() << "size " << p.size();
        for (const std::string& k : keys) {
            const Property* found = p.find(k);
            const auto it = expected.find(k);
            // Wrong if just one side has the key, or if both have it with different values.
            if ((found != nullptr) != (it != expected.end()) || (found && found->toInt() != it->second))
                return ::testing::AssertionFailure() << "key " << k << (found ? " found" : " not found");
        }
        return ::testing::AssertionSuccess();
    };
    for (std::size_t n = 0; n < out.size(); ++n) {
        ASSERT_TRUE(p.remove(out[n])) << out[n];
        expected.erase(out[n]);
        // A second removal must fail, which shows that no stale entry for the key was left behind.
        ASSERT_FALSE(p.remove(out[n])) << out[n];
        ASSERT_TRUE(agrees()) << "after taking out " << n + 1;
        // Now and then a key comes back, at the end.
        if (n % 5 == 0) {
            // -1 is no index, so an old value coming back with the key would be noticed.
            p[out[n]] = -1;
            expected[out[n]] = -1;
            ASSERT_TRUE(agrees()) << "after putting back " << out[n];
            // Taken out again, so that after each round exactly the first n + 1 keys are gone.
            ASSERT_TRUE(p.remove(out[n]));
            expected.erase(out[n]);
        }
    }
    // A copy of a large tree finds what the tree finds.
    for (std::size_t i = 0; i < keys.size(); ++i) p[keys[i]] = static_cast<int>(i) + 1;
    // The loop above has emptied the tree, so it was filled afresh, with values one higher than
    // the first time. The copy is const and can therefore be read with find but not grow.
    const Property copy = p;
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(copy.find(keys[i])->toInt(), static_cast<int>(i) + 1);
}

// The small, middle and large sizes are each taken through different orders, and the largest
// through all four.
const ChurnCase kChurnCases[] = {
    {"13 in order", 13, 0},      {"13 shuffled", 13, 3},       {"64 backwards", 64, 1},
    {"64 every third first", 64, 2}, {"1000 in order", 1000, 0}, {"1000 backwards", 1000, 1},
    {"1000 every third first", 1000, 2}, {"1000 shuffled", 1000, 3},
};
INSTANTIATE_TEST_SUITE_P(Orders, Churn, ::testing::ValuesIn(kChurnCases), CaseName<ChurnCase>);

// The type a value came from does not matter, its text does: 1.0 is written as "1" and so differs
// from the text "1.0".
TEST(Property, ComparesText) {
    EXPECT_EQ(Property(1), Property("1"));
    EXPECT_NE(Property(1.0), Property("1.0"));
    EXPECT_EQ(Property(true), Property("True"));
    EXPECT_TRUE(Property("A4") == "A4");
    EXPECT_TRUE(Property("A4") != std::string("A3"));
}

// The number of copies is changed in the original after copying; the copy must still say 3, two
// levels down.
TEST(Property, NestedTreesCopyDeeply) {
    Property root;
    root["job"]["name"] = L"report";
    root["job"]["copies"] = 3;
    Property copy(root);
    root["job"]["copies"] = 5;
    EXPECT_EQ(copy["job"]["copies"].toInt(), 3);
    EXPECT_EQ(std::wstring(copy["job"]["name"]), L"report");
    Property moved(std::move(copy));
    // After the move the nested value is read from the new object alone; the old one is not looked
    // at again.
    EXPECT_EQ(moved["job"]["copies"].toInt(), 3);
}

}  // namespace
