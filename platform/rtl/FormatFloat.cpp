// FormatFloat: picture formats with "0", "#", ".", ",", "E+"/"E-", quoted literals and up to three
// ";"-separated sections (positive;negative;zero).
#include <algorithm>

#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/SysUtils.h"

using rtl_detail::AnyDecimals;
using rtl_detail::FloatDecimal;
using rtl_detail::ToDecimal;

namespace {

std::vector<String> Sections(const String& format) {
    std::vector<String> out(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            if (out.size() == 3) break;
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

struct Picture {
    int intPlaces = 0;   // "0" and "#" before the point
    int intZeros = 0;    // places from the first "0" before the point: the minimum integer digits
    int fracZeros = 0;   // "0" after the point: digits always shown
    int fracPlaces = 0;  // "0" and "#" after the point
    bool thousands = false;
    bool scientific = false;
    bool expSign = false;  // "E+" shows "+" too
    int expDigits = 0;
};

Picture Analyse(const String& f) {
    Picture p;
    bool afterPoint = false, seenZero = false;
    char quote = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-') &&
                   !p.scientific) {
            p.scientific = true;
            p.expSign = f[i + 1] == '+';
            i += 2;
            while (i < f.size() && f[i] == '0') ++p.expDigits, ++i;
            --i;
        } else if (p.scientific) {
            continue;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) p.thousands = true;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++p.fracPlaces;
                if (c == '0') p.fracZeros = p.fracPlaces;
            } else {
                ++p.intPlaces;
                if (c == '0') seenZero = true;
                if (seenZero) ++p.intZeros;
            }
        }
    }
    return p;
}

String Render(const String& f, const Picture& p, double value, bool withSign, const TFormatSettings& fs) {
    FloatDecimal rec;
    int exponent = 0;
    if (p.scientific) {
        rec = ToDecimal(value, std::clamp(p.intPlaces + p.fracPlaces, 1, 18), AnyDecimals);
        if (!rec.Digits.empty()) exponent = rec.Exponent - std::max(p.intPlaces, 1);
        rec.Exponent = rec.Digits.empty() ? 0 : std::max(p.intPlaces, 1);
    } else {
        rec = ToDecimal(value, 18, p.fracPlaces);
    }
    if (rec.Special) return (rec.Negative ? "-" : "") + rec.Digits;
    // Integer digits, padded to the minimum, and fraction digits, trimmed down to the minimum.
    String intDigits;
    for (int i = 0; i < rec.Exponent; ++i)
        intDigits += i < static_cast<int>(rec.Digits.size()) ? rec.Digits[static_cast<std::size_t>(i)] : '0';
    if (static_cast<int>(intDigits.size()) < p.intZeros)
        intDigits.insert(0, static_cast<std::size_t>(p.intZeros) - intDigits.size(), '0');
    String fracDigits;
    for (int i = 0; i < p.fracPlaces; ++i) {
        const int k = rec.Exponent + i;
        fracDigits += k >= 0 && k < static_cast<int>(rec.Digits.size()) ? rec.Digits[static_cast<std::size_t>(k)] : '0';
    }
    while (static_cast<int>(fracDigits.size()) > p.fracZeros && fracDigits.back() == '0') fracDigits.pop_back();

    String out;
    if (withSign && rec.Negative) out += '-';
    const int intLen = static_cast<int>(intDigits.size());
    int intSlot = 0, fracSlot = 0;
    bool afterPoint = false, expDone = false;
    char quote = 0;
    auto emitInt = [&](int index) {
        out += intDigits[static_cast<std::size_t>(index)];
        const int fromRight = intLen - 1 - index;
        if (p.thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                out += c;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if ((c == 'E' || c == 'e') && p.scientific && !expDone && i + 1 < f.size() &&
                   (f[i + 1] == '+' || f[i + 1] == '-')) {
            expDone = true;
            out += c;
            if (exponent < 0) {
                out += '-';
            } else if (p.expSign) {
                out += '+';
            }
            String e = std::to_string(exponent < 0 ? -exponent : exponent);
            if (static_cast<int>(e.size()) < p.expDigits)
                e.insert(0, static_cast<std::size_t>(p.expDigits) - e.size(), '0');
            out += e;
            i += 1 + static_cast<std::size_t>(p.expDigits);
        } else if (c == '.') {
            if (!afterPoint && !fracDigits.empty()) out += fs.DecimalSeparator;
            afterPoint = true;
        } else if (c == ',') {
            // Placement of separators is worked out from the digits, not from here.
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                if (fracSlot < static_cast<int>(fracDigits.size()))
                    out += fracDigits[static_cast<std::size_t>(fracSlot)];
                ++fracSlot;
            } else {
                // The first place takes every digit that has no place of its own.
                const int index = intLen - (p.intPlaces - intSlot);
                if (intSlot == 0)
                    for (int k = 0; k < index; ++k) emitInt(k);
                if (index >= 0) emitInt(index);
                ++intSlot;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

String FormatFloat(const String& format, double value, const TFormatSettings& settings) {
    if (format.empty()) return FloatToStrF(value, ffGeneral, 15, 0, settings);
    const std::vector<String> sections = Sections(format);
    const String* section = &sections[0];
    bool withSign = true;
    // Rounded as the first section shows it, to tell zero from not.
    const FloatDecimal shown = ToDecimal(value, 18, Analyse(sections[0]).fracPlaces);
    if (shown.Digits.empty() && !shown.Special && sections.size() >= 3 && !sections[2].empty()) {
        section = &sections[2];
    } else if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        section = &sections[1];
        withSign = false;
    }
    return Render(*section, Analyse(*section), withSign ? value : -value, withSign, settings);
}

String FormatFloat(const String& format, double value) { return FormatFloat(format, value, FormatSettings); }
