// Exceptions, conversions between text and numbers or dates, Format, the locale record, text and
// file-name helpers.
#pragma once

#include <array>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------------
// Exceptions. Every exception the class library raises derives from Exception and carries its
// message; callers catch by the class (EConvertError, EStreamError, ...) to tell the failures apart.

class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}
    const String& Message() const { return message_; }
    void SetMessage(String message) { message_ = std::move(message); }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual String ClassName() const { return "Exception"; }

private:
    String message_;
};

#define TROVIX_EXCEPTION(Name, Base)                        \
    class Name : public Base {                              \
    public:                                                 \
        using Base::Base;                                   \
        String ClassName() const override { return #Name; } \
    }

TROVIX_EXCEPTION(EAbort, Exception);
TROVIX_EXCEPTION(EHeapException, Exception);
TROVIX_EXCEPTION(EOutOfMemory, EHeapException);
TROVIX_EXCEPTION(EInvalidPointer, EHeapException);
TROVIX_EXCEPTION(EInOutError, Exception);
TROVIX_EXCEPTION(EExternal, Exception);
TROVIX_EXCEPTION(EIntError, EExternal);
TROVIX_EXCEPTION(EDivByZero, EIntError);
TROVIX_EXCEPTION(ERangeError, EIntError);
TROVIX_EXCEPTION(EIntOverflow, EIntError);
TROVIX_EXCEPTION(EMathError, EExternal);
TROVIX_EXCEPTION(EInvalidOp, EMathError);
TROVIX_EXCEPTION(EZeroDivide, EMathError);
TROVIX_EXCEPTION(EOverflow, EMathError);
TROVIX_EXCEPTION(EUnderflow, EMathError);
TROVIX_EXCEPTION(EInvalidCast, Exception);
TROVIX_EXCEPTION(EConvertError, Exception);
TROVIX_EXCEPTION(EAbstractError, Exception);
TROVIX_EXCEPTION(EAssertionFailed, Exception);
TROVIX_EXCEPTION(EOSError, Exception);
TROVIX_EXCEPTION(EOutOfResources, Exception);
TROVIX_EXCEPTION(EInvalidOperation, Exception);

// The class library's own messages for the errors above.
namespace rtlmsg {
inline constexpr const char* InvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* InvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* InvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* InvalidDate = "'%s' is not a valid date";
inline constexpr const char* InvalidTime = "'%s' is not a valid time";
inline constexpr const char* InvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* InvalidGUID = "'%s' is not a valid GUID value";
inline constexpr const char* InvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* ArgumentMissing = "No argument for format '%s'";
inline constexpr const char* DateEncodeError = "Invalid argument to date encode";
inline constexpr const char* TimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* AbstractError = "Abstract Error";
inline constexpr const char* InvalidCast = "Invalid class typecast";
inline constexpr const char* ZeroDivide = "Floating point division by zero";
inline constexpr const char* DivByZero = "Division by zero";
inline constexpr const char* InvalidOp = "Invalid floating point operation";
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* OperationAborted = "Operation aborted";
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* InOutError = "I/O error %d";
inline constexpr const char* AssertionFailed = "%s (%s, line %d)";
}  // namespace rtlmsg

// Raises the silent exception that the application's handler does not show.
[[noreturn]] void Abort();
// Raises EAbstractError: an abstract operation of a class was called.
[[noreturn]] void AbstractErrorProc();
// Raises EAssertionFailed when the condition is false; the message defaults to "Assertion failed".
void Assert(bool condition, const String& message = "Assertion failed", const char* file = __builtin_FILE(),
            int line = __builtin_LINE());
// Raises EInOutError for an errno value: "File not found" for ENOENT, "I/O error %d" otherwise.
[[noreturn]] void RaiseInOutError(int errnoValue);

// ---------------------------------------------------------------------------------------------
// The operating system the program believes it runs on: a current NT-family system (platform id 2,
// VER_PLATFORM_WIN32_NT of Metrics.h; version 10.0), so every "is it NT / is it new enough" test passes.

inline constexpr int Win32Platform = 2;
inline constexpr int Win32MajorVersion = 10;
inline constexpr int Win32MinorVersion = 0;
inline constexpr int Win32BuildNumber = 19045;

// ---------------------------------------------------------------------------------------------
// The locale record: separators, date and time formats, day and month names. FormatSettings is
// filled from the user's locale at start; tests and the program may change it.

struct TFormatSettings {
    String CurrencyString;
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 0;
    Byte CurrencyDecimals = 2;
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ',';
    String ShortDateFormat = "M/d/yyyy";
    String LongDateFormat = "dddd, MMMM d, yyyy";
    String ShortTimeFormat = "h:nn AMPM";
    String LongTimeFormat = "h:nn:ss AMPM";
    String TimeAMString = "AM";
    String TimePMString = "PM";
    std::array<String, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<String, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    std::array<String, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<String, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    Word TwoDigitYearCenturyWindow = 50;

    // The record of a named POSIX locale ("de_DE.UTF-8"); the empty name is the user's locale. A locale
    // that is not installed gives the English defaults above.
    static TFormatSettings Create(const String& localeName = "");
    // Fixed English settings that do not depend on the machine.
    static TFormatSettings Invariant();
};

extern TFormatSettings FormatSettings;

// The class library's older global names for the same fields.
extern char& DecimalSeparator;
extern char& ThousandSeparator;
extern char& DateSeparator;
extern char& TimeSeparator;
extern String& ShortDateFormat;
extern String& LongDateFormat;
extern String& ShortTimeFormat;
extern String& LongTimeFormat;
extern String& TimeAMString;
extern String& TimePMString;
extern std::array<String, 12>& ShortMonthNames;
extern std::array<String, 12>& LongMonthNames;
extern std::array<String, 7>& ShortDayNames;
extern std::array<String, 7>& LongDayNames;

// ---------------------------------------------------------------------------------------------
// Format: the class library's "%[index:][-][width][.precision]type" with types d u x e f g n p s.

class TVarRec {
public:
    enum Kind { vtInteger, vtUnsigned, vtFloat, vtString, vtChar, vtBoolean, vtPointer };

    template <class T>
    TVarRec(const T& v) {  // NOLINT: converting on purpose, as "array of const" does
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = vtBoolean;
            int_ = v;
        } else if constexpr (std::is_same_v<T, char>) {
            kind_ = vtChar;
            str_.assign(1, v);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            kind_ = vtInteger;
            int_ = v;
        } else if constexpr (std::is_integral_v<T>) {
            kind_ = vtUnsigned;
            uint_ = v;
        } else if constexpr (std::is_enum_v<T>) {
            kind_ = vtInteger;
            int_ = static_cast<Int64>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            kind_ = vtFloat;
            float_ = static_cast<double>(v);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            kind_ = vtString;
            str_ = String(std::string_view(v));
        } else {
            static_assert(std::is_pointer_v<T>, "Format takes numbers, text, characters and pointers");
            kind_ = vtPointer;
            ptr_ = static_cast<const void*>(v);
        }
    }

    Kind kind() const { return kind_; }
    Int64 asInt() const { return int_; }
    UInt64 asUnsigned() const { return uint_; }
    double asFloat() const { return float_; }
    const String& asString() const { return str_; }
    const void* asPointer() const { return ptr_; }

private:
    Kind kind_ = vtInteger;
    Int64 int_ = 0;
    UInt64 uint_ = 0;
    double float_ = 0;
    String str_;
    const void* ptr_ = nullptr;
};

