// The part-by-part comparison of two version texts.
#include "engine/VersionCompare.h"

#include "engine/KxUpdateEntry.h"
#include "util/Kxutils_mini.h"

int CompareVersionTexts(const std::string& remote, const std::string& local) {
    std::string r = remote;
    std::string l = local;
    // Each pop shrinks a non-empty text, so the loop ends; it stops only when both texts are used up, so a
    // difference after an empty part ("1..3" against "1..2") still counts.
    while (!r.empty() || !l.empty()) {
        std::string rp;
        std::string lp;
        KX_PopFirstToken(r, rp, '.');
        KX_PopFirstToken(l, lp, '.');
        const long rv = KX_StringToIntSafe(rp.c_str());
        const long lv = KX_StringToIntSafe(lp.c_str());
        if (rv == -1 || lv == -1) return KxUpdateEntry::ResultVersionError;
        if (rv < lv) return KxUpdateEntry::ResultNewerInstalled;
        if (rv > lv) return KxUpdateEntry::ResultNeedsUpdate;
    }
    return KxUpdateEntry::ResultUpToDate;
}
