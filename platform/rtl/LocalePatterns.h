// Turning the C library's locale formats into the class library's date and time patterns.
#pragma once

#include "platform/rtl/System.h"

namespace rtl_detail {

struct Converted {
    String pattern;
    char separator = 0;  // the first literal character between fields
    bool usesAmPm = false;
};

// strftime "%d.%m.%Y" -> "dd.mm.yyyy" ('.'), "%I:%M:%S %p" -> "h:nn:ss AMPM" (':'). Two-digit years
// become four-digit ones: they make dates ambiguous.
Converted FromStrftime(const String& format);

}  // namespace rtl_detail
