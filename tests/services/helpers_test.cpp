/*
 * Covers the small helpers around settings: coding of passwords, splitting of lists, conversion
 * between time values and calendar fields, and the file of nicknames per printer. The first three
 * are exercised as plain values without touching the disk. The nickname tests need a folder, and
 * write and read entries through the same file, so they also show that one printer's entry
 * survives changes to another's. Bad input is expected to raise Quil::Exception with a message
 * that says what was wrong.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/property.h"
#include "quil/services/coders.h"
#include "quil/services/date_time.h"
#include "quil/services/file.h"
#include "quil/services/nickname_file.h"
#include "quil/services/tokenize.h"
#include "quil/strings.h"

namespace {

using Quil::DateTime;

// ---- coders ----

TEST(Coders, CodedValuesCarryTheMarkerAndDecodeBack) {
    // The coded form is the marker ffff followed by two lower-case hexadecimal digits per byte: A,
    // B and C are 41, 42 and 43.
    EXPECT_EQ(Quil::EncodePassword("ABC"), "ffff414243");
    // Empty text gets no marker, so a value that is not set stays empty.
    EXPECT_EQ(Quil::EncodePassword(""), "");
    // The plain text ffff looks like the bare marker but still has to be coded, to ffff66666666.
    // The last entry gives its length so that the NUL and the b after it are kept.
    const std::vector<std::string> plains{"1234", "pass word", "ffff", "-1", "\xc3\xa9t\xc3\xa9", std::string("a\0b", 3)};
    for (const std::string& plain : plains) {
        const std::string coded = Quil::EncodePassword(plain);
        EXPECT_TRUE(Quil::isCodedPassword(coded)) << plain;
        EXPECT_EQ(Quil::DecodePassword(coded), plain);
        EXPECT_NE(coded, plain);
    }
}

TEST(Coders, WideAndNarrowCodersShareOneForm) {
    const std::wstring plain = L"P\u00e4ss\u65e5\U0001F600";
    const std::string coded = Quil::EncodePasswordWide(plain);
    EXPECT_EQ(Quil::DecodePasswordWide(coded), plain);
    // Coding wide text equals coding its narrow form, which is what lets either decoder read the
    // output of either coder.
    EXPECT_EQ(Quil::DecodePassword(coded), Quil::narrow(plain));
    // A department code coded narrow reads back through the wide decoder.
    EXPECT_EQ(Quil::DecodePasswordWide(Quil::EncodePassword("4711")), L"4711");
    // The coders take settings values as they are.
    Quil::Property stored(Quil::EncodePassword("secret"));
    EXPECT_EQ(Quil::DecodePassword(stored), "secret");
}

TEST(Coders, InvalidCodedInputIsAClearErrorThatDoesNotShowIt) {
    EXPECT_EQ(Quil::DecodePassword(""), "");
    EXPECT_EQ(Quil::DecodePassword("ffff"), "");
    // The faults in order: no marker, marker in capitals, marker cut short, an odd number of
    // digits, letters that are not hexadecimal, and a space.
    for (const char* bad : {"1234", "FFFF4142", "fff", "ffff414", "ffff41zz", "ffff 41"}) {
        try {
            (void)Quil::DecodePassword(bad);
            ADD_FAILURE() << bad << " decoded";
        } catch (const Quil::Exception& e) {
            EXPECT_NE(e.message().find("coded value"), std::string::npos) << e.message();
            // Short inputs are skipped because they could occur in the message by chance, as fff
            // would within any mention of ffff.
            if (std::string(bad).size() > 4) {
                EXPECT_EQ(e.message().find(bad), std::string::npos) << e.message();
            }
        }
        EXPECT_THROW((void)Quil::DecodePasswordWide(bad), Quil::Exception) << bad;
    }
}

TEST(Coders, MarkerTestNeedsMoreThanTheMarker) {
    EXPECT_FALSE(Quil::isCodedPassword("ffff"));
    EXPECT_FALSE(Quil::isCodedPassword("fff"));
    EXPECT_FALSE(Quil::isCodedPassword("FFFF41"));
    // This looks only at the marker and at whether something follows. It does not promise that
    // decoding works: the decoder refuses an odd number of digits, as in ffff414.
    EXPECT_TRUE(Quil::isCodedPassword("ffff4"));
}

// ---- tokenize ----

TEST(Tokenize, SplitsAtEverySeparatorAndDropsEmptyPieces) {
    using V = std::vector<std::string>;
    // The separators are a set of single characters, so ";#" splits at either one and not at the
    // pair. Pieces keep their spaces, and without separators the text stays whole unless it is
    // empty, which gives no pieces.
    struct Case {
        const char* text;
        const char* separators;
        V pieces;
    } cases[] = {
        {"d-Keeper;Normal", ";", {"d-Keeper", "Normal"}},
        {"ldap1#ldap2#ldap3", "#", {"ldap1", "ldap2", "ldap3"}},
        {"a##b", "#", {"a", "b"}},
        {"#a#", "#", {"a"}},
        {"#", "#", {}},
        {"", "#", {}},
        {"no separator", "#", {"no separator"}},
        {"a;b#c", ";#", {"a", "b", "c"}},
        {"  spaced ; kept ", ";", {"  spaced ", " kept "}},
        {"whole", "", {"whole"}},
        {"", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Quil::tokenize(std::string(c.text), c.separators), c.pieces) << c.text;
}

TEST(Tokenize, WideTextSplitsTheSame) {
    EXPECT_EQ(Quil::tokenize(std::wstring(L"\u65e5#\u00e9##x"), L"#"),
              (std::vector<std::wstring>{L"\u65e5", L"\u00e9", L"x"}));
    Quil::Property names("srv1#srv2");
    EXPECT_EQ(Quil::tokenize(names, "#"), (std::vector<std::string>{"srv1", "srv2"}));
}

// ---- DateTime ----

TEST(DateTimeValue, FieldsSetInOrderGiveTheTimeValue) {
    // As the ticket conversion builds it: from a number, then year to minute.
    DateTime t(20240131u, DateTime::kUtc);  // 1970-08-23 06:15:31
    // The number looks like a date but counts seconds from the start of 1970. 20240131 is 234 days
    // and 22531 seconds: day 234 after 1 January is 23 August, and 22531 seconds are 6 hours, 15
    // minutes and 31 seconds.
    EXPECT_EQ(t.getYear(), 1970);
    EXPECT_EQ(t.getMonth(), 8);
    EXPECT_EQ(t.getDay(), 23);
    EXPECT_EQ(t.getHour(), 6);
    EXPECT_EQ(t.getMinute(), 15);
    EXPECT_EQ(t.getSecond(), 31);
    t.setYear(2024);
    t.setMonth(1);
    t.setDay(31);
    t.setHour(14);
    t.setMinute(5);
    EXPECT_EQ(t.getTime(), 1706709931u);  // 2024-01-31 14:05:31 UTC: the seconds are kept

    EXPECT_EQ(DateTime(0).getTime(), 0u);
    // The largest 32-bit value has to survive the way through the fields and back, just as 0 does.
    EXPECT_EQ(DateTime(4294967295u).getTime(), 4294967295u);
    DateTime leap(0);
    leap.setYear(2024);
    leap.setMonth(2);
    leap.setDay(29);
    // Hour, minute and second are still 0 from the starting value, so this is midnight: 19782 days
    // of 86400 seconds.
    EXPECT_EQ(leap.getTime(), 1709164800u);
}

TEST(DateTimeValue, LocalFieldsRoundTripInTheProcessZone) {
    // Only the round trip is compared, not the fields, so the result does not depend on the zone
    // set. One value falls in August and the other in January, which covers both halves of the
    // year where clocks change.
    for (std::uint32_t t : {20240131u, 1706709931u}) EXPECT_EQ(DateTime(t, DateTime::kLocal).getTime(), t);
}

TEST(DateTimeValue, FieldsThatNameNoMomentAreRefused) {
    // The last two dates exist but do not fit: 1969 lies before 0, and the 32-bit range ends on 7
    // February 2106. Both are reported against the year.
    struct Case {
        int year, month, day, hour, minute;
        const char* field;
    } cases[] = {
        {2023, 2, 29, 0, 0, "day"}, {2024, 13, 1, 0, 0, "month"}, {2024, 0, 1, 0, 0, "month"},
        {2024, 4, 31, 0, 0, "day"}, {2024, 1, 0, 0, 0, "day"},    {2024, 1, 1, 24, 0, "hour"},
        {2024, 1, 1, 0, 60, "minute"}, {1969, 12, 31, 0, 0, "year"}, {2106, 2, 8, 0, 0, "year"},
    };
    for (const auto& c : cases) {
        DateTime t(0);
        t.setYear(c.year);
        t.setMonth(c.month);
        t.setDay(c.day);
        t.setHour(c.hour);
        t.setMinute(c.minute);
        // The setters stand outside the try block because they accept any number. The fields are
        // checked together in getTime, since whether a day is valid depends on the month and year.
        try {
            (void)t.getTime();
            ADD_FAILURE() << c.year << "-" << c.month << "-" << c.day << " accepted";
        } catch (const Quil::Exception& e) {
            EXPECT_NE(e.message().find(c.field), std::string::npos) << e.message();
        }
    }
    // An unknown mode is refused on construction, before any field is read.
    EXPECT_THROW(DateTime(0, 7), Quil::Exception);
}

// ---- nickname file ----

class NickNameFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = Quil::File(std::string(::testing::TempDir())) / (std::string("quil_nick_") + std::to_string(::getpid()) + "_" + info->name());
        folder.removeAll();
        folder.makeDirectories();
    }
    void TearDown() override { folder.removeAll(); }
    Quil::File folder;
};

TEST_F(NickNameFile, ReadsThePrinterEntryAndAnswersUnsetOtherwise) {
    const Quil::PrinterKey office(L"Office");
    EXPECT_EQ(ReadNickName(office, folder), L"????");  // no file
    WriteNickName(office, folder, L"Ad\u00e4");
    // Writing a second printer's name must keep the first one's entry in the shared file.
    WriteNickName(Quil::PrinterKey(L"Lab"), folder, L"Lab user");
    EXPECT_EQ(ReadNickName(office, folder), L"Ad\u00e4");
    EXPECT_EQ(ReadNickName(Quil::PrinterKey(L"Lab"), folder), L"Lab user");
    EXPECT_EQ(ReadNickName(Quil::PrinterKey(L"Other"), folder), L"????");
    // Writing an empty name returns the printer to the unset answer and leaves the entry for Lab
    // alone.
    WriteNickName(office, folder, L"");
    EXPECT_EQ(ReadNickName(office, folder), L"????");
    EXPECT_EQ(ReadNickName(Quil::PrinterKey(L"Lab"), folder), L"Lab user");
}

TEST_F(NickNameFile, ADamagedFileIsAClearError) {
    (folder / kNickNameFile).write("<properties><property key=");
    try {
        (void)ReadNickName(Quil::PrinterKey(L"Office"), folder);
        FAIL() << "no error";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("nickname.xml"), std::string::npos) << e.message();
    }
    // A write has to keep the other printers' entries, so it cannot go ahead when the existing
    // file is unreadable. Starting a new file instead would drop those entries.
    EXPECT_THROW(WriteNickName(Quil::PrinterKey(L"Office"), folder, L"x"), Quil::Exception);
    EXPECT_EQ((folder / kNickNameFile).read(), "<properties><property key=");  // not overwritten
}

}  // namespace
