// The locale record, read from the POSIX locale (nl_langinfo) without touching the process locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "platform/rtl/LocalePatterns.h"
#include "platform/rtl/SysUtils.h"
#include "util/Kxutils_utf8.h"

namespace {

// A single-byte separator, or the fallback for none or a multi-byte one (e.g. a narrow no-break space).
char Separator(const char* text, char fallback) {
    return text && text[0] && !text[1] && static_cast<unsigned char>(text[0]) < 0x80 ? text[0] : fallback;
}

// The time format without its seconds field: "hh:nn:ss AMPM" -> "hh:nn AMPM".
String WithoutSeconds(const String& longTime) {
    String s = longTime;
    const std::size_t at = s.find("ss");
    if (at == String::npos) return s;
    std::size_t from = at;
    if (from > 0 && s[from - 1] != 'n' && s[from - 1] != ' ') --from;  // the separator before it
    s.erase(from, at + 2 - from);
    return s;
}

}  // namespace

namespace rtl_detail {

Converted FromStrftime(const String& f) {
    Converted out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%' || i + 1 >= f.size()) {
            if (!out.separator && f[i] != ' ' && f[i] != '%') out.separator = f[i];
            out.pattern += f[i];
            continue;
        }
        char c = f[++i];
        while ((c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0') && i + 1 < f.size()) c = f[++i];
        switch (c) {
            case 'd': out.pattern += "dd"; break;
            case 'e': out.pattern += "d"; break;
            case 'm': out.pattern += "mm"; break;
            case 'b':
            case 'h': out.pattern += "mmm"; break;
            case 'B': out.pattern += "mmmm"; break;
            case 'a': out.pattern += "ddd"; break;
            case 'A': out.pattern += "dddd"; break;
            case 'Y':
            case 'y': out.pattern += "yyyy"; break;  // two-digit years make dates ambiguous
            case 'H':
            case 'k': out.pattern += "hh"; break;
            case 'I':
            case 'l': out.pattern += "h"; break;
            case 'M': out.pattern += "nn"; break;
            case 'S': out.pattern += "ss"; break;
            case 'p':
            case 'P':
                out.pattern += "AMPM";
                out.usesAmPm = true;
                break;
            case 'D':
                out.pattern += "mm/dd/yyyy";
                if (!out.separator) out.separator = '/';
                break;
            case 'F':
                out.pattern += "yyyy-mm-dd";
                if (!out.separator) out.separator = '-';
                break;
            case 'T':
                out.pattern += "hh:nn:ss";
                if (!out.separator) out.separator = ':';
                break;
            case 'R':
                out.pattern += "hh:nn";
                if (!out.separator) out.separator = ':';
                break;
            case 'r':
                out.pattern += "h:nn:ss AMPM";
                out.usesAmPm = true;
                if (!out.separator) out.separator = ':';
                break;
            case '%': out.pattern += '%'; break;
            default: break;
        }
    }
    return out;
}

}  // namespace rtl_detail

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings{}; }

TFormatSettings TFormatSettings::Create(const String& localeName) {
    TFormatSettings fs;
    locale_t loc = newlocale(LC_ALL_MASK, localeName.c_str(), nullptr);
    if (loc == nullptr) return fs;
    const String name = [&] {
        const char* n = getenv("LC_ALL");
        if (!localeName.empty()) return localeName;
        if (n && *n) return String(n);
        n = getenv("LC_TIME");
        if (n && *n) return String(n);
        n = getenv("LANG");
        return String(n ? n : "");
    }();
    // The C locale's formats ("%m/%d/%y") are no one's preference; keep the English defaults for it.
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        freelocale(loc);
        return fs;
    }
    auto info = [&](nl_item item) { return String(nl_langinfo_l(item, loc)); };
    auto text = [&](nl_item item, const String& fallback) {
        const String s = info(item);
        return !s.empty() && KxIsUtf8(s.data(), s.size()) ? s : fallback;
    };

    fs.DecimalSeparator = Separator(nl_langinfo_l(RADIXCHAR, loc), '.');
    fs.ThousandSeparator = Separator(nl_langinfo_l(THOUSEP, loc), fs.DecimalSeparator == ',' ? '.' : ',');
    if (fs.ThousandSeparator == fs.DecimalSeparator) fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
    fs.ListSeparator = fs.DecimalSeparator == ',' ? ';' : ',';

    const rtl_detail::Converted date = rtl_detail::FromStrftime(info(D_FMT));
    if (!date.pattern.empty()) {
        fs.ShortDateFormat = date.pattern;
        if (date.separator) fs.DateSeparator = date.separator;
    }
    const rtl_detail::Converted time = rtl_detail::FromStrftime(info(T_FMT));
    if (!time.pattern.empty()) {
        fs.LongTimeFormat = time.pattern;
        if (time.separator) fs.TimeSeparator = time.separator;
        fs.ShortTimeFormat = WithoutSeconds(time.pattern);
    }
    fs.TimeAMString = text(AM_STR, time.usesAmPm ? "AM" : "");
    fs.TimePMString = text(PM_STR, time.usesAmPm ? "PM" : "");
    if (fs.TimeAMString.empty() && !time.usesAmPm) fs.TimeAMString = "AM";
    if (fs.TimePMString.empty() && !time.usesAmPm) fs.TimePMString = "PM";
    for (int i = 0; i < 7; ++i) {
        fs.ShortDayNames[static_cast<std::size_t>(i)] =
            text(static_cast<nl_item>(ABDAY_1 + i), fs.ShortDayNames[static_cast<std::size_t>(i)]);
        fs.LongDayNames[static_cast<std::size_t>(i)] =
            text(static_cast<nl_item>(DAY_1 + i), fs.LongDayNames[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[static_cast<std::size_t>(i)] =
            text(static_cast<nl_item>(ABMON_1 + i), fs.ShortMonthNames[static_cast<std::size_t>(i)]);
        fs.LongMonthNames[static_cast<std::size_t>(i)] =
            text(static_cast<nl_item>(MON_1 + i), fs.LongMonthNames[static_cast<std::size_t>(i)]);
    }
    fs.CurrencyString = text(CRNCYSTR, "");
    if (!fs.CurrencyString.empty()) {
        // CRNCYSTR starts with '-' (symbol before the amount), '+' (after) or '.' (in place of the point).
        fs.CurrencyFormat = fs.CurrencyString[0] == '+' ? 3 : 0;
        fs.CurrencyString.erase(0, 1);
    }
    freelocale(loc);
    return fs;
}

TFormatSettings FormatSettings = TFormatSettings::Create();

char& DecimalSeparator = FormatSettings.DecimalSeparator;
char& ThousandSeparator = FormatSettings.ThousandSeparator;
char& DateSeparator = FormatSettings.DateSeparator;
char& TimeSeparator = FormatSettings.TimeSeparator;
String& ShortDateFormat = FormatSettings.ShortDateFormat;
String& LongDateFormat = FormatSettings.LongDateFormat;
String& ShortTimeFormat = FormatSettings.ShortTimeFormat;
String& LongTimeFormat = FormatSettings.LongTimeFormat;
String& TimeAMString = FormatSettings.TimeAMString;
String& TimePMString = FormatSettings.TimePMString;
std::array<String, 12>& ShortMonthNames = FormatSettings.ShortMonthNames;
std::array<String, 12>& LongMonthNames = FormatSettings.LongMonthNames;
std::array<String, 7>& ShortDayNames = FormatSettings.ShortDayNames;
std::array<String, 7>& LongDayNames = FormatSettings.LongDayNames;
