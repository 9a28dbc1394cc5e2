#pragma once
// Quil::DateTime: a 32-bit time value (seconds since 1970-01-01 00:00:00
// UTC) and the calendar fields it stands for.
//
// Built from a time value, the fields are those of that moment; setters
// change single fields and keep the others (the seconds too). getTime turns
// the fields back into a time value and raises Quil::Exception naming the
// field when they name no date (month 13, 31 February, hour 24) or a moment
// outside 1970-01-01 00:00:00 to 2106-02-07 06:28:15 UTC.
//
// Flag kUtc (0): fields are UTC. Flag kLocal (1): fields are the process's
// local time.
#include <cstdint>

#include "quil/base.h"

namespace Quil {

class QUIL_API DateTime {
public:
    static constexpr int kUtc = 0;
    static constexpr int kLocal = 1;

    explicit DateTime(std::uint32_t time = 0, int flags = kUtc);

    void setYear(int year) { year_ = year; }
    void setMonth(int month) { month_ = month; }  // 1-12
    void setDay(int day) { day_ = day; }          // 1-31
    void setHour(int hour) { hour_ = hour; }      // 0-23
    void setMinute(int minute) { minute_ = minute; }
    void setSecond(int second) { second_ = second; }

    int getYear() const { return year_; }
    int getMonth() const { return month_; }
    int getDay() const { return day_; }
    int getHour() const { return hour_; }
    int getMinute() const { return minute_; }
    int getSecond() const { return second_; }

    std::uint32_t getTime() const;

private:
    bool local_;
    int year_ = 1970, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
};

}  // namespace Quil
