// The thread's rounding mode, Ceil and Floor.
#include "platform/rtl/Math.h"

#include <cmath>

namespace {
// Per thread, like the processor's rounding control it stands for.
thread_local TFPURoundingMode roundMode = rmNearest;
}  // namespace

TFPURoundingMode GetRoundMode() { return roundMode; }

TFPURoundingMode SetRoundMode(TFPURoundingMode mode) {
    const TFPURoundingMode old = roundMode;
    roundMode = mode;
    return old;
}

Int64 Ceil(double value) { return Trunc(std::ceil(value)); }

Int64 Floor(double value) { return Trunc(std::floor(value)); }
