// Month and year lengths, the ISO day of the week and the parts of a date and time.
#include "platform/rtl/DateUtils.h"

#include <cmath>

Word DaysInAMonth(Word year, Word month) {
    if (month < 1 || month > 12) throw EConvertError(rtlmsg::DateEncodeError);
    return MonthDays(IsLeapYear(year))[month - 1u];
}

Word DaysInMonth(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return DaysInAMonth(y, m);
}

Word DaysInAYear(Word year) { return IsLeapYear(year) ? 366 : 365; }

Word DayOfTheWeek(TDateTime date) {
    const int sundayFirst = DayOfWeek(date);
    return static_cast<Word>(sundayFirst == 1 ? 7 : sundayFirst - 1);
}

Word YearOf(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return y;
}

Word MonthOf(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return m;
}

Word DayOf(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return d;
}

Word HourOf(TDateTime date) {
    Word h = 0, n = 0, s = 0, z = 0;
    DecodeTime(date, h, n, s, z);
    return h;
}

Word MinuteOf(TDateTime date) {
    Word h = 0, n = 0, s = 0, z = 0;
    DecodeTime(date, h, n, s, z);
    return n;
}

Word SecondOf(TDateTime date) {
    Word h = 0, n = 0, s = 0, z = 0;
    DecodeTime(date, h, n, s, z);
    return s;
}

TDateTime IncDay(TDateTime date, int days) { return date + days; }

TDateTime IncYear(TDateTime date, int years) { return IncMonth(date, years * 12); }

TDateTime StartOfTheMonth(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, DaysInAMonth(y, m)) + EncodeTime(23, 59, 59, 999);
}

bool IsSameDay(TDateTime a, TDateTime b) { return std::trunc(a) == std::trunc(b); }

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word minute, Word second, Word msec) {
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, minute, second, msec);
    // Before 30 December 1899 the whole part counts down but the time still counts forward.
    return date < 0 ? date - time : date + time;
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& minute, Word& second,
                    Word& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
}
