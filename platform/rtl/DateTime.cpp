// TDateTime arithmetic: days since 30 December 1899, the fraction being the time of day.
#include <sys/time.h>

#include <cmath>
#include <ctime>

#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::array<Word, 12> NormalDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<Word, 12> LeapDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days from 1 January 0001 (day 1) to the given date, in the proleptic Gregorian calendar.
Int64 SerialDay(int year, int month, int day) {
    const auto& days = MonthDays(IsLeapYear(static_cast<Word>(year)));
    Int64 n = day;
    for (int m = 0; m < month - 1; ++m) n += days[static_cast<std::size_t>(m)];
    const Int64 y = year - 1;
    return n + y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

const std::array<Word, 12>& MonthDays(bool leapYear) { return leapYear ? LeapDays : NormalDays; }

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    if (day > MonthDays(IsLeapYear(year))[month - 1u]) return false;
    date = static_cast<double>(SerialDay(year, month, day) - static_cast<Int64>(DateDelta));
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime d = 0;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError(rtlmsg::DateEncodeError);
    return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime t = 0;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(rtlmsg::TimeEncodeError);
    return t;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
    // Days from 1 January 0001, counted from 0; out-of-range values give 0/0/0 as the class library does.
    const double whole = std::trunc(date) + DateDelta;
    if (!(whole >= 1 && whole <= 3652059)) {
        year = month = day = 0;
        return;
    }
    Int64 n = static_cast<Int64>(whole) - 1;
    Int64 y = 1;
    y += (n / 146097) * 400;
    n %= 146097;
    Int64 c = n / 36524;
    if (c == 4) c = 3;
    y += c * 100;
    n -= c * 36524;
    y += (n / 1461) * 4;
    n %= 1461;
    Int64 a = n / 365;
    if (a == 4) a = 3;
    y += a;
    n -= a * 365;
    const auto& days = MonthDays(IsLeapYear(static_cast<Word>(y)));
    int m = 0;
    while (n >= days[static_cast<std::size_t>(m)]) n -= days[static_cast<std::size_t>(m++)];
    year = static_cast<Word>(y);
    month = static_cast<Word>(m + 1);
    day = static_cast<Word>(n + 1);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
    // Rounded to the nearest millisecond of the day; negative dates keep a positive time of day.
    double ms = std::round(std::fabs(time - std::trunc(time)) * MSecsPerDay);
    if (!(ms >= 0) || ms >= MSecsPerDay) ms = 0;
    auto total = static_cast<Int64>(ms);
    hour = static_cast<Word>(total / 3600000);
    total %= 3600000;
    min = static_cast<Word>(total / 60000);
    total %= 60000;
    sec = static_cast<Word>(total / 1000);
    msec = static_cast<Word>(total % 1000);
}

TDateTime Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    const time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                      static_cast<Word>(local.tm_mday)) +
           EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                      static_cast<Word>(std::min(local.tm_sec, 59)), static_cast<Word>(tv.tv_usec / 1000));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
    const TDateTime now = Now();
    return now - std::trunc(now);
}

int DayOfWeek(TDateTime date) {
    // 1 January 0001 was a Monday; the date part counts from it.
    const double days = std::trunc(date) + DateDelta;
    if (!(days >= 1 && days <= 3652059)) return 0;
    return static_cast<int>(static_cast<Int64>(days) % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 10000 * 12) throw EConvertError(rtlmsg::DateEncodeError);
    const auto year = static_cast<Word>(total / 12);
    const auto month = static_cast<Word>(total % 12 + 1);
    const Word last = MonthDays(IsLeapYear(year))[month - 1u];
    const double time = date - std::trunc(date);
    return EncodeDate(year, month, std::min(d, last)) + (date < 0 ? -time : time);
}
