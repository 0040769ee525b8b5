// Dates and times as text: FormatDateTime and the StrToDate/StrToTime family.
#include <cctype>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

String Pad(int value, int width) {
    String s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

bool StartsWithNoCase(const String& s, std::size_t at, const char* word) {
    for (std::size_t k = 0; word[k]; ++k)
        if (at + k >= s.size() || Lower(s[at + k]) != word[k]) return false;
    return true;
}

// Whether a format holds an am/pm specifier, which makes its hours 12-hour hours.
bool HasAmPm(const String& f) {
    char quote = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (quote) {
            if (f[i] == quote) quote = 0;
        } else if (f[i] == '"' || f[i] == '\'') {
            quote = f[i];
        } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm")) {
            return true;
        }
    }
    return false;
}

class DateFormatter {
public:
    DateFormatter(TDateTime value, const TFormatSettings& fs) : fs_(fs) {
        DecodeDate(value, year_, month_, day_);
        DecodeTime(value, hour_, minute_, second_, msec_);
        dow_ = DayOfWeek(value);
    }

    void Append(const String& f, int depth) {
        // Formats that name other formats (c, ddddd, t, ...) cannot nest deeper than this.
        if (depth > 2) return;
        const bool twelve = HasAmPm(f);
        bool lastWasHour = false;
        std::size_t i = 0;
        while (i < f.size()) {
            const char c = f[i];
            const char lc = Lower(c);
            std::size_t n = 1;
            while (i + n < f.size() && Lower(f[i + n]) == lc && std::isalpha(static_cast<unsigned char>(c))) ++n;
            switch (lc) {
                case '"':
                case '\'': {
                    const std::size_t end = f.find(c, i + 1);
                    out_ += f.substr(i + 1, (end == String::npos ? f.size() : end) - i - 1);
                    i = end == String::npos ? f.size() : end + 1;
                    continue;
                }
                case 'y': out_ += n <= 2 ? Pad(year_ % 100, 2) : Pad(year_, 4); break;
                case 'm':
                    if (lastWasHour && n <= 2) {
                        out_ += Pad(minute_, static_cast<int>(n));
                    } else if (n <= 2) {
                        out_ += Pad(month_, static_cast<int>(n));
                    } else if (month_ >= 1) {
                        out_ += n == 3 ? fs_.ShortMonthNames[month_ - 1u] : fs_.LongMonthNames[month_ - 1u];
                    }
                    break;
                case 'd':
                    if (n <= 2) {
                        out_ += Pad(day_, static_cast<int>(n));
                    } else if (n <= 4) {
                        if (dow_ >= 1) out_ += n == 3 ? fs_.ShortDayNames[dow_ - 1u] : fs_.LongDayNames[dow_ - 1u];
                    } else {
                        Append(n == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth + 1);
                    }
                    break;
                case 'h': {
                    int h = hour_;
                    if (twelve) {
                        h %= 12;
                        if (h == 0) h = 12;
                    }
                    out_ += Pad(h, n >= 2 ? 2 : 1);
                    break;
                }
                case 'n': out_ += Pad(minute_, n >= 2 ? 2 : 1); break;
                case 's': out_ += Pad(second_, n >= 2 ? 2 : 1); break;
                case 'z': out_ += Pad(msec_, n >= 3 ? 3 : 1); break;
                case 't': Append(n == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1); break;
                case 'c':
                    Append(fs_.ShortDateFormat, depth + 1);
                    if (hour_ != 0 || minute_ != 0 || second_ != 0) {
                        out_ += ' ';
                        Append(fs_.LongTimeFormat, depth + 1);
                    }
                    break;
                case 'a':
                    if (StartsWithNoCase(f, i, "am/pm")) {
                        const String word = f.substr(hour_ < 12 ? i : i + 3, 2);
                        out_ += word;
                        n = 5;
                    } else if (StartsWithNoCase(f, i, "a/p")) {
                        out_ += f[hour_ < 12 ? i : i + 2];
                        n = 3;
                    } else if (StartsWithNoCase(f, i, "ampm")) {
                        out_ += hour_ < 12 ? fs_.TimeAMString : fs_.TimePMString;
                        n = 4;
                    } else {
                        out_ += f.substr(i, n);
                    }
                    break;
                case '/':
                    if (fs_.DateSeparator) out_ += fs_.DateSeparator;
                    break;
                case ':':
                    if (fs_.TimeSeparator) out_ += fs_.TimeSeparator;
                    break;
                default: out_ += f.substr(i, n); break;
            }
            // "m" right after an hour field means minutes, even with a separator between them.
            if (lc == 'h') {
                lastWasHour = true;
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                lastWasHour = false;
            }
            i += n;
        }
    }

    const String& Text() const { return out_; }

private:
    const TFormatSettings& fs_;
    Word year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
    int dow_ = 0;
    String out_;
};

// ---- parsing