String FormatV(const String& format, const TVarRec* args, std::size_t count, const TFormatSettings& settings);

template <class... A>
String Format(const String& format, const A&... args) {
    const std::array<TVarRec, sizeof...(A)> recs{TVarRec(args)...};
    return FormatV(format, recs.data(), recs.size(), FormatSettings);
}
inline String Format(const String& format, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
    return FormatV(format, args.begin(), args.size(), settings);
}

// ---------------------------------------------------------------------------------------------
// Numbers and booleans as text.

String IntToStr(Int64 value);
String IntToHex(Int64 value, int digits);
// Decimal, or hexadecimal after "$", "x", "X", "0x" or "0X"; leading blanks and a sign allowed;
// the value must fit in 32 bits. Raises EConvertError "'%s' is not a valid integer value".
Integer StrToInt(const String& s);
Integer StrToIntDef(const String& s, Integer defaultValue);
bool TryStrToInt(const String& s, Integer& value);
Int64 StrToInt64(const String& s);
Int64 StrToInt64Def(const String& s, Int64 defaultValue);
bool TryStrToInt64(const String& s, Int64& value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& settings);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);
// Picture formats: "0" digit, "#" optional digit, "." decimal point, "," thousands, "E+"/"E-"
// exponent, quoted literals and up to three ";"-separated sections (positive;negative;zero).
String FormatFloat(const String& format, double value);
String FormatFloat(const String& format, double value, const TFormatSettings& settings);
// Blanks around an optionally signed decimal number with the locale's decimal separator and an
// optional exponent. Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const String& s);
double StrToFloat(const String& s, const TFormatSettings& settings);
double StrToFloatDef(const String& s, double defaultValue);
bool TryStrToFloat(const String& s, double& value);
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings);
bool TextToFloat(const String& s, double& value, const TFormatSettings& settings);

