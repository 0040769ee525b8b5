// Floats to text: FloatToStr, FloatToStrF.
#include <algorithm>

#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/SysUtils.h"

using rtl_detail::AnyDecimals;
using rtl_detail::FloatDecimal;
using rtl_detail::ToDecimal;

namespace {

constexpr int MaxPrecision = 18;

String SpecialText(const FloatDecimal& rec) { return rec.Negative ? "-" + rec.Digits : rec.Digits; }

String ExponentText(int exponent, int minDigits, bool alwaysSign) {
    String digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    if (exponent < 0) return "-" + digits;
    return alwaysSign ? "+" + digits : digits;
}

// "d.ddd" from the digits, padded with zeros to minDigits digits.
String Mantissa(const FloatDecimal& rec, int minDigits, char decimal) {
    String digits = rec.Digits.empty() ? "0" : rec.Digits;
    if (static_cast<int>(digits.size()) < minDigits)
        digits.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    String text(1, digits[0]);
    if (digits.size() > 1) text += decimal + digits.substr(1);
    return text;
}

// The integer part with optional thousand separators, and the fraction with exactly `decimals` digits.
String FixedText(const FloatDecimal& rec, int decimals, char decimal, char thousands) {
    const String& d = rec.Digits;
    String integer;
    for (int i = 0; i < rec.Exponent; ++i)
        integer += i < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(i)] : '0';
    if (integer.empty()) integer = "0";
    if (thousands) {
        for (int pos = static_cast<int>(integer.size()) - 3; pos > 0; pos -= 3)
            integer.insert(static_cast<std::size_t>(pos), 1, thousands);
    }
    String text = integer;
    if (decimals > 0) {
        text += decimal;
        for (int i = 0; i < decimals; ++i) {
            const int index = rec.Exponent + i;
            text += index >= 0 && index < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(index)] : '0';
        }
    }
    return text;
}

String General(double value, int precision, int expDigits, const TFormatSettings& fs) {
    const FloatDecimal rec = ToDecimal(value, precision, AnyDecimals);
    if (rec.Special) return SpecialText(rec);
    if (rec.Digits.empty()) return "0";
    String text;
    // Fixed while the integer part fits the precision and the value is at least 0.00001.
    if (rec.Exponent > precision || rec.Exponent < -4) {
        text = Mantissa(rec, 0, fs.DecimalSeparator) + "E" +
               ExponentText(rec.Exponent - 1, std::clamp(expDigits, 0, 4), false);
    } else {
        const int decimals = std::max(0, static_cast<int>(rec.Digits.size()) - rec.Exponent);
        text = FixedText(rec, decimals, fs.DecimalSeparator, 0);
    }
    return rec.Negative ? "-" + text : text;
}

String Exponent(double value, int precision, int expDigits, const TFormatSettings& fs) {
    const FloatDecimal rec = ToDecimal(value, precision, AnyDecimals);
    if (rec.Special) return SpecialText(rec);
    const String text = Mantissa(rec, precision, fs.DecimalSeparator) + "E" +
                        ExponentText(rec.Digits.empty() ? 0 : rec.Exponent - 1, std::clamp(expDigits, 0, 4), true);
    return rec.Negative ? "-" + text : text;
}

String Fixed(double value, int precision, int decimals, char thousands, const TFormatSettings& fs) {
    const FloatDecimal whole = ToDecimal(value, precision, AnyDecimals);
    if (whole.Special) return SpecialText(whole);
    // An integer part longer than the precision cannot be shown in fixed notation.
    if (whole.Exponent > precision) return General(value, precision, 0, fs);
    const FloatDecimal rec = ToDecimal(value, precision, decimals);
    const String text = FixedText(rec, decimals, fs.DecimalSeparator, thousands);
    return rec.Negative ? "-" + text : text;
}

String Currency(double value, int decimals, const TFormatSettings& fs) {
    const FloatDecimal rec = ToDecimal(value, MaxPrecision, decimals);
    if (rec.Special) return SpecialText(rec);
    const String amount = FixedText(rec, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
    String text;
    switch (fs.CurrencyFormat) {
        case 1: text = amount + fs.CurrencyString; break;
        case 2: text = fs.CurrencyString + " " + amount; break;
        case 3: text = amount + " " + fs.CurrencyString; break;
        default: text = fs.CurrencyString + amount; break;
    }
    return rec.Negative ? "-" + text : text;
}

}  // namespace

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings) {
    precision = std::clamp(precision, 1, MaxPrecision);
    switch (format) {
        case ffExponent: return Exponent(value, precision, digits, settings);
        case ffFixed: return Fixed(value, precision, std::clamp(digits, 0, MaxPrecision), 0, settings);
        case ffNumber:
            return Fixed(value, precision, std::clamp(digits, 0, MaxPrecision), settings.ThousandSeparator, settings);
        case ffCurrency: return Currency(value, std::clamp(digits, 0, MaxPrecision), settings);
        case ffGeneral: break;
    }
    return General(value, precision, digits, settings);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

String FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings); }
