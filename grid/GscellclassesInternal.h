#pragma once
// The cells' text rules, on the class library's conversions and the current FormatSettings.
#include "platform/rtl/SysUtils.h"

namespace cell_text {

inline String BooleanText(bool Value) { return Value ? "True" : "False"; }
inline String IntegerText(Integer Value) { return IntToStr(Value); }
inline String FloatText(double Value) { return FloatToStr(Value); }
inline String DateTimeText(TDateTime Value) { return DateTimeToStr(Value); }

inline bool ParseBoolean(const String& Text) { return StrToBool(Text); }
inline Integer ParseInteger(const String& Text) { return StrToInt(Text); }
inline double ParseFloat(const String& Text) { return StrToFloat(Text); }
// An empty text is day 0; any other text must be a date and time.
inline TDateTime ParseDateTime(const String& Text) { return Text.empty() ? 0 : StrToDateTime(Text); }

// A float as a 32-bit integer, rounded half to even or truncated toward zero. A value that has no such
// integer (outside the range, NaN, infinity) fails with the integer conversion error instead of wrapping.
Integer FloatToInteger(double Value, bool Round);

}  // namespace cell_text