class Scanner {
public:
    Scanner(const String& s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

    void SkipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= s_.size();
    }
    bool Char(char c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Number(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && digits < 9) {
            value = value * 10 + (s_[pos_++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool Text(const String& word) {
        SkipBlanks();
        if (word.empty() || s_.size() - pos_ < word.size() || !AnsiSameText(s_.substr(pos_, word.size()), word))
            return false;
        pos_ += word.size();
        return true;
    }
    std::size_t Pos() const { return pos_; }
    void SetPos(std::size_t p) { pos_ = p; }

    // The date in the order of the short date format; a missing year is this year.
    bool Date(TDateTime& value) {
        enum { MDY, DMY, YMD } order = MDY;
        for (char c : fs_.ShortDateFormat) {
            const char lc = Lower(c);
            if (lc == 'd') {
                order = DMY;
                break;
            }
            if (lc == 'm') {
                order = MDY;
                break;
            }
            if (lc == 'y') {
                order = YMD;
                break;
            }
        }
        int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
        if (!Number(n1, l1) || !Char(fs_.DateSeparator) || !Number(n2, l2)) return false;
        ::Word thisYear = 0, m = 0, d = 0;
        DecodeDate(::Date(), thisYear, m, d);
        int y = 0, month = 0, day = 0, yearDigits = 4;
        if (Char(fs_.DateSeparator)) {
            if (!Number(n3, l3)) return false;
            switch (order) {
                case MDY: month = n1, day = n2, y = n3, yearDigits = l3; break;
                case DMY: day = n1, month = n2, y = n3, yearDigits = l3; break;
                case YMD: y = n1, month = n2, day = n3, yearDigits = l1; break;
            }
        } else {
            y = thisYear;
            if (order == DMY) {
                day = n1, month = n2;
            } else {
                month = n1, day = n2;
            }
        }
        if (y <= 99 && yearDigits <= 2) {
            // Two-digit years fall into the window of TwoDigitYearCenturyWindow years before now.
            const int windowStart = thisYear - fs_.TwoDigitYearCenturyWindow;
            y += windowStart / 100 * 100;
            if (fs_.TwoDigitYearCenturyWindow > 0 && y < windowStart) y += 100;
        }
        if (y > 9999 || month > 12 || day > 31) return false;
        return TryEncodeDate(static_cast<::Word>(y), static_cast<::Word>(month), static_cast<::Word>(day), value);
    }

    bool Time(TDateTime& value) {
        int h = 0, m = 0, sec = 0, ms = 0, l = 0;
        if (!Number(h, l)) return false;
        if (Char(fs_.TimeSeparator)) {
            if (!Number(m, l)) return false;
            if (Char(fs_.TimeSeparator)) {
                if (!Number(sec, l)) return false;
                if (Char('.') && !Number(ms, l)) return false;
            }
        } else if (!AmPmFollows()) {
            return false;  // a lone number is no time unless AM/PM follows
        }
        int half = -1;
        if (Text(fs_.TimeAMString) || Text("AM") || Text("A")) {
            half = 0;
        } else if (Text(fs_.TimePMString) || Text("PM") || Text("P")) {
            half = 1;
        }
        if (half >= 0) {
            if (h < 1 || h > 12) return false;
            h = h % 12 + half * 12;
        }
        if (h > 23 || m > 59 || sec > 59 || ms > 999) return false;
        return TryEncodeTime(static_cast<::Word>(h), static_cast<::Word>(m), static_cast<::Word>(sec),
                             static_cast<::Word>(ms), value);
    }

private:
    bool AmPmFollows() {
        const std::size_t keep = pos_;
        const bool found =
            Text(fs_.TimeAMString) || Text(fs_.TimePMString) || Text("AM") || Text("PM") || Text("A") || Text("P");
        pos_ = keep;
        return found;
    }

    const String& s_;
    const TFormatSettings& fs_;
    std::size_t pos_ = 0;
};

}  // namespace

String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings) {
    DateFormatter f(value, settings);
    f.Append(format.empty() ? String("c") : format, 0);
    return f.Text();
}

String FormatDateTime(const String& format, TDateTime value) { return FormatDateTime(format, value, FormatSettings); }

String DateTimeToStr(TDateTime value, const TFormatSettings& settings) { return FormatDateTime("c", value, settings); }

String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

String DateToStr(TDateTime value) { return FormatDateTime("ddddd", value); }

String TimeToStr(TDateTime value) { return FormatDateTime("tt", value); }

bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(s, settings);
    TDateTime d = 0;
    if (!sc.Date(d) || !sc.AtEnd()) return false;
    value = d;
    return true;
}

bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(s, settings);
    TDateTime t = 0;
    if (!sc.Time(t) || !sc.AtEnd()) return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(s, settings);
    TDateTime d = 0, t = 0;
    if (sc.Date(d)) {
        if (sc.AtEnd() || (sc.Time(t) && sc.AtEnd())) {
            value = d < 0 ? d - t : d + t;
            return true;
        }
        return false;
    }
    // A time alone is a time on day 0.
    return TryStrToTime(s, value, settings);
}

TDateTime StrToDate(const String& s, const TFormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToDate(s, v, settings)) throw EConvertError(Format(rtlmsg::InvalidDate, s));
    return v;
}

TDateTime StrToTime(const String& s, const TFormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToTime(s, v, settings)) throw EConvertError(Format(rtlmsg::InvalidTime, s));
    return v;
}

TDateTime StrToDateTime(const String& s, const TFormatSettings& settings) {
    TDateTime v = 0;
    if (!TryStrToDateTime(s, v, settings)) throw EConvertError(Format(rtlmsg::InvalidDateTime, s));
    return v;
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }
