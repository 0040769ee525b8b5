// The Math unit's pieces the program uses: rounding modes for Round, Ceil and Floor.
#pragma once

#include "platform/rtl/System.h"

enum TFPURoundingMode { rmNearest, rmDown, rmUp, rmTruncate };

// The mode Round uses on this thread (rmNearest = half to even); SetRoundMode answers the old one.
TFPURoundingMode GetRoundMode();
TFPURoundingMode SetRoundMode(TFPURoundingMode mode);

Int64 Ceil(double value);
Int64 Floor(double value);
