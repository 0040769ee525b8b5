// Text to numbers and booleans, and integers to text.
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading blanks, a sign, then decimal digits or hexadecimal after "$", "x", "X", "0x", "0X"; nothing
// may follow. Decimal values must fit `limit` as signed; hexadecimal ones fit as a bit pattern of
// `bits` bits, so "$FFFFFFFF" is -1 as a 32-bit integer.
bool ParseInteger(const String& s, int bits, Int64& out) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size()) return false;
    const UInt64 bitLimit = bits == 64 ? ~UInt64{0} : (UInt64{1} << bits) - 1;
    const UInt64 positiveLimit = bitLimit >> 1;
    UInt64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) return false;
        const UInt64 base = hex ? 16 : 10;
        if (value > (bitLimit - static_cast<UInt64>(d)) / base) return false;
        value = value * base + static_cast<UInt64>(d);
    }
    if (hex) {
        // Wrap the bit pattern into the signed range of the target width.
        Int64 v = value > positiveLimit ? static_cast<Int64>(value - bitLimit - 1) : static_cast<Int64>(value);
        if (bits == 64) v = static_cast<Int64>(value);
        out = negative ? static_cast<Int64>(0 - static_cast<UInt64>(v)) : v;
        return true;
    }
    if (negative ? value > positiveLimit + 1 : value > positiveLimit) return false;
    out = negative ? static_cast<Int64>(0 - value) : static_cast<Int64>(value);
    return true;
}

}  // namespace

String IntToStr(Int64 value) { return std::to_string(value); }

String IntToHex(Int64 value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    String text = buffer;
    if (digits > static_cast<int>(text.size()) && digits <= 64)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

bool TryStrToInt(const String& s, Integer& value) {
    Int64 v = 0;
    if (!ParseInteger(s, 32, v)) return false;
    value = static_cast<Integer>(v);
    return true;
}

Integer StrToInt(const String& s) {
    Integer v = 0;
    if (!TryStrToInt(s, v)) throw EConvertError(Format(rtlmsg::InvalidInteger, s));
    return v;
}

Integer StrToIntDef(const String& s, Integer defaultValue) {
    Integer v = 0;
    return TryStrToInt(s, v) ? v : defaultValue;
}

bool TryStrToInt64(const String& s, Int64& value) { return ParseInteger(s, 64, value); }

Int64 StrToInt64(const String& s) {
    Int64 v = 0;
    if (!TryStrToInt64(s, v)) throw EConvertError(Format(rtlmsg::InvalidInteger, s));
    return v;
}

Int64 StrToInt64Def(const String& s, Int64 defaultValue) {
    Int64 v = 0;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

bool TextToFloat(const String& s, double& value, const TFormatSettings& settings) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    // Rewrite into the one form from_chars reads, checking the grammar on the way:
    // [sign] digits [sep digits] [(e|E) [sign] digits], at least one mantissa digit.
    String plain;
    std::size_t i = begin;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++mantissaDigits;
    if (i < end && s[i] == settings.DecimalSeparator) {
        plain += '.';
        ++i;
        while (i < end && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        int exponentDigits = 0;
        while (i < end && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != end) return false;
    // The C locale's reader, whatever locale the process has chosen.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* stop = nullptr;
    errno = 0;
    double v = strtod_l(plain.c_str(), &stop, cLocale);
    if (stop != plain.c_str() + plain.size()) return false;
    if (errno == ERANGE) {
        // Underflow reads as zero; overflow is no valid number.
        if (!std::isfinite(v) || std::fabs(v) > 1) return false;
        v = 0;
    }
    value = v;
    return true;
}

bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings) {
    return TextToFloat(s, value, settings);
}

bool TryStrToFloat(const String& s, double& value) { return TextToFloat(s, value, FormatSettings); }

double StrToFloat(const String& s, const TFormatSettings& settings) {
    double v = 0;
    if (!TextToFloat(s, v, settings)) throw EConvertError(Format(rtlmsg::InvalidFloat, s));
    return v;
}

double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings); }

double StrToFloatDef(const String& s, double defaultValue) {
    double v = 0;
    return TextToFloat(s, v, FormatSettings) ? v : defaultValue;
}

String BoolToStr(bool value, bool useBoolStrs) {
    if (useBoolStrs) return value ? "True" : "False";
    return value ? "-1" : "0";
}

bool TryStrToBool(const String& s, bool& value) {
    double number = 0;
    if (TextToFloat(s, number, FormatSettings)) {
        value = number != 0;
        return true;
    }
    if (AnsiSameText(s, "True")) {
        value = true;
        return true;
    }
    if (AnsiSameText(s, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(const String& s) {
    bool v = false;
    if (!TryStrToBool(s, v)) throw EConvertError(Format(rtlmsg::InvalidBoolean, s));
    return v;
}

bool StrToBoolDef(const String& s, bool defaultValue) {
    bool v = false;
    return TryStrToBool(s, v) ? v : defaultValue;
}
