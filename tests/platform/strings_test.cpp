/*
 * These tests convert text between UTF-8 bytes, wide strings and UTF-16 units, and check how
 * malformed input is replaced on the way. The wide strings hold U+1F4C4 in one wchar_t, so the
 * tests need a platform whose wchar_t has 32 bits. A further table checks the short quoted form of
 * a text.
 */
#include "quil/strings.h"

#include <gtest/gtest.h>

namespace {

using namespace Quil;

TEST(Widen, DecodesUtf8) {
    EXPECT_EQ(widen("A4"), L"A4");
    EXPECT_EQ(widen("\xc3\xa9"), L"\u00e9");
    EXPECT_EQ(widen("\xe2\x82\xac"), L"\u20ac");
    EXPECT_EQ(widen("\xf0\x9f\x93\x84"), std::wstring(1, static_cast<wchar_t>(0x1F4C4)));
    // The explicit length of 3 keeps the embedded zero, so conversion has to go by length and not
    // stop at a terminator.
    EXPECT_EQ(widen(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(Widen, ReplacesMalformedSequences) {
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"\xff", L"\ufffd"},                 // not a lead byte
        {"\x80x", L"\ufffdx"},               // lone continuation
        {"\xc3", L"\ufffd"},                 // cut short at the end
        {"\xe2\x82x", L"\ufffdx"},           // cut short before a letter
        {"\xc0\xaf", L"\ufffd"},             // overlong
        {"\xed\xa0\x80", L"\ufffd"},         // a surrogate
        {"\xf4\x90\x80\x80", L"\ufffd"},     // beyond U+10FFFF
    };
    // A malformed sequence gives one U+FFFD however many bytes it spans, and the letter that
    // follows it survives.
    for (const auto& c : cases) EXPECT_EQ(widen(c.in), c.out);
}

TEST(Narrow, EncodesAndRoundTrips) {
    const std::wstring text = L"Caf\u00e9 \u20ac " + std::wstring(1, static_cast<wchar_t>(0x1F4C4));
    EXPECT_EQ(widen(narrow(text)), text);
    EXPECT_EQ(narrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
    EXPECT_EQ(narrow(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

TEST(Utf16, CountsAndConvertsUnits) {
    const std::wstring emoji(1, static_cast<wchar_t>(0x1F4C4));
    EXPECT_EQ(utf16Length(L"A4"), 2u);
    EXPECT_EQ(utf16Length(emoji), 2u);
    // 0x1F4C4 less 0x10000 is 0xF4C4; its upper bits 0x3D give 0xD83D and its lower ten bits 0xC4
    // give 0xDCC4.
    EXPECT_EQ(toUtf16(emoji), (std::u16string{0xD83D, 0xDCC4}));
    EXPECT_EQ(fromUtf16(toUtf16(L"x" + emoji + L"\u00e9")), L"x" + emoji + L"\u00e9");
    EXPECT_EQ(fromUtf16(std::u16string{0xD83D}), L"\ufffd");
    EXPECT_EQ(fromUtf16(std::u16string{0xDCC4, u'a'}), L"\ufffda");
}

}  // namespace

TEST(Excerpt, QuotesAShortPieceOnOneLine) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t most;
        std::string quoted;
    };
    // The limit counts bytes of the source, without quotes or dots. With a limit of 3, "ab" plus a
    // two-byte character would be split, so the cut moves back to 2.
    const Case cases[] = {
        {"short text whole", "Staple", 48, "\"Staple\""},
        {"long text cut", std::string(100, 'x'), 10, "\"xxxxxxxxxx...\""},
        {"cut between characters", "ab\xC3\xA9\xC3\xA9", 3, "\"ab...\""},
        {"controls shown", "a\nb\x01", 48, "\"a\\nb\\x01\""},
        {"empty", "", 48, "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Quil::excerpt(c.text, c.most), c.quoted);
    }
}
