/*
 * Splits a 32-bit time into calendar fields and joins them again. The object keeps only the fields
 * and the local flag, not the time value, so getTime computes it afresh from whatever the setters
 * left. Setters check nothing; getTime validates before converting. The flag picks the C library's
 * local time or the day arithmetic here, the same way in both directions.
 */
#include "quil/services/date_time.h"

#include <ctime>
#include <string>

#include "quil/exception.h"

namespace Quil {

namespace {

// 2000 is a leap year, 1900 is not.
bool leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; getTime checks it before calling.
int daysInMonth(long long y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. The 153/5 factor yields the uneven month starts: April 31, May 61.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years, and 719468 is the distance from 0000-03-01 to 1970-01-01. For
    // 2000-03-01 this is 5 * 146097 - 719468 = 11017.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based years; the last line moves January and
// February back into the next year.
void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

[[noreturn]] void invalid(const char* field, int value) {
    throw Exception(std::string("invalid date-time: ") + field + " " + std::to_string(value));
}

}  // namespace

DateTime::DateTime(std::uint32_t time, int flags) : local_(flags == kLocal) {
    if (flags != kUtc && flags != kLocal) throw Exception("invalid date-time flag " + std::to_string(flags));
    if (local_) {
        const std::time_t t = static_cast<std::time_t>(time);
        std::tm tm{};
        if (!::localtime_r(&t, &tm)) throw Exception("date-time " + std::to_string(time) + " has no local time");
        year_ = tm.tm_year + 1900;
        month_ = tm.tm_mon + 1;
        day_ = tm.tm_mday;
        hour_ = tm.tm_hour;
        minute_ = tm.tm_min;
        second_ = tm.tm_sec;
        return;
    }
    // For 90061 this is day 1, with 3661 seconds left: 01:01:01 on 2 January 1970.
    civilFromDays(static_cast<long long>(time / 86400), year_, month_, day_);
    const std::uint32_t rest = time % 86400;
    hour_ = static_cast<int>(rest / 3600);
    minute_ = static_cast<int>(rest / 60 % 60);
    second_ = static_cast<int>(rest % 60);
}

std::uint32_t DateTime::getTime() const {
    if (month_ < 1 || month_ > 12) invalid("month", month_);
    if (day_ < 1 || day_ > daysInMonth(year_, month_)) invalid("day", day_);
    if (hour_ < 0 || hour_ > 23) invalid("hour", hour_);
    if (minute_ < 0 || minute_ > 59) invalid("minute", minute_);
    if (second_ < 0 || second_ > 59) invalid("second", second_);
    long long t;
    if (local_) {
        std::tm tm{};
        tm.tm_year = year_ - 1900;
        tm.tm_mon = month_ - 1;
        tm.tm_mday = day_;
        tm.tm_hour = hour_;
        tm.tm_min = minute_;
        tm.tm_sec = second_;
        // Lets mktime work out whether summer time applies on that date.
        tm.tm_isdst = -1;
        const std::time_t r = std::mktime(&tm);
        if (r == static_cast<std::time_t>(-1)) invalid("year", year_);
        t = static_cast<long long>(r);
    } else {
        t = daysFromCivil(year_, static_cast<unsigned>(month_), static_cast<unsigned>(day_)) * 86400LL +
            hour_ * 3600LL + minute_ * 60LL + second_;
    }
    // Checked in 64 bits before narrowing, which would otherwise wrap silently. The year is blamed
    // whichever field pushed the moment out of range.
    if (t < 0 || t > static_cast<long long>(UINT32_MAX)) invalid("year", year_);
    return static_cast<std::uint32_t>(t);
}

}  // namespace Quil
