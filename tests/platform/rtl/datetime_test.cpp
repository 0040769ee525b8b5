// Dates: the 30 December 1899 base, encoding ranges, calendar rules, text in and out.
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/LocalePatterns.h"
#include "platform/rtl/SysUtils.h"
#include "rtl_support.h"

namespace {

using Dates = InvariantLocale;

TEST_F(Dates, DayNumbersCountFromThirtiethDecember1899) {
    const struct {
        Word y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1899, 12, 29, -1},
        {2000, 1, 1, 36526}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        Word y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST_F(Dates, EveryDayOfFourCenturiesSurvivesARoundTrip) {
    // 1600 to 2000 covers all leap-year rules: every 4th, not every 100th, but every 400th.
    double expected = EncodeDate(1600, 1, 1);
    for (Word y = 1600; y < 2001; ++y) {
        for (Word m = 1; m <= 12; ++m) {
            for (Word d = 1; d <= DaysInAMonth(y, m); ++d, ++expected) {
                Word yy = 0, mm = 0, dd = 0;
                DecodeDate(expected, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d) << y << "-" << m << "-" << d;
                ASSERT_EQ(EncodeDate(y, m, d), expected);
            }
        }
    }
}

TEST_F(Dates, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(EncodeDate(2023, 12, 5)), 31);
    EXPECT_EQ(DaysInAYear(2000), 366);
}

TEST_F(Dates, EncodingOutOfRangeRaisesTheEncodeErrors) {
    const Word bad[][3] = {{2023, 2, 29}, {2023, 13, 1}, {2023, 0, 1}, {2023, 1, 0},
                           {0, 1, 1},     {10000, 1, 1}, {2023, 4, 31}};
    for (const auto& b : bad)
        ExpectRaises<EConvertError>([&] { EncodeDate(b[0], b[1], b[2]); }, "Invalid argument to date encode");
    const Word badTime[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
    for (const auto& t : badTime)
        ExpectRaises<EConvertError>([&] { EncodeTime(t[0], t[1], t[2], t[3]); }, "Invalid argument to time encode");
    TDateTime unused = 0;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, unused));
}

TEST_F(Dates, TimesAreFractionsOfADay) {
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    const TDateTime t = EncodeTime(23, 59, 58, 999);
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(EncodeDate(2024, 5, 6) + t, h, m, s, ms);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(m, 59);
    EXPECT_EQ(s, 58);
    EXPECT_EQ(ms, 999);
    // Before the base date the time of day still counts forwards.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    DecodeTime(-1.25, h, m, s, ms);
    EXPECT_EQ(h, 6);
}

TEST_F(Dates, WeekdaysAndMonthSteps) {
    EXPECT_EQ(DayOfWeek(0), 7);                       // 30 December 1899 was a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 5)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 6) + 0.75), 2);
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 5, 5)), 7);
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 5, 6)), 1);

    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 31)), EncodeDate(2023, 2, 28));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), 22), EncodeDate(2026, 1, 15));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 15) + 0.5, 1), EncodeDate(2024, 4, 15) + 0.5);
    EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
}

TEST_F(Dates, NowAndDateAgreeWithTheClock) {
    const TDateTime now = Now();
    const time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    // Same calendar day unless the test straddles midnight.
    const TDateTime today = EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                                       static_cast<Word>(local.tm_mday));
    EXPECT_LE(std::abs(now - today - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0),
              2.0 / 86400 + 1);
    EXPECT_EQ(Date(), std::trunc(Date()));
}

struct Pattern {
    const char* format;
    const char* text;
};

TEST_F(Dates, FormatDateTimePatterns) {
    const TDateTime v = EncodeDate(2024, 5, 6) + EncodeTime(13, 45, 7, 89);  // a Monday
    const Pattern cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-05-06 13:45:07"},
        {"d/m/yy", "6/5/24"},
        {"dd.mm.yyyy", "06.05.2024"},
        {"ddd dddd", "Mon Monday"},
        {"mmm mmmm", "May May"},
        {"hh:mm", "13:45"},  // m after h means minutes
        {"h:m:s.zzz", "13:45:7.089"},
        {"h:nn am/pm", "1:45 pm"},
        {"hh:nn AM/PM", "01:45 PM"},
        {"h a/p", "1 p"},
        {"h:nn AMPM", "1:45 PM"},
        {"ddddd", "5/6/2024"},
        {"c", "5/6/2024 1:45:07 PM"},
        {"t", "1:45 PM"},
        {"tt", "1:45:07 PM"},
        {"'at' h \"o'clock\"", "at 13 o'clock"},
        {"YYYY/MM/DD", "2024/05/06"},
        {"", "5/6/2024 1:45:07 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, v), c.text);
    }
    EXPECT_EQ(FormatDateTime("hh:nn:ss", EncodeTime(0, 5, 0, 0)), "00:05:00");
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 5, 0, 0)), "12 am");
}

