// The one reading of numbers from text: what it reads, where the number
// ends, and a number too large told apart from none.
#include "quil/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/test_cases.h"

namespace {

using Quil::NumberRead;

// A text and the outcome of reading it. The value counts only for Read, and the end only when a
// number was found, be it in range or not.
struct IntegerCase {
    const char* name;
    const char* text;
    NumberRead read;
    long long value;
    // Index of the first character after the number, counted from the start of the text, so
    // skipped blanks and the sign are included.
    std::size_t end;
};

CASE_PRINTS_ITS_NAME(IntegerCase)
using ReadsAnInteger = WithCases<::testing::Test, IntegerCase>;

// The same table runs over both character types, so the two overloads cannot drift apart.
TEST_P(ReadsAnInteger, NarrowAndWideAlike) {
    const IntegerCase& c = GetParam();
    const std::string narrow = c.text;
    // Widening character by character is enough because the texts of the table are plain ASCII.
    const std::wstring wide(narrow.begin(), narrow.end());
    for (bool isWide : {false, true}) {
        // Neither start value is an expected result, so an output left untouched can be recognised
        // below.
        long long value = -1;
        std::size_t end = 99;
        const NumberRead read = isWide ? Quil::ReadInteger(wide, value, &end) : Quil::ReadInteger(narrow, value, &end);
        EXPECT_EQ(read, c.read) << (isWide ? "wide" : "narrow");
        // Unless a number was read the caller's value must stay as it was, here -1. That includes
        // OutOfRange: no clamped value is handed out.
        EXPECT_EQ(value, c.read == NumberRead::Read ? c.value : -1) << (isWide ? "wide" : "narrow");
        // OutOfRange still reports where the digits end, so a caller can skip the number: 19 for
        // "9223372036854775808 left". With None the end is not written.
        EXPECT_EQ(end, c.read == NumberRead::None ? 99 : c.end) << (isWide ? "wide" : "narrow");
    }
}

// In " \t-7x" two blanks, the sign and one digit are taken, so the end is 4. The two long texts
// sit at the limits: the smallest value still fits, while the other is one more than the largest.
INSTANTIATE_TEST_SUITE_P(Texts, ReadsAnInteger,
                         ::testing::Values(IntegerCase{"digits", "42", NumberRead::Read, 42, 2},
                                           IntegerCase{"blanks_and_sign", " \t-7x", NumberRead::Read, -7, 4},
                                           IntegerCase{"plus", "+5", NumberRead::Read, 5, 2},
                                           IntegerCase{"stops_at_a_point", "4.9", NumberRead::Read, 4, 1},
                                           IntegerCase{"smallest", "-9223372036854775808", NumberRead::Read, LLONG_MIN, 20},
                                           IntegerCase{"too_large", "9223372036854775808 left", NumberRead::OutOfRange, 0, 19},
                                           IntegerCase{"empty", "", NumberRead::None, 0, 0},
                                           IntegerCase{"letter_first", "a1", NumberRead::None, 0, 0},
                                           IntegerCase{"sign_alone", "-", NumberRead::None, 0, 0}),
                         CaseName<IntegerCase>);

// Same meaning of the columns as for integers, with a floating-point value.
struct DoubleCase {
    const char* name;
    const char* text;
    NumberRead read;
    double value;
    std::size_t end;
};

CASE_PRINTS_ITS_NAME(DoubleCase)
using ReadsADouble = WithCases<::testing::Test, DoubleCase>;

// Start values and rules for the outputs are those of the integer test.
TEST_P(ReadsADouble, NarrowAndWideAlike) {
    const DoubleCase& c = GetParam();
    const std::string narrow = c.text;
    const std::wstring wide(narrow.begin(), narrow.end());
    for (bool isWide : {false, true}) {
        double value = -1;
        std::size_t end = 99;
        const NumberRead read = isWide ? Quil::ReadDouble(wide, value, &end) : Quil::ReadDouble(narrow, value, &end);
        EXPECT_EQ(read, c.read) << (isWide ? "wide" : "narrow");
        // Compares with a tolerance of a few units in the last place; the untouched -1 is exact
        // anyway.
        EXPECT_DOUBLE_EQ(value, c.read == NumberRead::Read ? c.value : -1) << (isWide ? "wide" : "narrow");
        EXPECT_EQ(end, c.read == NumberRead::None ? 99 : c.end) << (isWide ? "wide" : "narrow");
    }
}

// An exponent that has begun needs digits: "1e" is no number at all instead of a 1 followed by
// text. A sign later on ends the number, so "1-2" gives 1 with end 1.
INSTANTIATE_TEST_SUITE_P(Texts, ReadsADouble,
                         ::testing::Values(DoubleCase{"decimal", "12.5mm", NumberRead::Read, 12.5, 4},
                                           DoubleCase{"leading_point", " -.5", NumberRead::Read, -0.5, 4},
                                           DoubleCase{"exponent", "1e3x", NumberRead::Read, 1000.0, 3},
                                           DoubleCase{"minus_after", "1-2", NumberRead::Read, 1.0, 1},
                                           DoubleCase{"too_large", "1e999", NumberRead::OutOfRange, 0, 5},
                                           DoubleCase{"exponent_without_digits", "1e", NumberRead::None, 0, 0},
                                           DoubleCase{"point_alone", ".", NumberRead::None, 0, 0},
                                           DoubleCase{"infinity_is_no_number", "inf", NumberRead::None, 0, 0},
                                           DoubleCase{"empty", "", NumberRead::None, 0, 0}),
                         CaseName<DoubleCase>);

// Covers what the table cannot, as its texts are ASCII. The micro sign ends the number like a
// letter would, leaving the end at 3, after "2.5".
TEST(ReadDouble, WideTextStopsAtACharacterBeyondAscii) {
    double value = 0;
    std::size_t end = 0;
    EXPECT_EQ(Quil::ReadDouble(std::wstring(L"2.5\u00b5m"), value, &end), NumberRead::Read);
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(end, 3u);
}

}  // namespace
