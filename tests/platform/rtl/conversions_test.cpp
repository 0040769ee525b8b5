// Text to numbers and back, with the class library's messages and the locale's separators.
#include <cmath>

#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "rtl_support.h"

namespace {

using Conversions = InvariantLocale;

struct IntCase {
    const char* text;
    bool ok;
    Integer value;
};

TEST_F(Conversions, StrToIntAcceptsDecimalAndEveryHexPrefixAndRejectsTheRest) {
    const IntCase cases[] = {
        {"0", true, 0},
        {"  42", true, 42},
        {"-17", true, -17},
        {"+8", true, 8},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X10", true, 16},
        {"0x1F", true, 31},
        {"0XfF", true, 255},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},  // a 32-bit pattern, as the class library reads it
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"12abc", false, 0},
        {"42 ", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1.5", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            ExpectRaises<EConvertError>([&] { StrToInt(c.text); },
                                        "'" + std::string(c.text) + "' is not a valid integer value");
            EXPECT_EQ(StrToIntDef(c.text, -99), -99);
        }
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST_F(Conversions, ConversionErrorsAreExceptionsOfTheirClass) {
    try {
        StrToInt("abc");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), "EConvertError");
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

struct FloatIn {
    const char* text;
    bool ok;
    double value;
};

TEST_F(Conversions, StrToFloatReadsTheLocaleDecimalSeparatorOnly) {
    const FloatIn dot[] = {
        {"1.5", true, 1.5}, {" -2.25 ", true, -2.25}, {"1e3", true, 1000}, {"1.5E-2", true, 0.015}, {".5", true, 0.5},
        {"5.", true, 5},    {"+7", true, 7},          {"1,5", false, 0},   {"1,000.5", false, 0},   {"", false, 0},
        {"e5", false, 0},   {"1e", false, 0},         {"abc", false, 0},   {"1.5x", false, 0},      {"1e999", false, 0},
        {"nan", false, 0},  {"inf", false, 0},        {".", false, 0},
    };
    for (const auto& c : dot) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value);
        } else {
            ExpectRaises<EConvertError>([&] { StrToFloat(c.text); },
                                        "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 3.5), 3.5);
}

struct FloatOut {
    double value;
    const char* text;
};

TEST_F(Conversions, FloatToStrUsesFifteenSignificantDigitsAndSwitchesToScientific) {
    const FloatOut cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {100, "100"},
        {0.999999999999999999, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value), c.text);
    }
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(-2.5), "-2,5");
    EXPECT_EQ(FloatToStr(NAN), "NAN");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

struct FloatF {
    double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* text;
};

