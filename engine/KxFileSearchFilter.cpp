// File times from ticks or Unix time, their comparison, and the filter a found file must pass.
#include "engine/KxFileSearchFilter.h"

#include "util/Kxutils_mini.h"

namespace {
// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr uint64_t kTicksTo1970 = 116444736000000000ull;
}  // namespace

KxFileTime KxFileTime::FromTicks(uint64_t ticks) {
    return {static_cast<uint32_t>(ticks & 0xffffffffu), static_cast<uint32_t>(ticks >> 32)};
}

KxFileTime KxFileTime::FromUnix(int64_t seconds, long nanoseconds) {
    // Times before 1601 count as unset; times too far ahead for the tick count are held at its end.
    constexpr int64_t kTicksPerSecond = 10000000;
    constexpr int64_t kFirstSecond = -static_cast<int64_t>(kTicksTo1970 / kTicksPerSecond);
    constexpr int64_t kLastSecond = static_cast<int64_t>((UINT64_MAX - kTicksTo1970) / kTicksPerSecond) - 1;
    if (seconds < kFirstSecond) return {};
    if (seconds > kLastSecond) return FromTicks(UINT64_MAX);
    const int64_t sub = (nanoseconds >= 0 && nanoseconds < 1000000000) ? nanoseconds / 100 : 0;
    return FromTicks(static_cast<uint64_t>(seconds - kFirstSecond) * kTicksPerSecond + static_cast<uint64_t>(sub));
}

int KxCompareFileTime(const KxFileTime& a, const KxFileTime& b) {
    const uint64_t x = a.Ticks(), y = b.Ticks();
    return x < y ? -1 : (x > y ? 1 : 0);
}

void KxFileSearchFilter::Clear() {
    notBefore = {};
    notAfter = {};
    useTimeWindow = false;
}

bool KxFileSearchFilter::PassesFilter(KxFindData found) const {
    if (includeList.empty() && excludeList.empty() && !useTimeWindow) return true;

    const std::string name = KX_LowerCase(found.cFileName);
    for (const auto& part : excludeList)
        if (name.find(part) != std::string::npos) return false;
    if (!includeList.empty()) {
        bool included = false;
        for (const auto& part : includeList)
            if (name.find(part) != std::string::npos) included = true;
        if (!included) return false;
    }
    if (useTimeWindow) {
        if (notBefore.IsSet() && KxCompareFileTime(found.ftLastWriteTime, notBefore) == -1) return false;
        if (notAfter.IsSet() && KxCompareFileTime(found.ftLastWriteTime, notAfter) == 1) return false;
    }
    return true;
}
