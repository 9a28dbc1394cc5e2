#include "core/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <ios>

namespace {

struct IntCase {
    const char* text;
    int expected;
};

TEST(ToInt, ReadsLikeAStreamAndGivesZeroForNoNumber) {
    // Overflow gives 0 and is not clamped: 2147483647 is read, one more is 0. Reading is decimal,
    // so "0x10" yields its leading 0 and stops at the x.
    const IntCase cases[] = {
        {"", 0},          {"abc", 0},       {"99999999999", 0}, {"-99999999999", 0},
        {"+5", 5},        {"  42", 42},     {" -7", -7},        {"4.9", 4},
        {"12mm", 12},     {"2147483647", INT_MAX},             {"-2147483648", INT_MIN},
        {"2147483648", 0}, {"+", 0},        {"-", 0},           {"0x10", 0},
        {"\t\n8", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt(std::string(c.text)), c.expected) << "narrow: \"" << c.text << "\"";
        // Widening char by char is enough here because every case is plain ASCII.
        std::wstring wide(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(ToInt(wide), c.expected) << "wide: \"" << c.text << "\"";
    }
}

TEST(ToDouble, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(ToDouble(L"0.1"), 0.1);
    EXPECT_DOUBLE_EQ(ToDouble(L"12.5mm"), 12.5);
    EXPECT_DOUBLE_EQ(ToDouble(L"  -3.25"), -3.25);
    EXPECT_DOUBLE_EQ(ToDouble(L"7"), 7.0);
    EXPECT_DOUBLE_EQ(ToDouble(L"1e3"), 1000.0);
}

TEST(ToDouble, RaisesWhenNoNumberCanBeRead) {
    // The number must come first: "mm12" fails because nothing searches past the letters.
    for (const wchar_t* text : {L"", L"x", L"   ", L"-", L".", L"mm12"}) {
        EXPECT_THROW(ToDouble(text), std::ios_base::failure) << "text: " << text;
    }
}

TEST(ToDouble, RaisesForANumberBeyondADouble) {
    EXPECT_THROW(ToDouble(L"1e999"), std::ios_base::failure);
    EXPECT_THROW(ToDouble(L"1e"), std::ios_base::failure);  // an exponent without digits
}

TEST(ToFloat, ReadsLikeAStreamAndRaisesWithoutANumberAFloatHolds) {
    EXPECT_FLOAT_EQ(ToFloat(L"1.5"), 1.5f);
    EXPECT_FLOAT_EQ(ToFloat(L"  16.9mm"), 16.9f);
    EXPECT_FLOAT_EQ(ToFloat(L"-2"), -2.0f);
    // 1e99 would fit a double, but the largest float is about 3.4e38.
    for (const wchar_t* text : {L"", L"abc", L"1e99", L"-1e99"}) {
        EXPECT_THROW(ToFloat(text), std::ios_base::failure) << "text: " << text;
    }
}

struct TrimCase {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
};

TEST(Trim, RemovesTheFrameworksWhiteSpaceAtEitherEnd) {
    const TrimCase cases[] = {
        {"", "", "", ""},
        {" \t\r\n\v\f", "", "", ""},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"x", "x", "x", "x"},
        {"\tx\n", "x\n", "\tx", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
        EXPECT_EQ(Trim(c.text), c.both);
    }
}

TEST(ToWString, WritesPlainDecimals) {
    EXPECT_EQ(ToWString(0), L"0");
    // The largest 32-bit unsigned value would print as -1 if it passed through a signed int.
    EXPECT_EQ(ToWString(4294967295u), L"4294967295");
    EXPECT_EQ(ToWString(1000000), L"1000000");  // no grouping
}

TEST(ToUpper, ChangesOnlyAsciiLettersInPlace) {
    std::wstring s = L"a4 large";
    std::wstring& r = ToUpper(s);
    // The result is the argument itself, so calls can be chained without a copy.
    EXPECT_EQ(&r, &s);
    EXPECT_EQ(s, L"A4 LARGE");
    std::wstring accented = L"\u00e9t\u00e9 \u00df z";
    ToUpper(accented);
    EXPECT_EQ(accented, L"\u00e9T\u00e9 \u00df Z");
    std::wstring empty;
    EXPECT_EQ(ToUpper(empty), L"");
}

}  // namespace
