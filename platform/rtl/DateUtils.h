// Date helpers beyond SysUtils: days in a month, the ISO day of the week, parts of a date.
#pragma once

#include "platform/rtl/SysUtils.h"

Word DaysInAMonth(Word year, Word month);
Word DaysInMonth(TDateTime date);
Word DaysInAYear(Word year);
// 1 = Monday ... 7 = Sunday.
Word DayOfTheWeek(TDateTime date);
Word YearOf(TDateTime date);
Word MonthOf(TDateTime date);
Word DayOf(TDateTime date);
Word HourOf(TDateTime date);
Word MinuteOf(TDateTime date);
Word SecondOf(TDateTime date);
TDateTime IncDay(TDateTime date, int days = 1);
TDateTime IncYear(TDateTime date, int years = 1);
TDateTime StartOfTheMonth(TDateTime date);
TDateTime EndOfTheMonth(TDateTime date);
bool IsSameDay(TDateTime a, TDateTime b);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word minute, Word second, Word msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& minute, Word& second,
                    Word& msec);