TEST_F(Conversions, FloatToStrFRoundsHalfAwayFromZeroInEachFormat) {
    const FloatF cases[] = {
        {1.005, ffFixed, 18, 2, "1.00"},  // 1.005 is a little below in binary
        {0.125, ffFixed, 18, 2, "0.13"},
        {-0.125, ffFixed, 18, 2, "-0.13"},
        {2.5, ffFixed, 18, 0, "3"},
        {0.004, ffFixed, 18, 2, "0.00"},
        {-0.004, ffFixed, 18, 2, "0.00"},
        {0.006, ffFixed, 18, 2, "0.01"},
        {9.999, ffFixed, 18, 2, "10.00"},
        {123.456, ffFixed, 4, 2, "123.50"},
        {123456.0, ffFixed, 4, 2, "1.235E5"},
        {1234567.891, ffNumber, 18, 2, "1,234,567.89"},
        {-1234.5, ffNumber, 18, 1, "-1,234.5"},
        {999.5, ffNumber, 18, 0, "1,000"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {0.00012, ffExponent, 3, 3, "1.20E-004"},
        {0, ffExponent, 3, 2, "0.00E+00"},
        {1234.5678, ffGeneral, 6, 0, "1234.57"},
        {1234567.0, ffGeneral, 4, 2, "1.235E06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text);
    }
}

struct Picture {
    const char* format;
    double value;
    const char* text;
};

TEST_F(Conversions, FormatFloatFollowsThePicture) {
    const Picture cases[] = {
        {"0.00", 3.14159, "3.14"},
        {"#.##", 3.1, "3.1"},
        {"#.##", 0.5, ".5"},
        {"0.##", 2, "2"},
        {"000", 7, "007"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", -1234, "-1,234"},
        {"0", 123456, "123456"},
        {"0.0", -0.04, "0.0"},  // rounds to zero: no sign
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0E-0", 0.00123, "1.2E-3"},
        {"\"$\"0.00", 5, "$5.00"},
        {"0.00' kg'", 2.5, "2.50 kg"},
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;;\"zero\"", -0.001, "zero"},
        {"", 1.5, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFloat(c.format, c.value), c.text);
    }
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

struct FormatCase {
    std::string result;
    const char* expected;
};

TEST_F(Conversions, FormatHandlesEveryDirectiveTheProgramWrites) {
    const FormatCase cases[] = {
        {Format("%d items", 5), "5 items"},
        {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
        {Format("%.4d", -7), "-0007"},
        {Format("%u", -1), "4294967295"},
        {Format("%x %.4X", 255, 10), "FF 000A"},
        {Format("%s and %s", "this", std::string("that")), "this and that"},
        {Format("%.3s", "abcdef"), "abc"},
        {Format("%8.2f|", 3.14159), "    3.14|"},
        {Format("%f", 1.0), "1.00"},
        {Format("%.1f", 0.25), "0.3"},
        {Format("%e", 1234.5), "1.23450000000000E+003"},
        {Format("%g", 0.5), "0.5"},
        {Format("%n", 1234567.0), "1,234,567.00"},
        {Format("%1:s %0:s %s", "a", "b"), "b a b"},
        {Format("%*d", 4, 7), "   7"},
        {Format("100%%"), "100%"},
        {Format("%s", 'c'), "c"},
        {Format("%.2f", 3), "3.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected);

    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(Format("%.2f", 2.5), "2,50");
    EXPECT_EQ(Format("%.2f", {2.5}, TFormatSettings::Invariant()), "2.50");
}

TEST_F(Conversions, FormatRaisesOnMismatchedOrMissingArguments) {
    ExpectRaises<EConvertError>([] { Format("%d", 1.5); }, "Format '%d' invalid or incompatible with argument");
    ExpectRaises<EConvertError>([] { Format("%s", 1); }, "Format '%s' invalid or incompatible with argument");
    ExpectRaises<EConvertError>([] { Format("%d %d", 1); }, "No argument for format '%d'");
    ExpectRaises<EConvertError>([] { Format("abc %", 1); }, "Format 'abc %' invalid or incompatible with argument");
    ExpectRaises<EConvertError>([] { Format("%y", 1); }, "Format '%y' invalid or incompatible with argument");
}

TEST_F(Conversions, BooleansReadNumbersAndWordsInAnyCase) {
    struct {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {
        {"True", true, true}, {"TRUE", true, true},  {"false", true, false}, {"1", true, true},
        {"-1", true, true},   {"0", true, false},    {"0.0", true, false},   {"2", true, true},
        {"-0.5", true, true}, {"yes", false, false}, {"", false, false},     {"T", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToBool(c.text), c.value);
        } else {
            ExpectRaises<EConvertError>([&] { StrToBool(c.text); },
                                        "'" + std::string(c.text) + "' is not a valid boolean value");
        }
    }
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
}

TEST(Rounding, RoundGoesHalfToEvenAndTruncTowardsZero) {
    const std::pair<double, Int64> rounds[] = {{0.5, 0},
                                               {1.5, 2},
                                               {2.5, 2},
                                               {3.5, 4},
                                               {-0.5, 0},
                                               {-1.5, -2},
                                               {-2.5, -2},
                                               {2.4999, 2},
                                               {2.5001, 3},
                                               {-2.6, -3},
                                               {1e15 + 0.5, 1000000000000000}};
    for (auto [value, expected] : rounds) EXPECT_EQ(Round(value), expected) << value;
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_THROW(Round(1e300), EInvalidOp);
    EXPECT_THROW(Trunc(NAN), EInvalidOp);
}

TEST(Rounding, TheRoundModeChangesRoundUntilItIsRestored) {
    const TFPURoundingMode old = SetRoundMode(rmUp);
    EXPECT_EQ(Round(2.1), 3);
    EXPECT_EQ(Round(-2.9), -2);
    SetRoundMode(rmDown);
    EXPECT_EQ(Round(2.9), 2);
    SetRoundMode(rmTruncate);
    EXPECT_EQ(Round(-2.9), -2);
    EXPECT_EQ(SetRoundMode(old), rmTruncate);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Ceil(2.1), 3);
    EXPECT_EQ(Floor(-2.1), -3);
}

TEST(CommandLine, ParamStrGivesTheProgramAndItsArguments) {
    EXPECT_TRUE(FileExists(ParamStr(0)));
    EXPECT_EQ(ExtractFileName(ParamStr(0)), "rtl_tests");
    EXPECT_GE(ParamCount(), 0);
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
    EXPECT_EQ(ParamStr(-1), "");
}

TEST(TextHelpers, TrimCaseAndCompare) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("abc-ä"), "ABC-ä");  // the plain version leaves non-ASCII letters alone
    EXPECT_EQ(AnsiUpperCase("abc-ä"), "ABC-Ä");
    EXPECT_EQ(AnsiLowerCase("ÄÖÜ"), "äöü");
    EXPECT_EQ(CompareText("abc", "ABD"), -1);
    EXPECT_EQ(CompareText("B", "a"), 1);
    EXPECT_EQ(AnsiCompareText("äbc", "ÄBC"), 0);
    EXPECT_TRUE(AnsiSameText("Straße", "STRAßE"));
    EXPECT_LT(AnsiCompareStr("a", "b"), 0);
    EXPECT_EQ(StringReplace("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(StringReplace("aXbx", "x", "-", true, true), "a-b-");
    EXPECT_EQ(StringReplace("a.b.c", ".", "", false), "ab.c");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(Pos("lo", "hello"), 4);
    EXPECT_EQ(Pos("x", "hello"), 0);
}

TEST(FileNameHelpers, SplitAndChangeNames) {
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFileName("c.txt"), "c.txt");
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.txt"), "");
    EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
    EXPECT_EQ(ExtractFileExt("/a.d/b"), "");
    EXPECT_EQ(ExtractFileExt("/a/b.tar.gz"), ".gz");
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ".ini"), "/a/b.ini");
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");

    TempDir dir;
    WriteAll(dir.file("f.txt"), "x");
    EXPECT_TRUE(FileExists(dir.file("f.txt")));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_TRUE(DirectoryExists(dir.path()));
    EXPECT_FALSE(DirectoryExists(dir.file("f.txt")));
    EXPECT_FALSE(FileExists(dir.file("missing")));
    EXPECT_TRUE(ForceDirectories(dir.file("x/y/z")));
    EXPECT_TRUE(DirectoryExists(dir.file("x/y/z")));
}

TEST(FileNameHelpers, FindFirstListsMatchesInOrderAndFoldersOnlyWhenAsked) {
    TempDir dir;
    WriteAll(dir.file("b.TROVU"), "");
    WriteAll(dir.file("a.trovu"), "12");
    WriteAll(dir.file("c.txt"), "");
    ForceDirectories(dir.file("d.trovu"));
    auto list = [&](int attr) {
        std::vector<std::string> names;
        TSearchRec rec;
        for (int r = FindFirst(dir.file("*.trovu"), attr, rec); r == 0; r = FindNext(rec)) names.push_back(rec.Name);
        FindClose(rec);
        return names;
    };
    EXPECT_EQ(list(faAnyFile & ~faDirectory), (std::vector<std::string>{"a.trovu", "b.TROVU"}));
    EXPECT_EQ(list(faAnyFile), (std::vector<std::string>{"a.trovu", "b.TROVU", "d.trovu"}));
    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir.file("a.trovu"), 0, rec), 0);
    EXPECT_EQ(rec.Size, 2);
    EXPECT_NE(FindFirst(dir.file("nothing/*"), faAnyFile, rec), 0);
}

}  // namespace
