// Creating random GUIDs and converting them to and from their braced text.
#include "platform/rtl/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

TGUID CreateGUID() {
    Byte bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EOSError(SysErrorMessage(errno));
        got += static_cast<std::size_t>(n);
    }
    TGUID g;
    g.D1 = static_cast<Cardinal>(bytes[0]) << 24 | static_cast<Cardinal>(bytes[1]) << 16 |
           static_cast<Cardinal>(bytes[2]) << 8 | bytes[3];
    g.D2 = static_cast<Word>(bytes[4] << 8 | bytes[5]);
    g.D3 = static_cast<Word>(((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000);  // version 4
    for (std::size_t i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
    g.D4[0] = static_cast<Byte>((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

String GUIDToString(const TGUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                  g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return text;
}

bool TryStringToGUID(const String& text, TGUID& guid) {
    // {8-4-4-4-12}: 38 characters, dashes at fixed places.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    UInt64 groups[5] = {};
    const std::size_t starts[5] = {1, 10, 15, 20, 25};
    const std::size_t lengths[5] = {8, 4, 4, 4, 12};
    for (int g = 0; g < 5; ++g) {
        const std::size_t start = starts[g];
        if (g > 0 && text[start - 1] != '-') return false;
        for (std::size_t i = start; i < start + lengths[g]; ++i) {
            const char c = text[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            groups[g] = groups[g] << 4 | static_cast<UInt64>(d);
        }
    }
    guid.D1 = static_cast<Cardinal>(groups[0]);
    guid.D2 = static_cast<Word>(groups[1]);
    guid.D3 = static_cast<Word>(groups[2]);
    guid.D4[0] = static_cast<Byte>(groups[3] >> 8);
    guid.D4[1] = static_cast<Byte>(groups[3]);
    for (int i = 0; i < 6; ++i)
        guid.D4[static_cast<std::size_t>(2 + i)] = static_cast<Byte>(groups[4] >> (8 * (5 - i)));
    return true;
}

TGUID StringToGUID(const String& text) {
    TGUID g;
    if (!TryStringToGUID(text, g)) throw EConvertError(Format(rtlmsg::InvalidGUID, text));
    return g;
}
