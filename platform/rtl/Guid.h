// GUIDs: random (version 4) creation and the braced text form "{01234567-89AB-CDEF-0123-456789ABCDEF}".
#pragma once

#include "platform/rtl/SysUtils.h"

struct TGUID {
    Cardinal D1 = 0;
    Word D2 = 0;
    Word D3 = 0;
    std::array<Byte, 8> D4{};

    bool operator==(const TGUID&) const = default;
};

// A new random GUID (version 4, RFC 4122 variant) from the system's random source.
// Raises EOSError when no random bytes can be had.
TGUID CreateGUID();
// Upper-case hexadecimal groups 8-4-4-4-12 in braces.
String GUIDToString(const TGUID& guid);
// Only the braced form, hexadecimal digits in any case, nothing around it.
// Raises EConvertError "'%s' is not a valid GUID value".
TGUID StringToGUID(const String& text);
bool TryStringToGUID(const String& text, TGUID& guid);
inline bool IsEqualGUID(const TGUID& a, const TGUID& b) { return a == b; }