// "True"/"False", or "-1"/"0" when useBoolStrs is false.
String BoolToStr(bool value, bool useBoolStrs = false);
// A number is true when non-zero; otherwise "True"/"False" in any case.
// Raises EConvertError "'%s' is not a valid boolean value".
bool StrToBool(const String& s);
bool StrToBoolDef(const String& s, bool defaultValue);
bool TryStrToBool(const String& s, bool& value);

// ---------------------------------------------------------------------------------------------
// Text.

String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
// ASCII letters only, as the class library's plain versions.
String UpperCase(const String& s);
String LowerCase(const String& s);
int CompareStr(const String& a, const String& b);
int CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);
// Every letter, by the user's locale: case mapping of all of Unicode and the locale's collation.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
int AnsiCompareStr(const String& a, const String& b);
int AnsiCompareText(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
String WideUpperCase(const String& s);
String WideLowerCase(const String& s);
int WideCompareStr(const String& a, const String& b);
int WideCompareText(const String& a, const String& b);
String QuotedStr(const String& s);
String StringReplace(const String& s, const String& oldPattern, const String& newPattern, bool replaceAll = true,
                     bool ignoreCase = false);
int Pos(const String& sub, const String& s);  // 1-based; 0 when not found

// ---------------------------------------------------------------------------------------------
// File names and files ('/' separates folders).

inline constexpr char PathDelim = '/';
String ExtractFileName(const String& path);
String ExtractFilePath(const String& path);  // with the trailing '/'
String ExtractFileDir(const String& path);   // without it
String ExtractFileExt(const String& path);   // with the dot
String ChangeFileExt(const String& path, const String& extension);
String IncludeTrailingPathDelimiter(const String& path);
String ExcludeTrailingPathDelimiter(const String& path);
String ExpandFileName(const String& path);
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool ForceDirectories(const String& path);
bool DeleteFile(const String& path);
bool RenameFile(const String& oldName, const String& newName);
Int64 FileAge(const String& path);  // modification time in seconds since 1970, -1 when missing

// Folder listing. Attr bits: faDirectory for folders; faAnyFile asks for everything.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;

struct TSearchRec {
    String Name;
    Int64 Size = 0;
    int Attr = 0;
    TDateTime Time = 0;
    // Private to FindFirst/FindNext.
    std::vector<String> pending_;
    String folder_;
    String pattern_;
    int wanted_ = 0;
};
// Wildcards '*' and '?' (any case) in the last part of the path; answers 0 on success, an errno value otherwise.
int FindFirst(const String& path, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// ---------------------------------------------------------------------------------------------
// Dates and times (TDateTime = days since 30 December 1899; the fraction is the time).

inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr double SecsPerDay = 86400.0;
inline constexpr double DateDelta = 693594;  // days from 1 January 0001 to 30 December 1899

bool IsLeapYear(Word year);
// Raises EConvertError "Invalid argument to date encode" / "... time encode" for values out of range.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
TDateTime Now();
TDateTime Date();
TDateTime Time();
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
// Same day in a later (or, for a negative count, earlier) month; the last day when that month is shorter.
TDateTime IncMonth(TDateTime date, int months = 1);
const std::array<Word, 12>& MonthDays(bool leapYear);

// Short date format, a blank and the long time format; the time is left out at exactly midnight.
String DateTimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value, const TFormatSettings& settings);
String DateToStr(TDateTime value);
String TimeToStr(TDateTime value);
// Patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn, s ss,
// z zzz, t tt, c, am/pm a/p ampm, / :, "..." and '...' literals.
String FormatDateTime(const String& format, TDateTime value);
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings);
// A date in the order of the short date format with the date separator, optionally followed by a
// time with the time separator (and AM/PM). Raise EConvertError with the class library's messages.
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateTime(const String& s, const TFormatSettings& settings);
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& settings);
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& settings);
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& settings);

// ---------------------------------------------------------------------------------------------
// Misc.

void Sleep(Cardinal milliseconds);
// The text of an errno value.
String SysErrorMessage(int errorCode);