TEST_F(Dates, DateTimeToStrLeavesOutMidnightAndFollowsTheLocale) {
    const TDateTime day = EncodeDate(2024, 5, 6);
    EXPECT_EQ(DateTimeToStr(day), "5/6/2024");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 500)), "5/6/2024");  // milliseconds alone do not show
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 3, 0, 0)), "5/6/2024 9:03:00 AM");

    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    FormatSettings.DateSeparator = '.';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    FormatSettings.LongMonthNames[4] = "Mai";
    FormatSettings.ShortDayNames[1] = "Mo";
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 3, 0, 0)), "06.05.2024 09:03:00");
    EXPECT_EQ(FormatDateTime("ddd d. mmmm", day), "Mo 6. Mai");
    EXPECT_EQ(FormatDateTime("dd/mm", day), "06.05");  // '/' is the locale's date separator
}

TEST_F(Dates, StrToDateTimeReadsTheLocaleOrderAndSeparators) {
    const TDateTime day = EncodeDate(2024, 5, 6);
    EXPECT_EQ(StrToDate("5/6/2024"), day);
    EXPECT_EQ(StrToDateTime(" 5/6/2024 "), day);
    EXPECT_DOUBLE_EQ(StrToDateTime("5/6/2024 13:45:07"), day + EncodeTime(13, 45, 7, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("5/6/2024 1:45 PM"), day + EncodeTime(13, 45, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("5/6/2024 12:00 am"), day);
    EXPECT_DOUBLE_EQ(StrToTime("13:45"), EncodeTime(13, 45, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("1:02:03.004"), EncodeTime(1, 2, 3, 4));
    EXPECT_DOUBLE_EQ(StrToDateTime("13:45"), EncodeTime(13, 45, 0, 0));
    EXPECT_EQ(StrToDate("5/6/24"), day);  // two-digit years fall into the century window
    EXPECT_EQ(YearOf(StrToDate("1/1/99")), YearOf(Date()) - 50 <= 1999 ? 1999 : 2099);

    const char* bad[] = {"",          "abc",      "13/1/2024",        "2/30/2024", "5/6/2024 25:00", "5/6/2024 1:60",
                         "5/6/2024x", "5.6.2024", "5/6/2024 13:00 PM"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        ExpectRaises<EConvertError>([&] { StrToDateTime(b); }, "'" + std::string(b) + "' is not a valid date and time");
    }
    ExpectRaises<EConvertError>([] { StrToDate("13:00"); }, "'13:00' is not a valid date");
    ExpectRaises<EConvertError>([] { StrToTime("5/6/2024"); }, "'5/6/2024' is not a valid time");

    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    FormatSettings.DateSeparator = '.';
    EXPECT_EQ(StrToDate("06.05.2024"), day);
    EXPECT_THROW(StrToDate("5/6/2024"), EConvertError);
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    EXPECT_EQ(StrToDate("2024-05-06"), day);
}

TEST_F(Dates, DateTextRoundTripsThroughBothDirections) {
    for (const char* format : {"M/d/yyyy", "dd.mm.yyyy", "yyyy-mm-dd"}) {
        FormatSettings.ShortDateFormat = format;
        FormatSettings.DateSeparator = format[1] == '/' ? '/' : format[2] == '.' ? '.' : '-';
        for (TDateTime v : {EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0), EncodeDate(2024, 2, 29) + 0.5,
                            EncodeDate(1900, 3, 1)}) {
            SCOPED_TRACE(DateTimeToStr(v));
            EXPECT_NEAR(StrToDateTime(DateTimeToStr(v)), v, 1e-9);
        }
    }
}

TEST(FormatSettingsRecord, LocaleFormatsBecomePatterns) {
    const struct {
        const char* strftime;
        const char* pattern;
        char separator;
        bool amPm;
    } cases[] = {
        {"%d.%m.%Y", "dd.mm.yyyy", '.', false},
        {"%m/%d/%y", "mm/dd/yyyy", '/', false},
        {"%Y-%m-%d", "yyyy-mm-dd", '-', false},
        {"%e %B %Y", "d mmmm yyyy", 0, false},
        {"%H:%M:%S", "hh:nn:ss", ':', false},
        {"%I:%M:%S %p", "h:nn:ss AMPM", ':', true},
        {"%r", "h:nn:ss AMPM", ':', true},
        {"%D", "mm/dd/yyyy", '/', false},
        {"%Ey", "yyyy", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strftime);
        const auto out = rtl_detail::FromStrftime(c.strftime);
        EXPECT_EQ(out.pattern, c.pattern);
        EXPECT_EQ(out.separator, c.separator);
        EXPECT_EQ(out.usesAmPm, c.amPm);
    }
}

TEST(FormatSettingsRecord, ComesFromANamedLocaleOrFallsBackToEnglish) {
    const TFormatSettings unknown = TFormatSettings::Create("xx_NOWHERE.UTF-8");
    EXPECT_EQ(unknown.DecimalSeparator, '.');
    EXPECT_EQ(unknown.LongMonthNames[0], "January");
    const TFormatSettings c = TFormatSettings::Create("C");
    EXPECT_EQ(c.ShortDateFormat, "M/d/yyyy");
    // The old global names are the record's own fields.
    const TFormatSettings saved = FormatSettings;
    DecimalSeparator = ';';
    EXPECT_EQ(FormatSettings.DecimalSeparator, ';');
    ShortDayNames[0] = "So";
    EXPECT_EQ(FormatSettings.ShortDayNames[0], "So");
    FormatSettings = saved;
}

}  // namespace
