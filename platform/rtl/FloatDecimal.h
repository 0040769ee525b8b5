// Decimal digits of a double, rounded the way the class library's float formatting rounds
// (half away from zero on the decimal digits). Shared by the float formatters.
#pragma once

#include "platform/rtl/System.h"

namespace rtl_detail {

struct FloatDecimal {
    // value = 0.D1D2D3... x 10^Exponent; Digits has no trailing zeros and is empty for zero.
    String Digits;
    int Exponent = 0;
    bool Negative = false;
    bool Special = false;  // NaN or infinity; Digits then holds "NAN" or "INF"
};

inline constexpr int AnyDecimals = 1 << 30;

// Rounds to at most Precision significant digits and at most Decimals digits after the point.
FloatDecimal ToDecimal(double value, int precision, int decimals);

}  // namespace rtl_detail
