#pragma once
// Private helpers of the Gsscrollcontrol unit's sources.

#include "platform/vcl/Graphics.h"
#include "platform/win/Themes.h"

namespace Gsscrollcontrol::internal {

// Themed drawing of the owner-drawn bar: whether visual styles are on, and one part drawn in one step.
inline bool Themed() { return IsThemeActive() && IsAppThemed(); }

inline void DrawThemePart(HWND Window, HDC DC, const TRect& R, const char* ClassName, int Part, int State) {
  HTHEME theme = OpenThemeData(Window, ClassName);
  if (!theme) return;
  DrawThemeBackground(theme, DC, Part, State, &R, nullptr);
  CloseThemeData(theme);
}

}  // namespace Gsscrollcontrol::internal
