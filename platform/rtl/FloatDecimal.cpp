// The decimal digits of a double, rounded half away from zero, for the float formatters.
#include "platform/rtl/FloatDecimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rtl_detail {

FloatDecimal ToDecimal(double value, int precision, int decimals) {
    FloatDecimal rec;
    rec.Negative = std::signbit(value);
    if (std::isnan(value) || std::isinf(value)) {
        rec.Special = true;
        rec.Negative = std::isinf(value) && value < 0;
        rec.Digits = std::isnan(value) ? "NAN" : "INF";
        return rec;
    }
    if (value == 0) {
        rec.Negative = false;
        return rec;
    }
    // 41 significant digits hold every tie a double can present at the precisions we round to.
    char text[64];
    std::snprintf(text, sizeof text, "%.40e", std::fabs(value));
    String all;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all += *p;
    const int sciExponent = *p == 'e' ? std::atoi(p + 1) : 0;
    int exponent = sciExponent + 1;

    const int keep = std::min(precision, decimals >= AnyDecimals ? precision : exponent + decimals);
    String digits;
    if (keep < 0) {
        digits.clear();
    } else if (keep == 0) {
        if (all[0] >= '5') {
            digits = "1";
            ++exponent;
        }
    } else {
        digits = all.substr(0, static_cast<std::size_t>(std::min<int>(keep, static_cast<int>(all.size()))));
        if (keep < static_cast<int>(all.size()) && all[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) {
        rec.Negative = false;
        rec.Exponent = 0;
        return rec;
    }
    rec.Digits = digits;
    rec.Exponent = exponent;
    return rec;
}

}  // namespace rtl_detail
