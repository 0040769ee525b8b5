// What the folder walk knows about one directory entry, and the filter it consults before recording a match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A last-write time in 100-ns ticks since 1601-01-01 (UTC), split into two 32-bit halves, so that times read
// from the file system compare the same way as the times that callers store in a filter.
struct KxFileTime {
    uint32_t low = 0;
    uint32_t high = 0;

    static KxFileTime FromTicks(uint64_t ticks);
    static KxFileTime FromUnix(int64_t seconds, long nanoseconds);
    uint64_t Ticks() const { return (static_cast<uint64_t>(high) << 32) | low; }
    // Set when either half is non-zero.
    bool IsSet() const { return low != 0 || high != 0; }
};

// -1, 0 or 1 as a is earlier than, equal to or later than b.
int KxCompareFileTime(const KxFileTime& a, const KxFileTime& b);

// One entry of a folder listing.
struct KxFindData {
    std::string cFileName;  // the name as the listing spells it, no folder
    bool isFolder = false;
    bool isLink = false;  // a symbolic link; isFolder and the time describe what it leads to
    KxFileTime ftLastWriteTime;
};

class KxFileSearchFilter {
public:
    std::vector<std::string> includeList;  // substrings of which one must occur in the lower-cased name
    std::vector<std::string> excludeList;  // substrings none of which may occur in the lower-cased name
    KxFileTime notBefore;
    KxFileTime notAfter;
    bool useTimeWindow = false;

    KxFileSearchFilter() { Clear(); }
    // Resets the time window; the lists stay as they are.
    void Clear();
    bool PassesFilter(KxFindData found) const;
};
