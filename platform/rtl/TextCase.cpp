// Trimming, case mapping and comparison of UTF-8 text.
#include <locale.h>
#include <wchar.h>
#include <clocale>
#include <cwctype>

#include "platform/rtl/SysUtils.h"
#include "util/Kxutils_utf8.h"

namespace {

// Decodes UTF-8; a byte that starts no valid sequence stands for itself (as a Latin-1 character), so
// any text survives a round trip through the wide form.
std::wstring Widen(const String& s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += static_cast<wchar_t>(c);
            ++i;
        } else {
            out += static_cast<wchar_t>(cp);
            i += static_cast<std::size_t>(len);
        }
    }
    return out;
}

String Narrow(const std::wstring& w) {
    String out;
    out.reserve(w.size());
    for (wchar_t wc : w) KxAppendUtf8(out, static_cast<char32_t>(wc));
    return out;
}

// Case mapping needs a UTF-8 character table; collation follows the user's locale.
locale_t CaseLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l ? l : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return loc;
}

locale_t CollateLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", nullptr);
        return l ? l : CaseLocale();
    }();
    return loc;
}

std::wstring MapCase(std::wstring w, bool upper) {
    const locale_t loc = CaseLocale();
    for (auto& c : w)
        c = static_cast<wchar_t>(upper ? towupper_l(static_cast<wint_t>(c), loc)
                                       : towlower_l(static_cast<wint_t>(c), loc));
    return w;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int Collate(const std::wstring& a, const std::wstring& b) {
    const int r = wcscoll_l(a.c_str(), b.c_str(), CollateLocale());
    // Texts the collation cannot tell apart still get a stable order.
    return r != 0 ? Sign(r) : Sign(a.compare(b));
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

String Trim(const String& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b])) ++b;
    while (e > b && IsTrimmed(s[e - 1])) --e;
    return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
    std::size_t b = 0;
    while (b < s.size() && IsTrimmed(s[b])) ++b;
    return s.substr(b);
}

String TrimRight(const String& s) {
    std::size_t e = s.size();
    while (e > 0 && IsTrimmed(s[e - 1])) --e;
    return s.substr(0, e);
}

String UpperCase(const String& s) {
    String out = s;
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

String LowerCase(const String& s) {
    String out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

int CompareStr(const String& a, const String& b) { return Sign(a.compare(b)); }

int CompareText(const String& a, const String& b) { return Sign(UpperCase(a).compare(UpperCase(b))); }

bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

String AnsiUpperCase(const String& s) { return Narrow(MapCase(Widen(s), true)); }

String AnsiLowerCase(const String& s) { return Narrow(MapCase(Widen(s), false)); }

int AnsiCompareStr(const String& a, const String& b) { return Collate(Widen(a), Widen(b)); }

int AnsiCompareText(const String& a, const String& b) {
    return Collate(MapCase(Widen(a), true), MapCase(Widen(b), true));
}

bool AnsiSameText(const String& a, const String& b) { return MapCase(Widen(a), true) == MapCase(Widen(b), true); }

String WideUpperCase(const String& s) { return AnsiUpperCase(s); }

String WideLowerCase(const String& s) { return AnsiLowerCase(s); }

int WideCompareStr(const String& a, const String& b) { return AnsiCompareStr(a, b); }

int WideCompareText(const String& a, const String& b) { return AnsiCompareText(a, b); }

String QuotedStr(const String& s) {
    String out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, bool replaceAll,
                     bool ignoreCase) {
    if (oldPattern.empty()) return s;
    const String hay = ignoreCase ? AnsiUpperCase(s) : s;
    const String needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    // Upper-casing may change byte lengths; fall back to ASCII folding then, which keeps offsets.
    const bool sameLength = hay.size() == s.size() && needle.size() == oldPattern.size();
    const String& h = sameLength ? hay : (ignoreCase ? UpperCase(s) : s);
    const String n = sameLength ? needle : (ignoreCase ? UpperCase(oldPattern) : oldPattern);
    String out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = h.find(n, from);
        if (at == String::npos) break;
        out.append(s, from, at - from);
        out += newPattern;
        from = at + n.size();
        if (!replaceAll) break;
    }
    out.append(s, from, String::npos);
    return out;
}

int Pos(const String& sub, const String& s) {
    const std::size_t at = s.find(sub);
    return at == String::npos ? 0 : static_cast<int>(at) + 1;
}
