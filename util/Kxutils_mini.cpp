// The text and number helpers: tokens cut off either end, trimming, lower-casing, number <-> text and replacing.
#include "util/Kxutils_mini.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
    std::string copy = text;
    KX_Trim(copy);
    return copy;
}

// Index of the first (or last) delimiter outside double quotes, or npos. The quote test comes first, so a
// delimiter that is itself '"' never splits.
size_t FindSplit(const std::string& text, char delimiter, bool fromEnd) {
    bool quoted = false;
    const size_t n = text.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = fromEnd ? n - 1 - k : k;
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == delimiter && !quoted) {
            return i;
        }
    }
    return std::string::npos;
}

bool Pop(std::string& text, std::string& token, char delimiter, bool fromEnd) {
    if (text.empty()) {
        token.clear();
        return false;
    }
    const size_t i = FindSplit(text, delimiter, fromEnd);
    if (i == std::string::npos) {
        token = Trimmed(text);
        text.clear();
        return true;
    }
    std::string before = Trimmed(text.substr(0, i));
    std::string after = Trimmed(text.substr(i + 1));
    token = fromEnd ? after : before;
    text = fromEnd ? before : after;
    return true;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int needed = std::snprintf(nullptr, 0, format, args...);
    if (needed <= 0) return std::string();
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<size_t>(needed));
    return out;
}

}  // namespace

bool KX_PopFirstToken(std::string& text, std::string& token, char delimiter) {
    return Pop(text, token, delimiter, false);
}

bool KX_PopLastToken(std::string& text, std::string& token, char delimiter) {
    return Pop(text, token, delimiter, true);
}

void KX_Trim(std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    text.erase(0, first);
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    text.erase(end);
}

std::string KX_LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads like atol, but accumulates with a saturation check so an over-long number gives INT_MAX / INT_MIN
// (what a 32-bit atol reports) instead of overflowing.
int KX_StringToIntSafe(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string KX_IntToString(int value) { return Format("%d", value); }

std::string KX_LongToString(long value) { return Format("%ld", value); }

std::string KX_IntToPaddedString(int value, int width) { return Format("%0*d", width, value); }

int KX_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement, bool skipEscaped) {
    if (pattern.empty()) return 0;  // nothing to find, and find("") would never advance
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos) {
        if (skipEscaped && pos > 0 && pattern[0] == '\\' && text[pos - 1] == '\\') {
            pos += 1;
            continue;
        }
        text.replace(pos, pattern.size(), replacement);
        pos += replacement.size();
        ++count;
    }
    return count;
}
